/*
 * Process-wide setup that the harnesses call before their first input, and the abort that turns a
 * broken property into a crash the fuzzer can record.
 */
#include "fuzz_support.h"

#include "core/json.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace vandrel::fuzz {

void quietReports()
{
    Json::setErrorHandler([](const JsonException&) {});
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

void useOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
    std::abort();
}

} // namespace vandrel::fuzz
