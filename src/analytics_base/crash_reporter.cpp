/*
 * Stores crash and exception reports as files and uploads them to the configured endpoint. The
 * folder is the queue: captureException and the crash handler put files in, pendingReports lists
 * them oldest first, and sendPendingReports deletes those the server accepts. A report is on disk
 * before any attempt to send it, so a failed upload leaves it for a later pass. start installs the
 * handler before anything else, so that the application runs under it.
 */
#include "analytics_base/crash_reporter.h"

#include "analytics_base/crash_handler.h"
#include "analytics_base/crash_report.h"
#include "core/except.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace vandrel {

namespace {

// A longer file is read only up to this size; the fields stand before the backtrace, so what gets
// lost is the end of the file.
constexpr qint64 kMaxReportBytes = 256 * 1024;
constexpr int kMaxReportsPerStart = 10;

bool processAlive(long long pid)
{
    // Signal 0 delivers nothing and only checks that the process exists; EPERM means it exists but
    // belongs to another user. The test for a positive pid matters because kill takes 0 and
    // negative values as process groups.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// "crash-<pid>-<time>[-<tag>].report" -> pid
long long pidOf(const QString& fileName)
{
    // "crash-123-456.report" gives 123. A name without a number there gives 0, which processAlive
    // counts as not running.
    return fileName.section('-', 1, 1).toLongLong();
}

} // namespace

CrashReportOptions CrashReportOptions::forFlavor(bool production)
{
    CrashReportOptions options;
    options.tracesSampleRate = production ? 0.1 : 1.0;
    options.environment = production ? QStringLiteral("production") : QStringLiteral("development");
    options.debug = !production;
    return options;
}

QString CrashReportOptions::dsn() const
{
    QUrl url = endpoint;
    url.setUserName(publicKey);
    url.setPath("/" + QString::number(projectId));
    return url.toString();
}

QUrl CrashReportOptions::envelopeUrl() const
{
    QUrl url = endpoint;
    QString path = url.path();
    // Keeps a path the endpoint already has: "/in" with project 32 becomes "/in/api/32/envelope/",
    // and an empty path becomes "/api/32/envelope/".
    if (!path.endsWith('/'))
        path += '/';
    url.setPath(path + "api/" + QString::number(projectId) + "/envelope/");
    return url;
}

CrashReporter::CrashReporter(CrashReportOptions options) : options_(std::move(options)) {}

CrashReporter::~CrashReporter()
{
    // The handler is shared by the whole process, so only the reporter that installed it may take
    // it down.
    if (ownsHandler_)
        CrashHandler::uninstall();
}

QCoro::Task<void> CrashReporter::start(std::function<void()> runner)
{
    if (!CrashHandler::isInstalled()) {
        ownsHandler_ = CrashHandler::install(
            {options_.folder, options_.release.toStdString(), options_.environment.toStdString()});
        if (!ownsHandler_)
            logger_.warning("Crash reports are off: the report folder cannot be written");
    }
    // Pruned before sending, so the send lists only files that are being kept.
    pruneStoredReports();
    if (!options_.endpoint.isEmpty())
        sendPendingReports(); // not awaited: the application does not wait for the network
    try {
        if (runner)
            runner();
    } catch (...) {
        captureException(std::current_exception());
        logger_.error("The application failed to start: " + describeException(std::current_exception()));
    }
    co_return;
}

void CrashReporter::captureException(std::exception_ptr error)
{
    CrashReport report;
    report.kind = "exception";
    report.exception = describeException(error);
    report.time = QDateTime::currentSecsSinceEpoch();
    report.release = options_.release.toStdString();
    report.environment = options_.environment.toStdString();
    report.pid = ::getpid();
    QByteArray backtrace;
    try {
        // Rethrowing is the way to get from the exception_ptr to its type; only an Except can
        // bring a stack trace, and other errors are stored with an empty backtrace.
        std::rethrow_exception(error);
    } catch (const Except& e) {
        if (e.stackTrace())
            backtrace = QByteArray::fromStdString(e.stackTrace()->toString());
    } catch (...) {
    }
    if (!QDir().mkpath(options_.folder))
        return;
    // Named apart from the crash handler's file, which may have been opened in the same millisecond.
    QSaveFile file(QDir(options_.folder)
                       .filePath(QString("crash-%1-%2-%3%4")
                                     .arg(::getpid())
                                     .arg(QDateTime::currentMSecsSinceEpoch())
                                     .arg(QUuid::createUuid().toString(QUuid::Id128).left(8))
                                     .arg(CrashHandler::reportSuffix())));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(report.toText(backtrace));
    // QSaveFile writes under a temporary name and renames on commit, so pendingReports cannot pick
    // up a half-written report.
    if (!file.commit())
        return;
    // If a pass is already running, this returns at once and the new file waits for a later pass.
    if (!options_.endpoint.isEmpty())
        sendPendingReports();
}

// Besides listing, this deletes empty report files whose process is gone. The file of this
// process's own handler is left out, as it is still open for a crash to come.
QStringList CrashReporter::pendingReports() const
{
    const QString own = QFileInfo(CrashHandler::reportPath()).fileName();
    QStringList reports;
    // Matched by hand: a wildcard filter compiles a regular expression, whose engine stays in
    // memory for the life of the process.
    const QFileInfoList files = QDir(options_.folder).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        if (!name.startsWith("crash-") || !name.endsWith(CrashHandler::reportSuffix()) || name == own)
            continue;
        if (file.size() == 0) {
            // The file a run opened in advance; empty unless it crashed. A living process may
            // still need it.
            if (!processAlive(pidOf(file.fileName())))
                QFile::remove(file.filePath());
            continue;
        }
        reports.push_back(file.filePath());
    }
    return reports;
}

void CrashReporter::pruneStoredReports() const
{
    const QStringList reports = pendingReports();
    // Counts from the oldest: with 23 reports, indexes 0, 1 and 2 are removed and 20 stay.
    for (qsizetype i = 0; i + kMaxStoredReports < reports.size(); ++i)
        QFile::remove(reports[i]);
}

QCoro::Task<int> CrashReporter::sendPendingReports()
{
    // Without the sending_ check, two overlapping passes would list the same files and send them
    // twice.
    if (options_.endpoint.isEmpty() || sending_)
        co_return 0;
    const std::weak_ptr<const void> alive = lifeToken();
    sending_ = true;
    int sent = 0;
    const QStringList reports = pendingReports();
    // The limit counts files looked at, so unreadable and discarded ones use it up too.
    for (qsizetype i = 0; i < reports.size() && i < kMaxReportsPerStart; ++i) {
        QFile file(reports[i]);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto report = CrashReport::parse(file.read(kMaxReportBytes));
        file.close();
        if (!report) {
            QFile::remove(reports[i]); // not a report of ours: never sendable
            continue;
        }
        const std::string eventId = QUuid::createUuid().toString(QUuid::Id128).toStdString();
        HttpRequest request;
        request.url = options_.envelopeUrl();
        request.verb = "POST";
        request.headers = {{"Content-Type", "application/x-sentry-envelope"},
                           {"X-Sentry-Auth", "Sentry sentry_version=7, sentry_client=vandrel/1, sentry_key=" +
                                                 options_.publicKey.toUtf8()}};
        request.body = crashEnvelope(*report, eventId, options_.dsn());
        const HttpResponse response = co_await http_.send(std::move(request));
        // The reporter may have been destroyed during the await; from here on only locals may be
        // used, so sending_ is not reset either.
        if (alive.expired())
            co_return sent;
        // Deleted only on a 2xx status; after a 503, for example, this file and those behind it
        // stay on disk.
        if (response.status >= 200 && response.status < 300) {
            QFile::remove(reports[i]);
            ++sent;
            if (options_.debug)
                logger_.info("Crash report sent: " + eventId);
        } else {
            logger_.warning("Crash report not sent, status " + std::to_string(response.status));
            break; // the server is not taking reports now: try again at the next start
        }
    }
    sending_ = false;
    co_return sent;
}

} // namespace vandrel
