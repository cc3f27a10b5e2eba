// The history's tiles of records whose preview cannot be made, as a user meets them after a restart:
// the picture of one was deleted (its drawing is kept), the other's file does not decode. Each tile
// stands still with a mark saying why, and the window, left alone, sleeps: nothing turns or ticks.
#include "editor_session.h"

#include <QDateTime>
#include <QFile>
#include <QDir>

namespace vandrel::test {
namespace {

// The still mark's grey: the failure icon and the words under it.
constexpr QRgb kMarkGrey = 0xFF8A8A8A;

class HistoryTilesEndToEnd : public EditorEndToEnd {
protected:
    // The history's tiles (white squares on the panel) that show a mark: enough pixels of its grey,
    // which neither a spinner nor a preview has.
    int markedTiles(const QRect& window) const
    {
        pointerAway();
        const QImage shown = grab(window);
        int marked = 0;
        for (const QRect& tile : patchesOf(shown, 0xFFFFFFFF, 0)) {
            if (tile.width() < 40 || tile.width() > 100 || std::abs(tile.width() - tile.height()) > 4)
                continue;
            int grey = 0;
            for (int y = tile.top(); y <= tile.bottom(); ++y)
                for (int x = tile.left(); x <= tile.right(); ++x)
                    grey += isColour(shown.pixel(x, y), QColor::fromRgb(kMarkGrey), 8);
            marked += grey >= 20;
        }
        return marked;
    }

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

} // namespace
} // namespace vandrel::test
