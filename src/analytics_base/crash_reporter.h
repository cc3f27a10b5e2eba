#pragma once

#include "analytics_base/http_client.h"
#include "core/callback.h"
#include "core/logger.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace vandrel {

// How the crash-report client runs. Without an endpoint reports are kept on disk but never sent.
struct CrashReportOptions {
    QUrl endpoint;             // e.g. https://reports.example.org
    QString publicKey;         // 32 hexadecimal digits
    int projectId = 32;
    double tracesSampleRate = 1.0;
    QString environment = QStringLiteral("development");
    bool debug = true;
    QString release;           // "vandrel@1.0.0+1"
    QString folder;            // where reports are kept

    // The flavour's values: production samples 10 % of traces and keeps quiet.
    static CrashReportOptions forFlavor(bool production);
    // "https://<key>@<host>/<project>"
    QString dsn() const;
    QUrl envelopeUrl() const;
};

// The crash-report client of one window. Starting it installs the process's crash handler (the
// first window's start does), sends what earlier runs left behind and runs the application under
// its guard.
class CrashReporter : public LifeTracked {
public:
    // Reports kept beyond this many are dropped, oldest first.
    static constexpr int kMaxStoredReports = 20;

    explicit CrashReporter(CrashReportOptions options);
    ~CrashReporter() override;

    // Completes when the runner has run; an error it throws is reported, logged and swallowed.
    QCoro::Task<void> start(std::function<void()> runner);

    // Stores a report of an error the application could not handle and sends it when it can.
    void captureException(std::exception_ptr error);

    // Sends stored reports (not this process's own file) and deletes each one the server took.
    // Answers how many were sent; nothing happens without an endpoint.
    QCoro::Task<int> sendPendingReports();
    QStringList pendingReports() const;

    const CrashReportOptions& options() const { return options_; }

private:
    void pruneStoredReports() const;

    CrashReportOptions options_;
    HttpClient http_;
    bool ownsHandler_ = false;
    bool sending_ = false;
    Logger logger_{"CrashReporter"};
};

} // namespace vandrel
