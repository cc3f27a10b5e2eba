// A stand-in application library for the end-to-end tests: the host loads it in place of the real
// one. Each window runs the probe application and follows the scenario named in
// VANDREL_E2E_SCENARIO, writing what it sees, one line per event, to the file VANDREL_E2E_LOG.
#include "app/services/method_channel.h"
#include "core/async/run_unawaited.h"
#include "platform/engine.h"
#include "support/probe_application.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

namespace {

using vandrel::test::ProbeApplication;

void writeLog(const std::string& line)
{
    QFile file(qEnvironmentVariable("VANDREL_E2E_LOG"));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QByteArray::fromStdString(line + "\n"));
}

QCoro::Task<void> openAndReport(ProbeApplication* app)
{
    co_await app->service->openWindow();
    writeLog("0 openWindow done");
}

QCoro::Task<void> sendAndClose(ProbeApplication* app)
{
    co_await app->service->windowManager().invokeMethodToWindow(vandrel::JsonValue("hello from 1"));
    writeLog("1 sent");
    app->service->closeWindow();
}

QCoro::Task<void> showSelf(ProbeApplication* app, bool preventClose)
{
    co_await app->service->show();
    if (!preventClose)
        co_await app->service->windowManager().setPreventClose(false);
    writeLog("0 shown");
}

void runScenario(ProbeApplication& app)
{
    const int id = app.engine.id();
    const std::string prefix = std::to_string(id) + " ";
    writeLog(prefix + "ready");
    app.onEvent = [prefix](const std::string& line) { writeLog(prefix + line); };
    const QString scenario = qEnvironmentVariable("VANDREL_E2E_SCENARIO");
    if (scenario == "channel") {
        if (id == 0)
            vandrel::runUnawaited(openAndReport(&app), "open");
        else
            vandrel::runUnawaited(sendAndClose(&app), "send");
    } else if ((scenario == "show" || scenario == "unprevented") && id == 0) {
        vandrel::runUnawaited(showSelf(&app, scenario == "show"), "show");
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int vandrel_engine_entry(vandrel::Engine* engine)
{
    return ProbeApplication::entry(&runScenario)(*engine);
}
