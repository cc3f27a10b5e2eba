#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace spdlog {
class logger;
}

namespace vandrel {

enum class LogLevel { debug, info, warning, error };

struct LogEntry {
    LogLevel level;
    std::chrono::system_clock::time_point time;
    std::string message;
};

// The output stage. By default it writes nothing; setting VANDREL_LOG (or the debug setting)
// switches on a standard-error sink for diagnosis.
class LoggerPrinter {
public:
    static constexpr long long kLineLength = 140;

    LoggerPrinter();
    void log(const LogEntry& entry, const std::optional<std::string>& tag) const;

    long long lineLength() const { return kLineLength; }
    const std::string& divider() const { return divider_; }

    // Turns the diagnostic sink on or off for the whole process.
    static void enableOutput(bool enabled);
    static bool outputEnabled();

private:
    std::string divider_;
};

class Logger {
public:
    explicit Logger(std::optional<std::string> tag = std::nullopt);

    void log(LogLevel level, const std::string& message) const;
    void info(const std::string& message) const { log(LogLevel::info, message); }
    void warning(const std::string& message) const { log(LogLevel::warning, message); }
    void error(const std::string& message) const { log(LogLevel::error, message); }

    const std::optional<std::string>& tag() const { return tag_; }

    // The global logger, created at its first use.
    static const Logger& global();
    static void e(const std::string& message) { global().error(message); }
    static void w(const std::string& message) { global().warning(message); }

private:
    std::optional<std::string> tag_;
    LoggerPrinter printer_;
};

// Routes Qt's own messages (its warnings, and qWarning and the like of ours) into the log, each at
// its level under the tag "Qt", instead of onto standard error. Fatal ones are written out as well,
// as Qt ends the program after them. Once per program, from its start on.
void installQtMessageLog();

} // namespace vandrel
