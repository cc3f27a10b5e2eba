#pragma once

#include <nlohmann/json.hpp>

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace vandrel {

// Values travel between engines and the native side as ordered JSON: key order is kept and whole
// numbers stay distinct from reals.
using ChannelValue = nlohmann::ordered_json;

struct ChannelError {
    std::string code;
    std::string message;
};

// The answer to one method call: a value or an error.
class ChannelReply {
public:
    static ChannelReply success(ChannelValue value = nullptr);
    static ChannelReply failure(std::string code, std::string message);

    bool isError() const { return isError_; }
    const ChannelValue& value() const { return value_; }
    ChannelValue& value() { return value_; }
    const ChannelError& error() const { return error_; }

private:
    bool isError_ = false;
    ChannelValue value_;
    ChannelError error_;
};

using ReplyCallback = std::function<void(ChannelReply)>;

// The caller of a call that comes from the native side rather than from an engine.
inline constexpr int kPlatformCaller = -1;

struct MethodCall {
    std::string method;
    ChannelValue arguments;
    // The engine that sent the call, known to the hub (never taken from the message), or
    // kPlatformCaller.
    int callerEngineId = kPlatformCaller;
};

// A handler answers every call exactly once through the reply callback, now or later.
using MethodHandler = std::function<void(MethodCall, ReplyCallback)>;

// Which end of a channel a handler serves: the native plug-ins, or the application code running in
// the engine.
enum class ChannelSide { platform, engine };

struct ChannelTraceRecord {
    enum class Kind { call, reply };
    Kind kind = Kind::call;
    ChannelSide target = ChannelSide::platform; // for a reply: the side the call went to
    int engineId = 0;
    std::string channel;
    std::string method;
    const ChannelValue* value = nullptr;  // arguments of a call, value of a successful reply
    const ChannelError* error = nullptr;  // set for an error reply
};

// The one switchboard of the process: named method channels keyed by (engine id, channel name),
// with one handler per side. Calls and replies are delivered as queued tasks, first in first out,
// so a call never re-enters its caller synchronously and a reply always comes after the call that
// caused it. A call for which no handler is installed is answered with an error; a reply to an
// engine that has gone away is dropped. Nothing a handler or a reply callback throws leaves the hub.
class ChannelHub {
public:
    ChannelHub();
    ~ChannelHub();
    ChannelHub(const ChannelHub&) = delete;
    ChannelHub& operator=(const ChannelHub&) = delete;

    void addEngine(int engineId);
    // Drops the engine's handlers on both sides; replies still due to it are dropped.
    void removeEngine(int engineId);
    bool hasEngine(int engineId) const;

    // Installs (or, with an empty handler, removes) the handler of one side of a channel.
    void setHandler(ChannelSide side, int engineId, const std::string& channel, MethodHandler handler);
    bool hasHandler(ChannelSide side, int engineId, const std::string& channel) const;

    // Queues a call to the handler on `target` side of (engineId, channel). `reply` runs later with
    // the answer, unless the caller engine has gone by then.
    void invoke(ChannelSide target, int engineId, const std::string& channel, std::string method,
                ChannelValue arguments, ReplyCallback reply, int callerEngineId);

    // Sees every call and reply as it is delivered (tests; the debug trace uses it too).
    using Tap = std::function<void(const ChannelTraceRecord&)>;
    void setTap(Tap tap) { tap_ = std::move(tap); }

    // Error codes the hub answers with itself.
    static constexpr const char* kMissingHandler = "missingHandler";
    // The handler threw instead of answering.
    static constexpr const char* kHandlerFailed = "handlerFailed";

private:
    using Key = std::tuple<ChannelSide, int, std::string>;

    void post(std::function<void()> task);
    void deliverCall(ChannelSide target, int engineId, const std::string& channel, MethodCall call, ReplyCallback reply,
                     std::uint64_t callerIncarnation);
    void deliverReply(ChannelSide target, int engineId, const std::string& channel, const std::string& method,
                      ChannelReply reply, const ReplyCallback& callback, int callerEngineId,
                      std::uint64_t callerIncarnation);
    bool callerAlive(int callerEngineId, std::uint64_t incarnation) const;
    void trace(const ChannelTraceRecord& record) const;

    QObject context_;
    std::map<Key, MethodHandler> handlers_;
    std::map<int, std::uint64_t> engines_; // live engine id -> incarnation
    std::uint64_t nextIncarnation_ = 1;
    Tap tap_;
};

} // namespace vandrel
