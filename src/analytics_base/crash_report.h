#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// One frame of a stored backtrace: "binary(function+0x1a) [0x7f…]".
struct CrashFrame {
    std::string package;
    std::string function;
    std::string instructionAddress;
};

// A report as the crash handler wrote it: "key: value" lines, then the backtrace.
struct CrashReport {
    std::string kind; // "signal", "terminate" or "exception"
    int signal = 0;
    std::string signalName;
    std::string exception;
    long long time = 0; // seconds since 1970
    std::string release;
    std::string environment;
    long long pid = 0;
    std::vector<CrashFrame> frames; // innermost first, as written

    // Reads a stored report; none when the text is not one.
    static std::optional<CrashReport> parse(const QByteArray& text);
    // The text the crash handler writes, for reports made outside a signal handler.
    QByteArray toText(const QByteArray& backtrace) const;

    // The error event of the crash-report protocol, frames oldest first.
    JsonValue toEvent(const std::string& eventId) const;
};

// One report as an envelope of the public error-report protocol: a header line, an item header
// line and the event.
QByteArray crashEnvelope(const CrashReport& report, const std::string& eventId, const QString& dsn);

} // namespace vandrel
