#pragma once

#include "core/logger.h"

#include <gtest/gtest.h>

#include <string>

namespace vandrel::test {

// Everything reported while `body` runs: the logger's output (switched on for it) and the strict
// JSON reader's reports.
template <class F>
std::string loggedBy(F&& body)
{
    const bool was = LoggerPrinter::outputEnabled();
    LoggerPrinter::enableOutput(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    body();
    std::string text = testing::internal::GetCapturedStderr();
    text += testing::internal::GetCapturedStdout();
    LoggerPrinter::enableOutput(was);
    return text;
}

} // namespace vandrel::test
