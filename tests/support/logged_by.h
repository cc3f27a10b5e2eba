#pragma once

#include "core/logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

// The lines of a log at error level ("12:34:56.789 error …"), as the logger writes them.
inline std::vector<std::string> errorLines(const std::string& log)
{
    static const std::regex errorLine(R"(^\d\d:\d\d:\d\d\.\d{3} error )");
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, errorLine))
            found.push_back(line);
    return found;
}

} // namespace vandrel::test
