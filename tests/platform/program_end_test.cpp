// The ends of the program that come from outside: a termination signal runs the orderly end from
// the event loop (never inside the signal handler) and gives the signals their default action
// back, so that a second one ends the process at once; without a live handler, or when the orderly
// end takes too long, the event loop ends with status 0; the loss of the display runs the last
// chance and ends the process with the status its handlers give (0 unless a start had failed).
#include "platform/program_end.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace vandrel {
namespace {

struct EndSignal {
    int number;
    const char* name;
};

class ProgramEndSignal : public testing::TestWithParam<EndSignal> {};

bool hasDefaultAction(int signal)
{
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

TEST_P(ProgramEndSignal, RunsTheOrderlyEndFromTheEventLoopAndLeavesTheNextToTheDefaultAction)
{
    ProgramEnd end;
    ASSERT_TRUE(end.watchSignals());
    auto owner = std::make_shared<int>(0);
    std::string reason;
    end.setHandlers(owner, {[&](const std::string& why) { reason = why; }, {}});

    std::raise(GetParam().number);
    EXPECT_EQ(reason, "") << "nothing runs inside the signal handler";
    ASSERT_TRUE(test::waitFor([&] { return !reason.empty(); }));
    EXPECT_EQ(reason, GetParam().name);
    EXPECT_TRUE(end.isEnding());
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        EXPECT_TRUE(hasDefaultAction(signal)) << signal;
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramEndSignal,
                         testing::Values(EndSignal{SIGTERM, "SIGTERM"}, EndSignal{SIGHUP, "SIGHUP"},
                                         EndSignal{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramEnd, ASecondSignalEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            ProgramEnd end;
            const auto owner = std::make_shared<int>(0);
            end.setHandlers(owner, {[](const std::string&) {}, {}});
            if (!end.watchSignals())
                std::_Exit(3);
            std::raise(SIGTERM);
            std::raise(SIGINT);
            std::_Exit(4);
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(ProgramEnd, AProcessStartedIgnoringASignalKeepsIgnoringIt)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
    {
        ProgramEnd end;
        ASSERT_TRUE(end.watchSignals());
        struct sigaction current {};
        ASSERT_EQ(sigaction(SIGHUP, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_IGN);
    }
    sigaction(SIGHUP, &before, nullptr);
}

// The event loop the orderly end is expected to leave.
struct LeftLoop {
    const char* name;
    // Whether a window registers an orderly end (which here never ends anything), and stays.
    bool registers;
    bool ownerLives;
};

class ProgramEndWithoutAnEnd : public testing::TestWithParam<LeftLoop> {};

TEST_P(ProgramEndWithoutAnEnd, LeavesTheEventLoopWithStatusZero)
{
    ProgramEnd end;
    ASSERT_TRUE(end.watchSignals());
    auto owner = std::make_shared<int>(0);
    int orderly = 0;
    if (GetParam().registers)
        end.setHandlers(owner, {[&](const std::string&) { ++orderly; }, {}});
    if (!GetParam().ownerLives)
        owner.reset();
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(orderly, GetParam().registers && GetParam().ownerLives ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramEndWithoutAnEnd,
                         testing::Values(LeftLoop{"NobodyRegistered", false, false},
                                         LeftLoop{"TheWindowIsGone", true, false},
                                         LeftLoop{"TheOrderlyEndOutlastsTheDeadline", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The loss of the display runs the last chance and ends the process: with success for a program
// that had started, and with its failure for a start that had failed already (its message still on
// the screen).
struct LostDisplay {
    const char* name;
    std::optional<int> status; // what the handlers give; none: left as it is
    int exitCode;
};

class ProgramEndLostDisplay : public testing::TestWithParam<LostDisplay> {};

TEST_P(ProgramEndLostDisplay, RunsTheLastChanceAndEndsWithTheHandlersStatus)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const LostDisplay& param = GetParam();
    EXPECT_EXIT(
        {
            ProgramEnd end;
            bool lost = false;
            end.watchDisplay([&] { return lost; });
            const auto owner = std::make_shared<int>(0);
            IProgramEnd::Handlers handlers;
            handlers.lastChance = [&] { std::fputs(lost ? "last chance\n" : "too early\n", stderr); };
            if (param.status)
                handlers.lostDisplayStatus = *param.status;
            end.setHandlers(owner, std::move(handlers));
            qWarning("a message while the display is there");
            lost = true;
            qWarning("The X11 connection broke (error 1). Did the X11 server die?");
            std::_Exit(3);
        },
        testing::ExitedWithCode(param.exitCode), "last chance");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramEndLostDisplay,
                         testing::Values(LostDisplay{"AStartedProgram", std::nullopt, 0},
                                         LostDisplay{"AFailedStart", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vandrel
