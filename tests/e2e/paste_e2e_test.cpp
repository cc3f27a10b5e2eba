// Outside data pasted into the editor of the real program, under a private X server with a
// notification area: another program (xclip) offers a list of links naming a FIFO, the user pastes
// it into the editor, and the program goes on answering: the next capture by the hot key comes as
// quickly as ever. An image that does not decode adds nothing and leaves no copy, and copies that no
// stored drawing names are removed at start.
#include "program_home.h"
#include "program_session.h"
#include "support/hostile_images.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <string>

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

    // The stored drawing of the first record; none while none is stored.
    std::optional<std::string> storedDrawing() const
    {
        try {
            SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement query(db, "SELECT data FROM screenshot_table ORDER BY id LIMIT 1");
            if (query.executeStep() && !query.getColumn(0).isNull())
                return query.getColumn(0).getString();
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }
    QStringList pastedCopies() const
    {
        return QDir(ProgramHome(home.path()).pastedCopiesFolder()).entryList(QDir::Files | QDir::Hidden);
    }

    // The hot key, a drag over the region, Enter: the region becomes a record. A program frozen by
    // what it was handed never gets there: the guards catch that.
    void captureRegion()
    {
        const int before = rows();
        key("Print");
        ASSERT_TRUE(waitFor([&] { return grabScreen(x.display(), QRect(10, 10, 1, 1)).pixel(0, 0) != patternPixel(10, 10); }))
            << "the capture screen shows\n" << log().toStdString();
        ASSERT_TRUE(waitFor([&] { return captureHasTheKeyboard(); })) << log().toStdString();
        const QPoint from = kRegion.topLeft();
        const QPoint to = kRegion.bottomRight() + QPoint(1, 1);
        xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                 QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
        key("Return");
        ASSERT_TRUE(waitFor([&] { return rows() == before + 1; })) << log().toStdString();
    }

    // The program started and a first region captured: it opens in the editor.
    void startWithACapture()
    {
        start();
        // A started program takes the hot key a moment after it says so.
        ASSERT_TRUE(waitFor([&] { return holdsTheHotKey(); })) << log().toStdString();
        captureRegion();
    }
};

TEST_F(PasteEndToEnd, ALinkToAFifoPastedIntoTheEditorLeavesTheProgramAnswering)
{
    ASSERT_NO_FATAL_FAILURE(startWithACapture());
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

// The image data another program offers declares 20000 x 20000 pixels: it is refused before
// anything is copied, and the drawing stored at the exit holds nothing of it.
TEST_F(PasteEndToEnd, PastedImageDataThatIsRefusedAddsNothingAndLeavesNoCopy)
{
    ASSERT_NO_FATAL_FAILURE(startWithACapture());
    ASSERT_TRUE(waitFor([&] { return mainWindowHasTheKeyboard(); })) << log().toStdString();

    const QString huge = QDir(files.path()).filePath("huge.png");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngDeclaring(QSize(20000, 20000)));
    }
    offerOnClipboard("image/png", huge);
    key("ctrl+v");
    // Said where it is refused: at the paste now, and before, by the image of a copy made already.
    ASSERT_TRUE(waitFor([&] { return log().contains("declares 20000x20000"); })) << log().toStdString();
    EXPECT_TRUE(pastedCopies().isEmpty()) << pastedCopies().join(' ').toStdString();

    exitThroughTheTray();
    EXPECT_EQ(program->exitCode(), 0);
    const std::optional<std::string> drawing = storedDrawing();
    EXPECT_TRUE(!drawing || drawing->find("/temp/") == std::string::npos) << *drawing;
}

// A copy the stored drawing names stays, an unnamed copy two days old goes at the next start, a
// young one stays (a drawing open now may name it).
TEST_F(PasteEndToEnd, CopiesNoStoredDrawingNamesAreRemovedAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(startWithACapture());
    exitThroughTheTray();

    const QDir copies(ProgramHome(home.path()).pastedCopiesFolder());
    ASSERT_TRUE(QDir().mkpath(copies.path()));
    const auto copy = [&](int ageDays) {
        const QString path = copies.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an image");
        file.flush();
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime));
        return path;
    };
    const QString named = copy(2);
    const QString unnamed = copy(2);
    const QString young = copy(0);
    {
        SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement update(db, "UPDATE screenshot_table SET data = ?");
        update.bind(1, R"({"image":")" + named.toStdString() + R"("})");
        ASSERT_EQ(update.exec(), 1);
    }

    start();
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(unnamed); })) << log().toStdString();
    EXPECT_TRUE(QFile::exists(named));
    EXPECT_TRUE(QFile::exists(young));
}

} // namespace
} // namespace vandrel::test
