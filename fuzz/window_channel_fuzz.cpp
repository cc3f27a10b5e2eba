// The window channel, as an engine calls its native side: one method call with any argument map
// on a fresh main window each time (its state reset between inputs). Input: the method name on the
// first line ("init:" or "static:" before it picks those channels), then the arguments' JSON (a
// text that is not JSON goes as a string).
#include "host/host_entry.h"
#include "platform/microtask_queue.h"
#include "platform/multi_window_plugin.h"
#include "platform/ui_application.h"
#include "platform/window_channel_names.h"
#include "fuzz_support.h"

#include <QDir>

#include <memory>
#include <optional>

using namespace vandrel;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::quietReports();
    fuzz::startApplication<UiApplication>(argc, argv); // the host windows are widgets
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = fuzz::text(data, size);
    const std::size_t end = input.find('\n');
    std::string method = input.substr(0, end);
    ChannelValue arguments;
    if (end != std::string::npos) {
        const std::string rest = input.substr(end + 1);
        arguments = ChannelValue::parse(rest, nullptr, false);
        if (arguments.is_discarded())
            arguments = rest;
    }
    std::string channel = windowManagerWindowChannel(0);
    if (method.rfind("init:", 0) == 0) {
        channel = kWindowManagerChannel;
        method = method.substr(5);
    } else if (method.rfind("static:", 0) == 0) {
        channel = kWindowManagerStaticChannel;
        method = method.substr(7);
    }

    auto context = std::make_unique<HostContext>(QDir::tempPath(), false);
    context->runtime.setEntryResolver([](const EngineProject&) -> EngineEntry { return [](Engine&) { return 0; }; });
    auto main = std::make_unique<EngineHostWindow>(context->runtime, 0, buildEngineProject(QDir::tempPath(), {}));
    if (!main->openWindow("vandrel", {10, 10}, {640, 480}))
        fuzz::fail("the main window did not open");

    if (!context->runtime.hub().hasHandler(ChannelSide::platform, 0, channel))
        fuzz::fail("the window's channel has no handler: the harness does not reach the plug-in");
    std::optional<ChannelReply> reply;
    context->runtime.hub().invoke(ChannelSide::platform, 0, channel, method, std::move(arguments),
                                  [&reply](ChannelReply answer) { reply = std::move(answer); }, 0);
    // A call that closes the window ends its engine, and a reply to an engine that has gone is dropped.
    const auto callerAlive = [&] { return context->runtime.hub().hasEngine(0); };
    for (int turn = 0; turn < 200 && !reply && callerAlive(); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!reply && callerAlive())
        fuzz::fail("the call was never answered: " + method);


    main.reset();
    context.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    MicrotaskQueue::current().drain();
    return 0;
}
