/*
 * Follows crash reports from the dying process to the server. In the death tests a child installs
 * the handler and dies, and the parent reads the file it left; one of them then starts the
 * analytics system against a local HTTP server to see the report sent and deleted. Other tests
 * write a report by hand, let the runner throw, or install and uninstall the handler, to check
 * when files and folders stay and when they go. The last one feeds the parser fixed text.
 */
#include "analytics_base/crash_handler.h"
#include "analytics_base/crash_report.h"
#include "analytics_base/crash_reporter.h"
#include "analytics_base/sentry_analytics.h"
#include "support/local_http_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <stdexcept>

namespace vandrel {
namespace {

// A file that cannot be opened reads as empty, which CrashReport::parse refuses, so the failure
// shows at the check of the parsed report.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pattern also matches the empty file that an installed handler keeps open in advance, so a
// count here can include the running process's own.
QStringList reportsIn(const QString& folder)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({"crash-*.report"}, QDir::Files))
        paths.push_back(QDir(folder).filePath(name));
    return paths;
}

// Without an endpoint the URL stays empty, which makes the reporter keep its reports and send
// nothing.
CrashReportOptions optionsFor(const QString& folder, const QUrl& endpoint = {})
{
    CrashReportOptions options = CrashReportOptions::forFlavor(false);
    options.folder = folder;
    options.endpoint = endpoint;
    options.publicKey = "5c2f7a1e9b0d4c6f8e3a2b7d1f4c9e60";
    options.release = "vandrel@1.0.0+7";
    return options;
}

// Runs in the death test's child. The handler must be installed before the signal, and the process
// must still die of that signal, since the parent checks for it.
[[noreturn]] void crashWithSegfault(const QString& folder)
{
    CrashHandler::install({folder, "vandrel@1.0.0+7", "development"});
    std::raise(SIGSEGV);
    std::abort(); // not reached
}

// An exception leaving a noexcept function ends the process through std::terminate (the death
// test's own guard would catch it otherwise).
void throwCanvasError()
{
    throw std::runtime_error("the canvas lost its document");
}

void throwThroughNoexcept(void (*thrower)()) noexcept
{
    thrower();
}

[[noreturn]] void crashWithUncaughtException(const QString& folder)
{
    CrashHandler::install({folder, "vandrel@1.0.0+7", "development"});
    throwThroughNoexcept(&throwCanvasError);
    std::abort(); // not reached
}

TEST(CrashReporterDeathTest, SegfaultLeavesAReportThatTheNextStartSends)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must see the folder chosen here
    const QString folder = test::tempFolder();
    EXPECT_EXIT(crashWithSegfault(folder), testing::KilledBySignal(SIGSEGV), "");

    const QStringList reports = reportsIn(folder);
    ASSERT_EQ(reports.size(), 1);
    const QByteArray text = readAll(reports.front());
    const auto report = CrashReport::parse(text);
    ASSERT_TRUE(report) << text.toStdString();
    EXPECT_EQ(report->kind, "signal");
    EXPECT_EQ(report->signal, SIGSEGV);
    EXPECT_EQ(report->signalName, "SIGSEGV");
    EXPECT_EQ(report->release, "vandrel@1.0.0+7");
    EXPECT_EQ(report->environment, "development");
    // The moment of the crash is not known exactly, so the test sets just a lower bound.
    EXPECT_GT(report->time, 1700000000);
    // The depth of the stack depends on the build and the system, so the test asks for a minimum
    // and prints the whole report when it falls short.
    EXPECT_GE(report->frames.size(), 3u) << text.toStdString();

    // The next start, with an endpoint, sends it and deletes it once the server took it.
    test::LocalHttpServer server;
    // The 32 in this path comes back as the end of the dsn checked below.
    server.respond("/api/32/envelope/", {200, "application/json", R"({"id":"x"})"});
    auto started = SentryAnalytics::build([] {}, optionsFor(folder, server.url("")));
    auto system = QCoro::waitFor(started);
    // The sending may still run when build has finished, so this waits for both the request and
    // the deletion. One file may remain, because the system started here has opened a report file
    // of its own.
    ASSERT_TRUE(test::waitFor([&] { return !server.requests().empty() && reportsIn(folder).size() <= 1; }));
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/x-sentry-envelope");
    EXPECT_TRUE(request.header("X-Sentry-Auth").contains("sentry_key=5c2f7a1e9b0d4c6f8e3a2b7d1f4c9e60"));
    // The body is read line by line: the envelope's header, the item's header, then the event
    // itself.
    const QList<QByteArray> lines = request.body.split('\n');
    ASSERT_GE(lines.size(), 3);
    const JsonValue header = JsonValue::parse(lines[0].toStdString());
    const JsonValue item = JsonValue::parse(lines[1].toStdString());
    const JsonValue event = JsonValue::parse(lines[2].toStdString());
    EXPECT_EQ(header["dsn"], "http://5c2f7a1e9b0d4c6f8e3a2b7d1f4c9e60@127.0.0.1:" +
                                 std::to_string(server.url("").port()) + "/32");
    EXPECT_EQ(item["type"], "event");
    // The length must be the byte count of the event line, without its line break.
    EXPECT_EQ(item["length"], lines[2].size());
    EXPECT_EQ(event["event_id"], header["event_id"]);
    EXPECT_EQ(event["level"], "fatal");
    EXPECT_EQ(event["exception"]["values"][0]["type"], "SIGSEGV");
    EXPECT_FALSE(event["exception"]["values"][0]["stacktrace"]["frames"].empty());
    // Sent, so gone; the running process's own, empty file is all that is left.
    for (const QString& path : reportsIn(folder))
        EXPECT_EQ(path, CrashHandler::reportPath());
    // Dropping the system stands for the end of the run.
    system.reset();
    EXPECT_TRUE(reportsIn(folder).isEmpty()) << "a clean end removes the empty file";
}

TEST(CrashReporterDeathTest, UncaughtExceptionIsReportedWithItsText)
{
    // The fast style forks the child at the EXPECT_EXIT, so it shares the folder; the threadsafe
    // style would run the test again from its start and call tempFolder anew.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString folder = test::tempFolder();
    // std::terminate ends in abort, so the child dies of SIGABRT.
    EXPECT_EXIT(crashWithUncaughtException(folder), testing::KilledBySignal(SIGABRT), "");
    const QStringList reports = reportsIn(folder);
    ASSERT_EQ(reports.size(), 1);
    const auto report = CrashReport::parse(readAll(reports.front()));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->kind, "terminate");
    EXPECT_NE(report->exception.find("the canvas lost its document"), std::string::npos) << report->exception;
}

// Takes one stored report through three attempts: without an endpoint it stays, a 503 gives 0 sent
// and 1 pending, a 200 gives 1 sent and none pending.
TEST(CrashReporter, KeepsReportsWithoutEndpointAndRetriesAfterAServerError)
{
    const QString folder = test::tempFolder();
    CrashReport stored;
    stored.kind = "signal";
    stored.signal = SIGBUS;
    stored.signalName = "SIGBUS";
    stored.time = 1740830400;
    stored.pid = 4242;
    {
        // The block closes the file, so its text is on disk before a reporter looks for it.
        QFile file(folder + "/crash-4242-1.report");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored.toText("/usr/lib/libc.so.6(abort+0x10) [0x7f0000001000]\n"));
    }
    // A start without an endpoint sends nothing and keeps the report.
    {
        CrashReporter reporter(optionsFor(folder));
        QCoro::waitFor(reporter.start([] {}));
        EXPECT_EQ(reporter.pendingReports().size(), 1);
    }
    // A server that fails keeps it for the next start.
    test::LocalHttpServer server;
    server.respond("/api/32/envelope/", {503, "text/plain", "busy"});
    CrashReporter reporter(optionsFor(folder, server.url("")));
    EXPECT_EQ(QCoro::waitFor(reporter.sendPendingReports()), 0);
    // One request for one report: a failed send is not repeated within the same call.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(reporter.pendingReports().size(), 1);
    server.respond("/api/32/envelope/", {200, "application/json", "{}"});
    EXPECT_EQ(QCoro::waitFor(reporter.sendPendingReports()), 1);
    EXPECT_TRUE(reporter.pendingReports().isEmpty());
}

// The runner stands for the application's start. Its exception must end up in a report while start
// itself finishes normally; otherwise it would reach this test and fail it.
TEST(CrashReporter, ErrorOfTheRunnerIsStoredAndDoesNotEscape)
{
    const QString folder = test::tempFolder();
    CrashReporter reporter(optionsFor(folder));
    bool ran = false;
    QCoro::waitFor(reporter.start([&ran] {
        ran = true;
        throw std::runtime_error("root view failed");
    }));
    EXPECT_TRUE(ran);
    const QStringList pending = reporter.pendingReports();
    ASSERT_EQ(pending.size(), 1);
    const auto report = CrashReport::parse(readAll(pending.front()));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->kind, "exception");
    EXPECT_NE(report->exception.find("root view failed"), std::string::npos);
    // An exception caught from the runner has the level "error", while the signal report above has
    // "fatal".
    EXPECT_EQ(report->toEvent("e")["level"], "error");
}

// The report file is opened in advance; a run that ends with nothing to report takes it away with
// the folders made for it, so a start that goes no further leaves the disk as it was.
TEST(CrashHandler, ARunWithNothingToReportLeavesNoFolderItMade)
{
    const QString root = test::tempFolder();
    // A neighbour that exists beforehand, so that "data" is not a folder the handler made and must
    // survive.
    ASSERT_TRUE(QDir().mkpath(root + "/data/kept"));
    const QString folder = root + "/data/vandrel/crash-reports";
    ASSERT_TRUE(CrashHandler::install({folder, "vandrel@1.0.0+7", "development"}));
    // The file is there as soon as the handler is installed, before anything has gone wrong.
    EXPECT_TRUE(QFileInfo(CrashHandler::reportPath()).isFile());
    CrashHandler::uninstall();
    // Both levels that install had to make, "vandrel" and "crash-reports" in it, are gone.
    EXPECT_FALSE(QFileInfo::exists(root + "/data/vandrel"));
    EXPECT_TRUE(QFileInfo(root + "/data/kept").isDir()) << "what was there stays";

    // Reports of earlier runs keep their folder.
    ASSERT_TRUE(CrashHandler::install({folder, "vandrel@1.0.0+7", "development"}));
    // A report under another name than the handler's own file, so uninstall may remove its own
    // empty file but must leave this one and the folder around it.
    QFile earlier(folder + "/crash-1-1.report");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("vandrel-crash-report 1\n");
    earlier.close();
    CrashHandler::uninstall();
    EXPECT_EQ(reportsIn(folder), QStringList{folder + "/crash-1-1.report"});
}

TEST(CrashReport, ReadsFramesAndRejectsForeignText)
{
    // Two well-formed frames and a line that is none: the parser drops the last one without
    // refusing the report, which leaves 2 frames.
    const QByteArray text = "vandrel-crash-report 1\nkind: signal\nsignal: 11 SIGSEGV\ntime: 5\nrelease: r\n"
                            "environment: production\npid: 9\nbacktrace:\n"
                            "/opt/vandrel/libvandrel_app.so(_ZN7vandrel4drawEv+0x1a) [0x7f00000010aa]\n"
                            "/usr/lib/x86_64-linux-gnu/libc.so.6(+0x29d90) [0x7f0000029d90]\n"
                            "garbage line\n";
    const auto report = CrashReport::parse(text);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->frames.size(), 2u);
    EXPECT_EQ(report->frames[0].package, "/opt/vandrel/libvandrel_app.so");
    // The name stays mangled and loses its offset, here +0x1a.
    EXPECT_EQ(report->frames[0].function, "_ZN7vandrel4drawEv");
    EXPECT_EQ(report->frames[0].instructionAddress, "0x7f00000010aa");
    // This frame has an offset but no symbol, so its function is empty.
    EXPECT_EQ(report->frames[1].function, "");
    // Oldest frame first in the event.
    const JsonValue frames = report->toEvent("id")["exception"]["values"][0]["stacktrace"]["frames"];
    // The text lists the newest frame first, so the second frame of the text is the first of the
    // event.
    EXPECT_EQ(frames[0]["instruction_addr"], "0x7f0000029d90");

    // A valid "kind" line is not enough: the text must begin with the report's own first line.
    EXPECT_FALSE(CrashReport::parse("hello\nkind: signal\n"));
    EXPECT_FALSE(CrashReport::parse(""));
}

} // namespace
} // namespace vandrel
