/*
 * Turns stored crash reports into upload envelopes and writes reports in the same text form. parse
 * reads the text into a CrashReport, toEvent turns that into a JSON event, and crashEnvelope wraps
 * the event with its two header lines. toText is the counterpart of parse, so the keys, the first
 * line and the place of the backtrace must agree between them.
 */
#include "analytics_base/crash_report.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace vandrel {

namespace {

// Uses Linux signal numbers, as the report stores the number it was given when the signal arrived.
std::string describeSignal(int signal)
{
    switch (signal) {
    case 11: return "Segmentation fault";
    case 6: return "Aborted";
    case 7: return "Bus error";
    case 8: return "Floating-point exception";
    case 4: return "Illegal instruction";
    default: return "Fatal signal";
    }
}

std::optional<CrashFrame> parseFrame(const QString& line)
{
    // For "/usr/bin/app(run+0x1a) [0x7f10]" the groups are "/usr/bin/app", "run+0x1a" and
    // "0x7f10". The bracketed function is optional, so "/usr/bin/app [0x7f10]" also matches, with
    // an empty function.
    static const QRegularExpression pattern(R"(^(.*?)(?:\((.*)\))?\s*\[(0x[0-9a-fA-F]+)\]\s*$)");
    const auto match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    CrashFrame frame;
    frame.package = match.captured(1).trimmed().toStdString();
    QString function = match.captured(2);
    // Cuts the offset: "run+0x1a" becomes "run", and "+0x1a", a frame without a symbol, becomes
    // empty. Searching from the end keeps a plus sign that belongs to the name itself.
    const qsizetype plus = function.lastIndexOf('+');
    if (plus >= 0)
        function.truncate(plus);
    frame.function = function.toStdString();
    frame.instructionAddress = match.captured(3).toStdString();
    return frame;
}

} // namespace

// Needs the marker on the first line and a kind; other fields keep their defaults when absent, and
// unknown keys are skipped. A report cut short by a dying process can therefore still be read.
std::optional<CrashReport> CrashReport::parse(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || !lines.front().startsWith("vandrel-crash-report "))
        return std::nullopt;
    CrashReport report;
    bool inBacktrace = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        // The backtrace runs to the end of the text. Lines that are no frame, such as the empty
        // one after the last line end, are dropped.
        if (inBacktrace) {
            if (auto frame = parseFrame(line))
                report.frames.push_back(*frame);
            continue;
        }
        if (line == "backtrace:") {
            inBacktrace = true;
            continue;
        }
        // Splits at the first ": " only, so "exception: Error: disk full" keeps "Error: disk full"
        // as its value.
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0)
            continue;
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 2);
        if (key == "kind") {
            report.kind = value.toStdString();
        } else if (key == "signal") {
            // The value "11 SIGSEGV" gives the number 11 and the name "SIGSEGV".
            report.signal = value.section(' ', 0, 0).toInt();
            report.signalName = value.section(' ', 1).toStdString();
        } else if (key == "exception") {
            report.exception = value.toStdString();
        } else if (key == "time") {
            report.time = value.toLongLong();
        } else if (key == "release") {
            report.release = value.toStdString();
        } else if (key == "environment") {
            report.environment = value.toStdString();
        } else if (key == "pid") {
            report.pid = value.toLongLong();
        }
    }
    if (report.kind.empty())
        return std::nullopt;
    return report;
}

QByteArray CrashReport::toText(const QByteArray& backtrace) const
{
    QByteArray text = "vandrel-crash-report 1\nkind: " + QByteArray::fromStdString(kind) + "\n";
    if (!exception.empty()) {
        // A line end inside the message would make parse take the rest of it for another line.
        std::string oneLine = exception;
        std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
        text += "exception: " + QByteArray::fromStdString(oneLine) + "\n";
    }
    text += "time: " + QByteArray::number(time) + "\n";
    text += "release: " + QByteArray::fromStdString(release) + "\n";
    text += "environment: " + QByteArray::fromStdString(environment) + "\n";
    text += "pid: " + QByteArray::number(pid) + "\n";
    // Must come last, because parse reads every line after this one as a frame.
    text += "backtrace:\n" + backtrace;
    return text;
}

JsonValue CrashReport::toEvent(const std::string& eventId) const
{
    JsonValue frameList = JsonValue::array();
    // Frames are stored innermost first while the event wants the oldest first, hence the reverse
    // walk.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        JsonValue frame = JsonValue::object();
        if (!it->function.empty())
            frame["function"] = it->function;
        frame["package"] = it->package;
        frame["instruction_addr"] = it->instructionAddress;
        frameList.push_back(std::move(frame));
    }
    JsonValue exceptionValue = JsonValue::object();
    JsonValue mechanism = JsonValue::object();
    if (kind == "signal") {
        exceptionValue["type"] = signalName;
        exceptionValue["value"] = describeSignal(signal);
        mechanism["type"] = "signalhandler";
        mechanism["handled"] = false;
        mechanism["meta"] = {{"signal", {{"number", signal}, {"name", signalName}}}};
    } else {
        // "Error: disk full" gives the type "Error" and the value "disk full". Without a ": ", as
        // in "none", the kind serves as type and the whole text as value.
        const auto colon = exception.find(": ");
        exceptionValue["type"] = colon == std::string::npos ? kind : exception.substr(0, colon);
        exceptionValue["value"] = colon == std::string::npos ? exception : exception.substr(colon + 2);
        mechanism["type"] = kind;
        // Only a captured exception counts as handled; a terminate report comes from a process
        // that was ending. The level below follows the same split.
        mechanism["handled"] = kind == "exception";
    }
    exceptionValue["mechanism"] = std::move(mechanism);
    exceptionValue["stacktrace"] = {{"frames", std::move(frameList)}};

    JsonValue event = JsonValue::object();
    event["event_id"] = eventId;
    event["timestamp"] = time;
    event["platform"] = "native";
    event["level"] = kind == "exception" ? "error" : "fatal";
    event["release"] = release;
    event["environment"] = environment;
    event["contexts"] = {{"os", {{"name", "Linux"}}}};
    event["exception"] = {{"values", JsonValue::array({std::move(exceptionValue)})}};
    event["extra"] = {{"pid", pid}};
    return event;
}

QByteArray crashEnvelope(const CrashReport& report, const std::string& eventId, const QString& dsn)
{
    JsonValue header = JsonValue::object();
    header["event_id"] = eventId;
    header["dsn"] = dsn.toStdString();
    header["sent_at"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    // Dumped once and before the item header, because length must be the byte count of exactly
    // this text, without the line end that follows it.
    const std::string event = report.toEvent(eventId).dump();
    JsonValue item = JsonValue::object();
    item["type"] = "event";
    item["length"] = event.size();
    item["content_type"] = "application/json";
    return QByteArray::fromStdString(header.dump() + "\n" + item.dump() + "\n" + event + "\n");
}

} // namespace vandrel
