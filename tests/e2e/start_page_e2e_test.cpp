// The start page in the real program: the empty page the window shows, opened from the tray, before
// any record is. A rectangle drawn on it is kept as a record of its own when the page gives way (a
// capture opens, a history record is opened, the program ends): the record holds the drawing and a
// picture of the page, and what the user opened is what the window shows.
#include "editor_session.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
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

class StartPageEndToEnd : public EditorEndToEnd, public testing::WithParamInterface<Leave> {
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

INSTANTIATE_TEST_SUITE_P(Ways, StartPageEndToEnd, testing::Values(Leave::capture, Leave::historyRecord, Leave::exit),
                         [](const testing::TestParamInfo<Leave>& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

} // namespace
} // namespace vandrel::test
