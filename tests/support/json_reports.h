#pragma once

#include "core/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrel::test {

// Collects what the strict JSON readers report, in place of the default hook (the log).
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

} // namespace vandrel::test
