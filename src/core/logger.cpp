#include "core/logger.h"

// spdlog and fmt are compiled in here, the only file that uses them: their shared libraries would be
// loaded and relocated in every process, also in one that never logs a line.
#ifndef SPDLOG_FMT_EXTERNAL
#define SPDLOG_FMT_EXTERNAL
#endif
#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/qt_messages.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vandrel {

namespace {

// Process-wide output switch: logging is a diagnostic facility shared by every window.
std::atomic<bool> gOutputEnabled{std::getenv("VANDREL_LOG") != nullptr};

spdlog::logger& sinkLogger()
{
    // Never destroyed: Qt's messages come here too, also while the program's statics are destroyed.
    static spdlog::logger* const logger = [] {
        auto* made = new spdlog::logger("vandrel", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        made->set_level(spdlog::level::trace);
        made->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        return made;
    }();
    return *logger;
}

spdlog::level::level_enum toSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return spdlog::level::debug;
    case LogLevel::info:
        return spdlog::level::info;
    case LogLevel::warning:
        return spdlog::level::warn;
    case LogLevel::error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

void logQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const Logger* const qtLogger = new Logger("Qt"); // never destroyed, as above
    LogLevel level = LogLevel::info;
    switch (type) {
    case QtDebugMsg:
        level = LogLevel::debug;
        break;
    case QtInfoMsg:
        level = LogLevel::info;
        break;
    case QtWarningMsg:
        level = LogLevel::warning;
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        level = LogLevel::error;
        break;
    }
    // Messages of a named category (qt.qpa.xcb and the like) say which.
    const bool named = context.category && std::strcmp(context.category, "default") != 0;
    qtLogger->log(level, (named ? std::string(context.category) + ": " : std::string()) + message.toStdString());
}

} // namespace

void installQtMessageLog()
{
    setQtMessageOutput(logQtMessage);
}

LoggerPrinter::LoggerPrinter()
{
    // A line of 139 combining overlines (U+0305) separates long entries.
    for (int i = 0; i < kLineLength - 1; ++i)
        divider_ += "\xCC\x85";
}

void LoggerPrinter::log(const LogEntry& entry, const std::optional<std::string>& tag) const
{
    if (!gOutputEnabled.load(std::memory_order_relaxed))
        return;
    const std::string text = tag ? "[" + *tag + "] " + entry.message : entry.message;
    sinkLogger().log(toSpd(entry.level), text);
}

void LoggerPrinter::enableOutput(bool enabled)
{
    gOutputEnabled.store(enabled);
}

bool LoggerPrinter::outputEnabled()
{
    return gOutputEnabled.load();
}

Logger::Logger(std::optional<std::string> tag) : tag_(std::move(tag)) {}

void Logger::log(LogLevel level, const std::string& message) const
{
    printer_.log({level, std::chrono::system_clock::now(), message}, tag_);
}

const Logger& Logger::global()
{
    static const Logger logger;
    return logger;
}

} // namespace vandrel
