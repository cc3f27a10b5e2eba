#include "app/services/method_channel.h"

#include "core/result_future.h"

namespace vandrel {

namespace {

// Runs one answer of a handler and sends it back, value or error.
QCoro::Task<void> answerCall(QCoro::Task<JsonValue> answer, ReplyCallback reply)
{
    try {
        JsonValue value = co_await answer;
        reply(ChannelReply::success(std::move(value)));
    } catch (const ChannelExcept& e) {
        reply(ChannelReply::failure(e.channelCode(), e.message().value_or("")));
    } catch (...) {
        reply(ChannelReply::failure("error", describeException(std::current_exception())));
    }
}

// Waits for the reply without touching the channel object after the call has left.
QCoro::Task<JsonValue> awaitReply(std::shared_ptr<ResultCompleter<JsonValue>> completer)
{
    Result<JsonValue> result = co_await ResultFuture<JsonValue>(completer);
    if (result.isError())
        std::rethrow_exception(result.errorCase().error());
    co_return result.value().value_or(JsonValue());
}

// Fails a call whose reply will never come: the hub drops replies for a window that has closed, and
// the call's waiter must not wait forever.
struct ReplyGuard {
    explicit ReplyGuard(std::string channel) : channel(std::move(channel)) {}
    ~ReplyGuard()
    {
        if (!completer->isCompleted())
            completer->complete(
                Result<JsonValue>::error(ChannelExcept::closed(channel)));
    }
    std::string channel;
    std::shared_ptr<ResultCompleter<JsonValue>> completer = std::make_shared<ResultCompleter<JsonValue>>();
};

} // namespace

ChannelExcept::ChannelExcept(std::string channelCode, std::string message)
    : AppExcept("ChannelExcept", std::move(message)), channelCode_(std::move(channelCode))
{
}

ChannelExcept::ChannelExcept(Routine tag, std::string channelCode, std::string message)
    : AppExcept(tag, "ChannelExcept", std::move(message)), channelCode_(std::move(channelCode))
{
}

ChannelExcept ChannelExcept::closed(const std::string& channel)
{
    return ChannelExcept(Routine{}, "channelClosed", "no reply on " + channel + ": the window closed");
}

MethodChannel::MethodChannel(EngineMessenger& messenger, std::string name)
    : messenger_(messenger), engineAlive_(messenger.lifeToken()), name_(std::move(name))
{
}

MethodChannel::~MethodChannel()
{
    // A channel kept by a waiting task can outlive its engine.
    if (handlerSet_ && !engineAlive_.expired())
        messenger_.setMethodCallHandler(name_, {});
}

QCoro::Task<JsonValue> MethodChannel::invokeMethod(std::string method, JsonValue arguments)
{
    auto guard = std::make_shared<ReplyGuard>(name_);
    std::shared_ptr<ResultCompleter<JsonValue>> completer = guard->completer;
    std::weak_ptr<const void> alive = lifeToken();
    if (engineAlive_.expired())
        return awaitReply(std::move(completer)); // the guard fails the call: its window has closed
    messenger_.send(name_, std::move(method), std::move(arguments), [guard, alive](ChannelReply reply) {
        if (alive.expired())
            return; // the guard fails the call
        if (reply.isError())
            guard->completer->complete(
                Result<JsonValue>::error(ChannelExcept(reply.error().code, reply.error().message)));
        else
            guard->completer->complete(Result<JsonValue>::success(std::move(reply.value())));
    });
    return awaitReply(std::move(completer));
}

void MethodChannel::setMethodCallHandler(Handler handler)
{
    if (engineAlive_.expired())
        return;
    if (!handler) {
        messenger_.setMethodCallHandler(name_, {});
        handlerSet_ = false;
        return;
    }
    auto shared = std::make_shared<Handler>(std::move(handler));
    messenger_.setMethodCallHandler(name_, [shared](MethodCall call, ReplyCallback reply) {
        answerCall((*shared)(std::move(call.method), std::move(call.arguments)), std::move(reply));
    });
    handlerSet_ = true;
}

} // namespace vandrel
