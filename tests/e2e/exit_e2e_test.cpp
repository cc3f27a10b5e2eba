// The end of the program while the disk of the history is full, a rectangle drawn on the open record
// and not yet stored: Exit in the tray menu leaves the program open and asks whether to keep it open
// or to quit without the drawing; kept open, a later Exit with room on the disk stores it and ends.
// The end of the session, which nobody can answer, ends the program and says on standard error
// that the drawing is lost. The history lies on a small disk of its own: a tmpfs that the test
// mounts over the documents folder for as long as it runs.
#include "editor_session.h"
#include "small_disk.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

namespace vandrel::test {
namespace {

// How the program is asked to end once the disk is full, and what the user answers.
enum class Ending {
    // Exit, "Keep it open"; then room is made on the disk and Exit is chosen again.
    keepItOpen,
    // Exit, "Quit without it".
    quitWithoutIt,
    // The desktop session ends (SIGTERM).
    sessionEnds,
};

void PrintTo(Ending ending, std::ostream* os)
{
    static const char* const names[] = {"KeepItOpen", "QuitWithoutIt", "SessionEnds"};
    *os << names[static_cast<int>(ending)];
}

class ExitOnAFullDisk : public EditorEndToEnd, public testing::WithParamInterface<Ending> {
protected:
    void SetUp() override
    {
        EditorEndToEnd::SetUp();
        if (HasFatalFailure())
            return;
        // An 8 MiB disk over the documents folder (the history wants 4 MiB free to open).
        if (!disk.mount(QFileInfo(ProgramHome(home.path()).databasePath()).absolutePath()))
            SmallDisk::cannotMount("the documents folder");
    }

    void TearDown() override
    {
        EditorEndToEnd::TearDown();
        disk.unmount();
    }

    void fillTheDisk() { disk.fill(); }
    void makeRoom() { disk.makeRoom(); }

    SmallDisk disk;
};

TEST_P(ExitOnAFullDisk, TheDrawingIsNotLostUnasked)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    ASSERT_NO_FATAL_FAILURE(drawRectangle(window, page));
    ASSERT_EQ(storedRectangles(), 0) << "the timer stores it a minute on";
    ASSERT_NO_FATAL_FAILURE(fillTheDisk());

    if (GetParam() == Ending::sessionEnds) {
        program->terminate();
        ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs))) << log().toStdString();
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        const QStringList told = toldOnStandardError();
        ASSERT_EQ(told.size(), 1) << log().toStdString();
        EXPECT_TRUE(told[0].startsWith("vandrel: The drawing on the open screenshot could not be stored and is lost: "))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("disk is full")) << told[0].toStdString();
        ASSERT_NO_FATAL_FAILURE(makeRoom());
        EXPECT_EQ(storedRectangles(), 0);
        return;
    }

    ASSERT_NO_FATAL_FAILURE(chooseExitInTheTray());
    // The question's filled button is "Keep it open".
    QRect keep;
    ASSERT_TRUE(waitFor([&] { return program->state() != QProcess::Running || !(keep = dialogButton()).isEmpty(); }));
    ASSERT_EQ(program->state(), QProcess::Running) << "Exit ended the program: " << log().toStdString();
    ASSERT_FALSE(keep.isEmpty()) << "no question shows";
    EXPECT_FALSE(trayIconWindow(x).isEmpty()) << "the icon stays while the program asks";

    if (GetParam() == Ending::keepItOpen) {
        click(keep.center());
        ASSERT_TRUE(waitFor([&] { return log().contains("The program stays open"); })) << log().toStdString();
        EXPECT_TRUE(waitFor([&] { return dialogButton().isEmpty(); })) << "the question closes";
        EXPECT_EQ(program->state(), QProcess::Running);
        EXPECT_FALSE(trayIconWindow(x).isEmpty());
        ASSERT_NO_FATAL_FAILURE(makeRoom());
        ASSERT_NO_FATAL_FAILURE(exitThroughTheTray());
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        EXPECT_EQ(storedRectangles(), 1) << storedDrawing().toStdString();
        return;
    }

    // "Quit without it" is the outlined button left of the filled one.
    click(QPoint(keep.left() - 24, keep.center().y()));
    ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs))) << log().toStdString();
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(log().contains("The program ends without the drawing")) << log().toStdString();
    ASSERT_NO_FATAL_FAILURE(makeRoom());
    EXPECT_EQ(storedRectangles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, ExitOnAFullDisk,
                         testing::Values(Ending::keepItOpen, Ending::quitWithoutIt, Ending::sessionEnds),
                         [](const testing::TestParamInfo<Ending>& info) { return testing::PrintToString(info.param); });

} // namespace
} // namespace vandrel::test
