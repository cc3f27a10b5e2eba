#pragma once

#include "core/json.h"
#include "draw/common/pt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrel::test {

// Collects what the strict JSON reader reports instead of printing it.
class JsonReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = Json::setErrorHandler([this](const JsonException& e) { reports.push_back(e.message()); });
    }
    void TearDown() override { Json::setErrorHandler(previous_); }

    std::vector<std::string> reports;

private:
    Json::ErrorHandler previous_;
};

inline JsonMap jsonMap(const char* text)
{
    return JsonMap(JsonValue::parse(text));
}

inline ::testing::AssertionResult ptNear(const Pt& actual, const Pt& expected, double tolerance = 1e-9)
{
    if (std::abs(actual.x() - expected.x()) <= tolerance && std::abs(actual.y() - expected.y()) <= tolerance &&
        std::abs(actual.z() - expected.z()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toString() << " is not within " << tolerance << " of "
                                         << expected.toString();
}

} // namespace vandrel::test
