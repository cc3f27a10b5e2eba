// The history's tiles of records whose preview cannot be made, as a user meets them after a restart:
// the picture of one was deleted (its drawing is kept), the other's file does not decode. Each tile
// stands still with a mark saying why, and the window, left alone, sleeps: nothing turns or ticks.
#include "editor_session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace vandrel::test {
namespace {

// The still mark's grey: the failure icon and the words under it.
constexpr QRgb kMarkGrey = 0xFF8A8A8A;

class HistoryTilesEndToEnd : public EditorEndToEnd {
protected:
    // The history's tiles (white squares on the panel) that show a mark: enough pixels of its grey,
    // which neither a spinner nor a preview has. On the screen.
    std::vector<QRect> markedTileRects(const QRect& window) const
    {
        pointerAway();
        const QImage shown = grab(window);
        std::vector<QRect> marked;
        for (const QRect& tile : patchesOf(shown, 0xFFFFFFFF, 0)) {
            if (tile.width() < 40 || tile.width() > 100 || std::abs(tile.width() - tile.height()) > 4)
                continue;
            int grey = 0;
            for (int y = tile.top(); y <= tile.bottom(); ++y)
                for (int x = tile.left(); x <= tile.right(); ++x)
                    grey += isColour(shown.pixel(x, y), QColor::fromRgb(kMarkGrey), 8);
            if (grey >= 20)
                marked.push_back(tile.translated(window.topLeft()));
        }
        return marked;
    }
    int markedTiles(const QRect& window) const { return static_cast<int>(markedTileRects(window).size()); }

    // Whether the program's window thread sleeps waiting for input with no timer due within a second
    // (the kernel's record of the system call it waits in: poll, with its timeout in milliseconds).
    // A spinner or any other animation keeps a timer of a frame's length running.
    bool sleepsWithoutTimers() const
    {
        QFile call(QString("/proc/%1/syscall").arg(program->processId()));
        if (!call.open(QIODevice::ReadOnly))
            return false;
        const QStringList fields = QString::fromLatin1(call.readAll()).split(' ', Qt::SkipEmptyParts);
        constexpr int kPoll = 7;
        if (fields.size() < 4 || fields[0].toInt() != kPoll)
            return false;
        bool ok = false;
        const auto timeout = static_cast<int>(static_cast<quint32>(fields[3].toULongLong(&ok, 16)));
        return ok && (timeout < 0 || timeout >= 1000);
    }
};

TEST_F(HistoryTilesEndToEnd, TilesWhosePreviewCannotBeMadeStandStillAndTheIdleWindowSleeps)
{
    // A first start makes the history; the records are added to it while the program is ended.
    start();
    exitThroughTheTray();
    const QString gone = QDir(files.path()).filePath("deleted.png");
    const QString broken = QDir(files.path()).filePath("broken.png");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    }
    {
        SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement insert(db, "INSERT INTO screenshot_table (created_at, file_path, data, width, height) "
                                     "VALUES (?, ?, ?, 640, 480)");
        const auto add = [&](const QString& path, const char* drawing) {
            insert.reset();
            insert.bind(1, static_cast<int64_t>(QDateTime::currentSecsSinceEpoch()));
            insert.bind(2, path.toStdString());
            if (drawing)
                insert.bind(3, drawing);
            else
                insert.bind(3);
            ASSERT_EQ(insert.exec(), 1);
        };
        add(gone, R"({"pages":[{"name":"Page","content":{"type":"frame","size":{"width":640.0,"height":480.0}}}]})");
        add(broken, nullptr);
    }

    start();
    ASSERT_FALSE(openMainWindow().rect.isEmpty()) << log().toStdString();
    // The window where it stands each time it is looked at, not where it first showed.
    int marked = 0;
    QRect window;
    ASSERT_TRUE(waitFor([&] { return (marked = markedTiles(window = shownMainWindow(x).rect)) == 2; }))
        << marked << " marked tiles in the window at " << window.x() << "," << window.y() << " "
        << window.width() << "x" << window.height() << "\n"
        << log().toStdString();
    EXPECT_TRUE(waitFor([&] { return sleepsWithoutTimers(); })) << "the window idles with a timer still running";
    EXPECT_EQ(markedTiles(shownMainWindow(x).rect), 2) << "the marks stay";
    EXPECT_EQ(rows().size(), 2u) << "both records stay in the history";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// A record's picture damaged while the program was ended (cut to 200 bytes), its preview left as it
// was: the tile says the picture is unreadable instead of showing the preview of what it was, and
// the record opened from it says so too; the record stays.
TEST_F(HistoryTilesEndToEnd, ADamagedPictureIsToldOnItsTileAndWhenOpenedThoughItsOldPreviewIsThere)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    ASSERT_TRUE(waitFor([&] { return !historyTile(window).isNull(); })) << "the history shows the record's preview";
    exitThroughTheTray();
    const QString file = rows().at(0).filePath;
    QString preview;
    {
        SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READONLY);
        preview = QString::fromStdString(db.execAndGet("SELECT thumbnail FROM screenshot_table").getString());
    }
    ASSERT_TRUE(QFile::exists(preview)) << preview.toStdString();
    // Cut in a later second than it was written in, as a damage found after a restart is.
    const qint64 written = QFileInfo(file).lastModified().toSecsSinceEpoch();
    ASSERT_TRUE(waitFor([&] { return QDateTime::currentSecsSinceEpoch() > written; }));
    ASSERT_TRUE(QFile::resize(file, 200));

    start();
    ASSERT_FALSE(openMainWindow().rect.isEmpty()) << log().toStdString();
    std::vector<QRect> marked;
    ASSERT_TRUE(waitFor([&] { return (marked = markedTileRects(window = shownMainWindow(x).rect)).size() == 1u; }))
        << marked.size() << " marked tiles\n" << log().toStdString();
    // A machine under load can take the double press as two single ones: it is pressed again.
    const QPoint tile = marked[0].center();
    const QString told = "The screenshot file " + file + " of record 1 cannot be read";
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        pointer({"mousemove", QString::number(tile.x()), QString::number(tile.y()), "click", "--repeat", "2",
                 "--delay", "100", "1"});
        opened = waitFor([&] { return log().contains(told); });
    }
    ASSERT_TRUE(opened) << log().toStdString();
    QRect close;
    ASSERT_TRUE(waitFor([&] { return !(close = dialogButton()).isEmpty(); })) << "a message shows";
    click(close.center());
    EXPECT_TRUE(waitFor([&] { return dialogButton().isEmpty(); })) << "the message closes";
    EXPECT_EQ(rows().size(), 1u) << "the record stays in the history";
}

} // namespace
} // namespace vandrel::test
