// Outside data pasted into the editor of the real program, under a private X server with a
// notification area: another program (xclip) offers a list of links naming a FIFO, the user pastes
// it into the editor, and the program goes on answering: the next capture by the hot key comes as
// quickly as ever.
#include "program_home.h"
#include "program_session.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/stat.h>

namespace vandrel::test {
namespace {

const QRect kRegion(600, 400, 300, 200);

class PasteEndToEnd : public ProgramSession {
protected:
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
};

TEST_F(PasteEndToEnd, ALinkToAFifoPastedIntoTheEditorLeavesTheProgramAnswering)
{
    start();
    // A started program takes the hot key a moment after it says so.
    ASSERT_TRUE(waitFor([&] { return holdsTheHotKey(); })) << log().toStdString();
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
