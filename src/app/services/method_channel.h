#pragma once

#include "core/callback.h"
#include "core/except.h"
#include "core/json.h"
#include "core/result_future.h"
#include "platform/engine.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vandrel {

// A call over a channel that the other side answered with an error, or that no one answered.
class ChannelExcept : public AppExcept {
public:
    ChannelExcept(std::string channelCode, std::string message);
    // A call that no reply will answer because the window on the other side has closed: an expected
    // outcome of closing a window (the capture window closes itself after its last message), logged at
    // debug level only.
    static ChannelExcept closed(const std::string& channel);
    // The other side's error code ("notImplemented", "missingHandler", …; "channelClosed" for closed).
    const std::string& channelCode() const { return channelCode_; }

private:
    ChannelExcept(Routine tag, std::string channelCode, std::string message);

    std::string channelCode_;
};

// One named method channel of this engine, as the application uses it: calls to the native side,
// and a handler for the native side's calls.
class MethodChannel : public LifeTracked {
public:
    // A handler answers with a value, or fails (a ChannelExcept keeps its code on the wire).
    using Handler = std::function<QCoro::Task<JsonValue>(std::string method, JsonValue arguments)>;

    MethodChannel(EngineMessenger& messenger, std::string name);
    ~MethodChannel() override;
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const std::string& name() const { return name_; }

    // Posts the call at once; the task completes with the reply, or throws ChannelExcept.
    QCoro::Task<JsonValue> invokeMethod(std::string method, JsonValue arguments = nullptr);
    void setMethodCallHandler(Handler handler);

private:
    EngineMessenger& messenger_;
    std::weak_ptr<const void> engineAlive_;
    std::string name_;
    bool handlerSet_ = false;
};

} // namespace vandrel
