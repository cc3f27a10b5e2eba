/*
 * Carries method calls and their replies between the platform and the engines through the event
 * loop. invoke stamps a call with its caller's incarnation and queues it; deliverCall looks up the
 * handler and gives it a callback that queues the answer; deliverReply runs the caller's callback
 * if that same incarnation is still registered. An engine therefore has to be added before it can
 * call. Both deliveries are traced before the handler or callback runs.
 */
#include "platform/channel_hub.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <exception>
#include <memory>

namespace vandrel {

namespace {
Q_LOGGING_CATEGORY(lcChannel, "vandrel.channel", QtWarningMsg)

const char* sideName(ChannelSide side)
{
    return side == ChannelSide::platform ? "platform" : "engine";
}
} // namespace

ChannelReply ChannelReply::success(ChannelValue value)
{
    ChannelReply reply;
    reply.value_ = std::move(value);
    return reply;
}

ChannelReply ChannelReply::failure(std::string code, std::string message)
{
    ChannelReply reply;
    reply.isError_ = true;
    reply.error_ = {std::move(code), std::move(message)};
    return reply;
}

ChannelHub::ChannelHub() = default;
ChannelHub::~ChannelHub() = default;

void ChannelHub::addEngine(int engineId)
{
    // Each registration takes a fresh number, which tells a reused id from its predecessor: if
    // engine 3 is added as 1, removed and added again as 2, a reply to a call stamped 1 is
    // dropped.
    engines_[engineId] = nextIncarnation_++;
}

void ChannelHub::removeEngine(int engineId)
{
    engines_.erase(engineId);
    // Keys sort by side before engine id, so an engine's handlers need not be neighbours and the
    // whole map is walked. A call already queued for the engine is answered with an error, unless
    // a handler is installed again before it is delivered.
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        if (std::get<1>(it->first) == engineId)
            it = handlers_.erase(it);
        else
            ++it;
    }
}

bool ChannelHub::hasEngine(int engineId) const
{
    return engines_.count(engineId) != 0;
}

void ChannelHub::setHandler(ChannelSide side, int engineId, const std::string& channel, MethodHandler handler)
{
    Key key{side, engineId, channel};
    if (handler)
        handlers_[key] = std::move(handler);
    else
        handlers_.erase(key);
}

bool ChannelHub::hasHandler(ChannelSide side, int engineId, const std::string& channel) const
{
    return handlers_.count(Key{side, engineId, channel}) != 0;
}

void ChannelHub::invoke(ChannelSide target, int engineId, const std::string& channel, std::string method,
                        ChannelValue arguments, ReplyCallback reply, int callerEngineId)
{
    // Stays 0 for a platform caller, whose incarnation callerAlive does not compare.
    std::uint64_t incarnation = 0;
    if (callerEngineId != kPlatformCaller) {
        auto it = engines_.find(callerEngineId);
        if (it == engines_.end())
            return; // a dead engine sends nothing
        incarnation = it->second;
    }
    MethodCall call{std::move(method), std::move(arguments), callerEngineId};
    // The handler is looked up when the task runs, not here, so one installed, replaced or removed
    // in the meantime counts.
    post([this, target, engineId, channel, call = std::move(call), reply = std::move(reply), incarnation]() mutable {
        deliverCall(target, engineId, channel, std::move(call), std::move(reply), incarnation);
    });
}

void ChannelHub::post(std::function<void()> task)
{
    // Queued even on the same thread, so the task waits for the event loop. Qt discards the tasks
    // still pending when context_ is destroyed, so a captured this is not used by a task after the
    // hub has gone.
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

bool ChannelHub::callerAlive(int callerEngineId, std::uint64_t incarnation) const
{
    if (callerEngineId == kPlatformCaller)
        return true;
    auto it = engines_.find(callerEngineId);
    return it != engines_.end() && it->second == incarnation;
}

void ChannelHub::deliverCall(ChannelSide target, int engineId, const std::string& channel, MethodCall call,
                             ReplyCallback reply, std::uint64_t callerIncarnation)
{
    ChannelTraceRecord record{ChannelTraceRecord::Kind::call, target, engineId, channel, call.method, &call.arguments,
                              nullptr};
    // Comes before the call is moved into the handler, because the record points at its arguments.
    trace(record);

    // Copied out because the call is moved away below, while the reply and the error texts still
    // need both.
    const int caller = call.callerEngineId;
    const std::string method = call.method;
    // The handler may answer at once or later, but only once.
    auto answered = std::make_shared<bool>(false);
    // Copies of this callback share the flag, so an answer through one silences the others. The
    // reply is queued rather than run here: a handler that answers at once would otherwise run the
    // caller's code inside its own.
    ReplyCallback answer = [this, target, engineId, channel, method, reply = std::move(reply), caller,
                            callerIncarnation, answered](ChannelReply result) mutable {
        if (*answered)
            return;
        *answered = true;
        post([this, target, engineId, channel, method, result = std::move(result), reply, caller,
              callerIncarnation]() mutable {
            deliverReply(target, engineId, channel, method, std::move(result), reply, caller, callerIncarnation);
        });
    };

    auto it = handlers_.find(Key{target, engineId, channel});
    if (it == handlers_.end()) {
        answer(ChannelReply::failure(kMissingHandler, "No handler for " + method + " on channel " + channel));
        return;
    }
    // A copy: the handler may replace itself while it runs.
    MethodHandler handler = it->second;
    // Nothing a handler throws may reach the event loop: the caller gets an error reply instead
    // (ignored when the handler had answered already).
    try {
        handler(std::move(call), answer);
    } catch (const std::exception& e) {
        qCWarning(lcChannel, "handler of %s on channel %s failed: %s", method.c_str(), channel.c_str(), e.what());
        answer(ChannelReply::failure(kHandlerFailed, method + " failed: " + e.what()));
    } catch (...) {
        qCWarning(lcChannel, "handler of %s on channel %s failed", method.c_str(), channel.c_str());
        answer(ChannelReply::failure(kHandlerFailed, method + " failed"));
    }
}

void ChannelHub::deliverReply(ChannelSide target, int engineId, const std::string& channel, const std::string& method,
                              ChannelReply reply, const ReplyCallback& callback, int callerEngineId,
                              std::uint64_t callerIncarnation)
{
    ChannelTraceRecord record{ChannelTraceRecord::Kind::reply, target, engineId, channel, method,
                              reply.isError() ? nullptr : &reply.value(), reply.isError() ? &reply.error() : nullptr};
    // Comes before the check on the caller, so the tap also sees replies that are then dropped.
    trace(record);
    if (!callerAlive(callerEngineId, callerIncarnation) || !callback)
        return;
    // A callback that throws is only logged: the call has its answer already, so no error reply
    // follows.
    try {
        callback(std::move(reply));
    } catch (const std::exception& e) {
        qCWarning(lcChannel, "reply to %s on channel %s failed: %s", method.c_str(), channel.c_str(), e.what());
    } catch (...) {
        qCWarning(lcChannel, "reply to %s on channel %s failed", method.c_str(), channel.c_str());
    }
}

void ChannelHub::trace(const ChannelTraceRecord& record) const
{
    if (tap_)
        tap_(record);
    // The tap runs whatever the log level; the text below is built only when debug output is on,
    // since dumping a large value takes time.
    if (!lcChannel().isDebugEnabled())
        return;
    const bool call = record.kind == ChannelTraceRecord::Kind::call;
    // Stays empty when the record has neither error nor value. Invalid UTF-8 in a value is
    // replaced, because dump throws on it by default.
    std::string text;
    if (record.error)
        text = "error " + record.error->code + ": " + record.error->message;
    else if (record.value)
        text = record.value->dump(-1, ' ', false, ChannelValue::error_handler_t::replace);
    qCDebug(lcChannel, "%s %s engine %d channel %s method %s %s", call ? "call" : "reply", sideName(record.target),
            record.engineId, record.channel.c_str(), record.method.c_str(), text.c_str());
}

} // namespace vandrel
