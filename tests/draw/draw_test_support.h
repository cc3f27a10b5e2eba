#pragma once

#include "core/json.h"
#include "draw/common/pt.h"
#include "support/json_reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vandrel::test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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
