/*
 * Checks how ChannelHub carries calls and replies between callers and handlers registered by side,
 * engine id and channel name. Each test adds an engine before invoking, and deliveries can be
 * observed only after settle() has let the queue run. Callbacks record what reaches them in locals
 * of the test, so order, dropped replies and handler failures can be read off afterwards.
 */
#include "platform/channel_hub.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel::test {
namespace {

TEST(ChannelHub, CallsAndRepliesArriveQueuedInOrder)
{
    ChannelHub hub;
    hub.addEngine(0);
    std::vector<std::string> seen;
    hub.setHandler(ChannelSide::platform, 0, "c", [&](MethodCall call, ReplyCallback reply) {
        seen.push_back("call " + call.method + " from " + std::to_string(call.callerEngineId));
        reply(ChannelReply::success(call.method));
        reply(ChannelReply::success("twice")); // a second answer is ignored
    });
    for (const char* method : {"a", "b", "c"}) {
        hub.invoke(ChannelSide::platform, 0, "c", method, nullptr,
                   [&](ChannelReply reply) { seen.push_back("reply " + reply.value().get<std::string>()); }, 0);
    }
    EXPECT_TRUE(seen.empty()) << "nothing is delivered synchronously";
    settle();
    // Replies are queued too, not run inside the handler: the three calls were already waiting, so
    // they all come before the first reply. With direct delivery "reply a" would stand second.
    EXPECT_EQ(seen, (std::vector<std::string>{"call a from 0", "call b from 0", "call c from 0", "reply a", "reply b",
                                              "reply c"}));
}

TEST(ChannelHub, MissingHandlerIsAnErrorAndDeadCallersHearNothing)
{
    ChannelHub hub;
    hub.addEngine(1);
    ChannelReply answer;
    bool answered = false;
    hub.invoke(ChannelSide::engine, 1, "nobody", "m", nullptr, [&](ChannelReply reply) {
        answered = true;
        answer = reply;
    }, kPlatformCaller);
    settle();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answer.error().code, ChannelHub::kMissingHandler);

    // A reply due to an engine that went away (and came back under the same id) is dropped.
    hub.setHandler(ChannelSide::platform, 1, "c", [](MethodCall, ReplyCallback reply) { reply(ChannelReply::success()); });
    bool late = false;
    hub.invoke(ChannelSide::platform, 1, "c", "m", nullptr, [&](ChannelReply) { late = true; }, 1);
    // Both steps run before settle(), while the call is still queued. Id 1 exists again by the
    // time anything is delivered, so a check of the id alone would let the reply through.
    hub.removeEngine(1);
    hub.addEngine(1);
    settle();
    EXPECT_FALSE(late);
    EXPECT_FALSE(hub.hasHandler(ChannelSide::platform, 1, "c")) << "an engine's handlers go with it";
}

// A handler or reply callback that throws must not take the event loop (and the program) with it.
TEST(ChannelHub, ThrowingHandlersAndCallbacksStayInsideTheHub)
{
    ChannelHub hub;
    hub.addEngine(0);
    hub.setHandler(ChannelSide::platform, 0, "c", [](MethodCall call, ReplyCallback reply) {
        if (call.method == "answerThenThrow")
            reply(ChannelReply::success("first"));
        (void)call.arguments.at("missing").get<bool>(); // throws a JSON error
    });
    std::vector<ChannelReply> replies;
    for (const char* method : {"throw", "answerThenThrow"})
        hub.invoke(ChannelSide::platform, 0, "c", method, ChannelValue::object(),
                   [&](ChannelReply reply) { replies.push_back(reply); }, 0);
    // The handler throws here as well, so the callback is given an error reply and then throws
    // itself. It adds nothing to replies, which is why three calls leave two entries.
    hub.invoke(ChannelSide::platform, 0, "c", "throw", ChannelValue::object(),
               [](ChannelReply) { throw std::runtime_error("callback failed"); }, 0);
    settle();
    ASSERT_EQ(replies.size(), 2u);
    ASSERT_TRUE(replies[0].isError());
    EXPECT_EQ(replies[0].error().code, ChannelHub::kHandlerFailed);
    ASSERT_FALSE(replies[1].isError()) << "an answer given before the throw stands";
    EXPECT_EQ(replies[1].value(), "first");
}

} // namespace
} // namespace vandrel::test
