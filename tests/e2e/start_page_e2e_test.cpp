// The start page in the real program: the empty page the window shows, opened from the tray, before
// any record is. A rectangle drawn on it is kept as a record of its own when the page gives way (a
// capture opens, a history record is opened, the program ends): the record holds the drawing and a
// picture of the page, and what the user opened is what the window shows.
#include "editor_session.h"
#include "small_disk.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <vector>

namespace vandrel::test {
namespace {

enum class Leave {
    // The hot key, a region, Enter: the capture opens.
    capture,
    // A double press on a record's tile in the history.
    historyRecord,
    // Exit in the tray menu.
    exit,
};

void PrintTo(Leave leave, std::ostream* os)
{
    static const char* const names[] = {"Capture", "HistoryRecord", "Exit"};
    *os << names[static_cast<int>(leave)];
}

class StartPageStory : public EditorEndToEnd {
protected:
    // The window brought up from the tray shows the start page (no record open); a rectangle is
    // drawn in its middle, where the page lies.
    void drawOnTheStartPage(QRect& window)
    {
        ASSERT_FALSE(openMainWindow().rect.isEmpty()) << log().toStdString();
        ASSERT_TRUE(waitFor([&] {
            giveMainWindowTheKeyboard();
            return !(window = mainWindow()).isEmpty();
        })) << log().toStdString();
        ASSERT_FALSE(showsRegion(pageOnScreen(window))) << "no record shows";
        ASSERT_NO_FATAL_FAILURE(drawRectangle(window, QRect(window.center() - QPoint(100, 80), QSize(200, 160))));
    }

    // The record's tile in the history pressed twice until the record shows.
    void openFromTheHistory(const QRect& window)
    {
        QPoint tile;
        ASSERT_TRUE(waitFor([&] { return !(tile = historyTile(window)).isNull(); })) << "the history shows the record";
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            pointer({"mousemove", QString::number(tile.x()), QString::number(tile.y()), "click", "--repeat", "2",
                     "--delay", "100", "1"});
            opened = waitFor([&] { return showsRegion(pageOnScreen(window)); });
        }
        ASSERT_TRUE(opened) << log().toStdString();
    }

    // The opaque pixels of a picture: what is drawn on the see-through page.
    static int inkIn(const QImage& picture)
    {
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ink += qAlpha(picture.pixel(x, y)) > 200;
        return ink;
    }

    // The mean column of the pixels `ink` picks: where what is drawn lies across the picture.
    template <class Ink>
    static double inkColumn(const QImage& picture, Ink ink)
    {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (ink(picture.pixel(x, y))) {
                    sum += x;
                    ++count;
                }
        return count == 0 ? -1 : sum / count / picture.width();
    }
    // On the page's picture, what is opaque; on its preview (a JPEG, laid on white), what is dark.
    static double pictureInkColumn(const QImage& picture)
    {
        return inkColumn(picture, [](QRgb pixel) { return qAlpha(pixel) > 200; });
    }
    static double previewInkColumn(const QImage& preview)
    {
        return inkColumn(preview, [](QRgb pixel) { return qGray(pixel) < 128; });
    }

    // The preview file the history shows for the record of the picture; empty while it has none.
    QString previewOf(const QString& picture) const
    {
        try {
            SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement query(db, "SELECT thumbnail FROM screenshot_table WHERE file_path = ?");
            query.bind(1, picture.toStdString());
            if (query.executeStep() && !query.getColumn(0).isNull())
                return QString::fromStdString(query.getColumn(0).getString());
        } catch (const std::exception&) {
        }
        return {};
    }

    static int rectanglesIn(const std::string& drawing)
    {
        const QJsonArray children = QJsonDocument::fromJson(QByteArray::fromStdString(drawing))
                                        .object()["pages"].toArray()
                                        .at(0).toObject()["content"].toObject()["children"].toArray();
        return static_cast<int>(std::count_if(children.begin(), children.end(), [](const QJsonValue& child) {
            return child.toObject()["type"].toString() == "rectangleShape";
        }));
    }
};

class StartPageEndToEnd : public StartPageStory, public testing::WithParamInterface<Leave> {};

TEST_P(StartPageEndToEnd, ARectangleDrawnOnItIsKeptAsARecordOfItsOwn)
{
    start();
    if (GetParam() == Leave::historyRecord) {
        // A record in the history, and the program started again: the window opens on the start page.
        ASSERT_NO_FATAL_FAILURE(captureRegion());
        ASSERT_NO_FATAL_FAILURE(exitThroughTheTray());
        start();
    }
    QRect window;
    ASSERT_NO_FATAL_FAILURE(drawOnTheStartPage(window));
    const std::size_t before = rows().size();

    switch (GetParam()) {
    case Leave::capture:
        ASSERT_NO_FATAL_FAILURE(captureRegion());
        ASSERT_TRUE(waitFor([&] { return !(window = mainWindow()).isEmpty(); })) << log().toStdString();
        EXPECT_TRUE(waitFor([&] { return showsRegion(pageOnScreen(window)); })) << "the capture opens";
        break;
    case Leave::historyRecord:
        ASSERT_NO_FATAL_FAILURE(openFromTheHistory(window));
        break;
    case Leave::exit:
        ASSERT_NO_FATAL_FAILURE(exitThroughTheTray());
        break;
    }

    const std::size_t added = GetParam() == Leave::capture ? 2 : 1;
    ASSERT_TRUE(waitFor([&] { return rows().size() == before + added; })) << log().toStdString();
    const std::vector<Row> found = rows();
    const auto kept = std::find_if(found.begin(), found.end(), [](const Row& row) { return row.width == 800; });
    ASSERT_NE(kept, found.end()) << "a record of the page's size";
    EXPECT_EQ(kept->height, 600);
    ASSERT_TRUE(kept->data) << "it holds the drawing";
    EXPECT_EQ(rectanglesIn(*kept->data), 1) << *kept->data;
    const QImage picture(kept->filePath);
    ASSERT_EQ(picture.size(), QSize(800, 600)) << kept->filePath.toStdString();
    EXPECT_GT(inkIn(picture), 1000) << "its picture shows the rectangle";
    for (const Row& row : found) {
        if (row.width != 800) {
            EXPECT_EQ(QSize(row.width, row.height), kRegion.size()) << "the capture's own record";
        }
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// The start page while the data folder, where its picture goes, is full; the folder lies on a small
// disk of its own, a tmpfs that the test mounts over it for as long as it runs.
class StartPageOnAFullDataFolder : public StartPageStory {
protected:
    void SetUp() override
    {
        StartPageStory::SetUp();
        if (HasFatalFailure())
            return;
        if (!disk.mount(ProgramHome(home.path()).dataFolder()))
            SmallDisk::cannotMount("the data folder");
    }

    void TearDown() override
    {
        StartPageStory::TearDown();
        disk.unmount();
    }

    SmallDisk disk;
};

// Exit cannot keep the rectangle drawn on the start page: the program asks and, kept open with room
// made on the disk, keeps it by the minute's store, as it stores a record's drawing, without waiting
// for the page to be left. The page is then that record: the rectangle moved and the page left, the
// record holds it where it was moved, and its picture and its preview in the history show it there.
TEST_F(StartPageOnAFullDataFolder, AFailedKeepIsTriedAgainByTheMinutesStoreAndThePageIsThenItsRecord)
{
    start();
    QRect window;
    ASSERT_NO_FATAL_FAILURE(drawOnTheStartPage(window));
    ASSERT_NO_FATAL_FAILURE(disk.fill());
    ASSERT_NO_FATAL_FAILURE(chooseExitInTheTray());
    QRect keep;
    ASSERT_TRUE(waitFor([&] { return program->state() != QProcess::Running || !(keep = dialogButton()).isEmpty(); }));
    ASSERT_EQ(program->state(), QProcess::Running) << "Exit ended the program: " << log().toStdString();
    ASSERT_FALSE(keep.isEmpty()) << "no question shows";
    click(keep.center());
    ASSERT_TRUE(waitFor([&] { return log().contains("The program stays open"); })) << log().toStdString();
    ASSERT_TRUE(waitFor([&] { return dialogButton().isEmpty(); })) << "the question closes";
    ASSERT_NO_FATAL_FAILURE(disk.makeRoom());
    ASSERT_TRUE(rows().empty());

    // The minute's store comes a minute after the editor started, and every minute on.
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1u; }, scaledMs(150'000))) << log().toStdString();
    const Row kept = rows()[0];
    EXPECT_EQ(QSize(kept.width, kept.height), QSize(800, 600));
    ASSERT_TRUE(kept.data) << "it holds the drawing";
    EXPECT_EQ(rectanglesIn(*kept.data), 1) << *kept.data;
    const double drawnAt = pictureInkColumn(QImage(kept.filePath));
    EXPECT_NEAR(drawnAt, 0.5, 0.05) << "its picture shows the rectangle in the middle";

    // The (filled) rectangle dragged to the left of the page, and the page left for a capture.
    giveMainWindowTheKeyboard();
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return !toolButton(window, 0).isNull(); })) << "Escape returns to selecting";
    drag(window.center(), window.center() - QPoint(120, 0));
    ASSERT_NO_FATAL_FAILURE(captureRegion());
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2u; })) << log().toStdString();
    Row moved;
    ASSERT_TRUE(waitFor([&] {
        moved = rows()[0];
        return moved.data != kept.data;
    })) << "the record takes the rectangle where it was moved: " << log().toStdString();
    EXPECT_EQ(moved.filePath, kept.filePath);
    EXPECT_EQ(rectanglesIn(*moved.data), 1) << *moved.data;
    double pictureAt = -1;
    EXPECT_TRUE(waitFor([&] { return (pictureAt = pictureInkColumn(QImage(kept.filePath))) < drawnAt - 0.05; }))
        << "its picture shows the rectangle where it was moved: " << pictureAt << " against " << drawnAt;
    double previewAt = -1;
    EXPECT_TRUE(waitFor([&] {
        const QString preview = previewOf(kept.filePath);
        return !preview.isEmpty() && (previewAt = previewInkColumn(QImage(preview))) >= 0 && previewAt < drawnAt - 0.05;
    })) << "its preview too: " << previewAt << " against " << drawnAt;
    EXPECT_EQ(rows().size(), 2u) << "the page was kept once";
    const QStringList errors = errorLines();
    EXPECT_TRUE(std::all_of(errors.begin(), errors.end(),
                            [](const QString& line) { return line.contains("could not be kept"); }))
        << "nothing failed but the keep on the full disk: " << errors.join('\n').toStdString();
}

// The session ends (SIGTERM) while the rectangle drawn on the start page cannot be kept: nobody can
// be asked, and the program says on standard error what is lost, in words for a drawing that no
// screenshot holds.
TEST_F(StartPageOnAFullDataFolder, TheSessionsEndSaysTheDrawingMadeWithNoScreenshotOpenIsLost)
{
    start();
    QRect window;
    ASSERT_NO_FATAL_FAILURE(drawOnTheStartPage(window));
    ASSERT_NO_FATAL_FAILURE(disk.fill());
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(scaledMs(kPatienceMs))) << log().toStdString();
    EXPECT_EQ(program->exitCode(), 0);
    const QStringList told = toldOnStandardError();
    ASSERT_EQ(told.size(), 1) << log().toStdString();
    EXPECT_TRUE(told[0].startsWith("vandrel: The drawing made while no screenshot was open could not be kept and is lost: "))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("No space left on device")) << told[0].toStdString();
    EXPECT_TRUE(rows().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, StartPageEndToEnd, testing::Values(Leave::capture, Leave::historyRecord, Leave::exit),
                         [](const testing::TestParamInfo<Leave>& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

} // namespace
} // namespace vandrel::test
