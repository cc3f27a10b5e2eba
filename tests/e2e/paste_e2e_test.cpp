// Outside data pasted into the editor of the real program, under a private X server with a
// notification area: another program (xclip) offers a list of links naming a FIFO, the user pastes
// it into the editor, and the program goes on answering: the next capture by the hot key comes as
// quickly as ever.
#include "program_home.h"
#include "real_program.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"
#include "x_screen.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace vandrel::test {
namespace {

const QRect kRegion(600, 400, 300, 200);

class PasteEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.isRunning());
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(x.setRootBackground(patternImage(1920, 1080)));
    }

    void TearDown() override
    {
        for (auto& helper : helpers)
            endProcess(*helper);
        if (program)
            endProcess(*program);
    }

    QString log() { return gatherLog(program.get(), stderrText); }
    QString xdotool(const QStringList& arguments) const { return x.run("xdotool", arguments); }
    void key(const QString& keys) const { xdotool({"key", "--clearmodifiers", keys}); }

    int rows() const
    {
        try {
            SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement query(db, "SELECT COUNT(*) FROM screenshot_table");
            return query.executeStep() ? query.getColumn(0).getInt() : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }

    // The main window, shown with the keyboard.
    bool mainWindowHasTheKeyboard() const
    {
        const QString window = xdotool({"search", "--onlyvisible", "--name", "^vandrel$"}).split('\n').value(0).trimmed();
        return !window.isEmpty() && xdotool({"getwindowfocus"}).trimmed() == window;
    }

    // The hot key, a drag over the region, Enter: the region becomes a record. A program frozen by
    // what it was handed never gets there: the guards catch that.
    void captureRegion()
    {
        const int before = rows();
        key("Print");
        ASSERT_TRUE(waitFor([&] { return grabScreen(x.display(), QRect(10, 10, 1, 1)).pixel(0, 0) != patternPixel(10, 10); }))
            << "the capture screen shows\n" << log().toStdString();
        const QPoint from = kRegion.topLeft();
        const QPoint to = kRegion.bottomRight() + QPoint(1, 1);
        xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                 QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
        key("Return");
        ASSERT_TRUE(waitFor([&] { return rows() == before + 1; })) << log().toStdString();
    }

    // Another program's clipboard offer: xclip serving the file as the type until the test ends.
    void offerOnClipboard(const QString& type, const QString& file)
    {
        auto helper = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        helper->setProcessEnvironment(env);
        helper->start("xclip", {"-quiet", "-selection", "clipboard", "-t", type, "-i", file});
        ASSERT_TRUE(helper->waitForStarted(scaledMs(kPatienceMs)));
        helpers.push_back(std::move(helper));
        ASSERT_TRUE(waitFor([&] { return x.run("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"}).contains(type); }));
    }

    XvfbServer x{screenWithTray()};
    QTemporaryDir home;
    QTemporaryDir files;
    std::unique_ptr<QProcess> program;
    std::vector<std::unique_ptr<QProcess>> helpers;
    QString stderrText;
};

TEST_F(PasteEndToEnd, ALinkToAFifoPastedIntoTheEditorLeavesTheProgramAnswering)
{
    program = startRealProgram(VANDREL_PROGRAM, x, home.path(), true);
    ASSERT_EQ(program->state(), QProcess::Running);
    ASSERT_TRUE(waitFor([&] { return log().contains("AppOpen"); })) << log().toStdString();
    // A started program takes the hot key a moment after it says so.
    ASSERT_TRUE(waitFor([&] { return !grabPrint(connectTo(x.display()).get(), 0); })) << log().toStdString();
    captureRegion();
    ASSERT_TRUE(waitFor([&] { return mainWindowHasTheKeyboard(); })) << log().toStdString();

    // A FIFO nobody writes to: opening it to read waits for a writer.
    const QString fifo = QDir(files.path()).filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString list = QDir(files.path()).filePath("links.txt");
    {
        QFile links(list);
        ASSERT_TRUE(links.open(QIODevice::WriteOnly));
        links.write(QUrl::fromLocalFile(fifo).toEncoded() + "\r\n");
    }
    offerOnClipboard("text/uri-list", list);
    key("ctrl+v");
    ASSERT_TRUE(waitFor([&] { return log().contains(fifo + ": not a regular file"); })) << log().toStdString();

    captureRegion();
    EXPECT_EQ(rows(), 2);
}

} // namespace
} // namespace vandrel::test
