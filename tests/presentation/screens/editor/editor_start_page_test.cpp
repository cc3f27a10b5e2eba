// The start page: the empty page the editor shows before any record is opened. What is drawn on it
// is kept as a record of its own when the page gives way (a capture or a history record opens, the
// program ends), never dropped; a page left as new keeps nothing.
#include "draw/drawable_test_support.h"
#include "draw/drawables/group_drawable.h"
#include "presentation/screens/editor/editor_screen_fixture.h"
#include "support/await_task.h"
#include "domain/app/app_environment.h"
#include "support/logged_by.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <functional>
#include <stdexcept>
#include <string>

namespace vandrel::test {
namespace {

const QColor kDrawn(0, 0, 220);

// The kinds of what a document text's first page holds.
QStringList kindsIn(const std::string& document)
{
    const QJsonArray children = QJsonDocument::fromJson(QByteArray::fromStdString(document))
                                    .object()["pages"].toArray()
                                    .at(0).toObject()["content"].toObject()["children"].toArray();
    QStringList kinds;
    for (const QJsonValue& child : children)
        kinds.push_back(child.toObject()["type"].toString());
    return kinds;
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

class EditorStartPageTest : public EditorScreenTest {
protected:
    // A filled rectangle drawn on the page as one step, as the rectangle tool does.
    void drawOnThePage()
    {
        draw().addDrawable(rectangle(200, 100, Pt(300, 250), Color::fromQColor(kDrawn)));
        draw().commitStep();
        settle();
    }
};

// The ways the start page gives way: a new capture opens, a history record is opened, the program
// ends.
struct Leave {
    const char* how;
    // Whether a record is on the canvas afterwards.
    bool opensARecord;
    std::function<void()> leave;
};

TEST_F(EditorStartPageTest, ItsDrawingBecomesARecordOfItsOwnWhicheverWayThePageIsLeft)
{
    const Leave ways[] = {
        {"a capture opens", true, [this] { fake->lastScreenshot.setValue(record(5, 300, 200)); }},
        {"a history record is opened", true, [this] { presenter().onHistoryItemPressed(record(6, 300, 200)); }},
        {"the program ends", false, [this] { (void)fake->openWork(); }},
    };
    for (const Leave& way : ways) {
        SCOPED_TRACE(way.how);
        fake = std::make_shared<FakeEditorInteractor>();
        open();
        const QDateTime before = QDateTime::currentDateTime();
        drawOnThePage();
        const QDateTime drawn = QDateTime::currentDateTime();
        way.leave();
        settle();

        ASSERT_EQ(fake->keeps.size(), 1u);
        const FakeEditorInteractor::Keep& kept = fake->keeps[0];
        EXPECT_EQ(kindsIn(kept.drawing), QStringList{"rectangleShape"});
        EXPECT_EQ(kept.picture.size(), QSize(800, 600)) << "the page at its size";
        EXPECT_EQ(pixelsOf(kept.picture, kDrawn), 200 * 100) << "the picture shows what was drawn";
        EXPECT_GE(kept.changedAt, before);
        EXPECT_LE(kept.changedAt, drawn) << "dated by the drawing's last step, before the page was left";
        EXPECT_TRUE(fake->saves.empty()) << "no record held the page";
        if (way.opensARecord) {
            EXPECT_EQ(root().size(), QSizeF(300, 200)) << "the record opens all the same";
            EXPECT_TRUE(root().childrenObs().peek().empty());
        }
        fake->keep(0, 9);
        settle();
        EXPECT_EQ(findNamed<QLabel>(harness->window(), "editorSaveError"), nullptr);
    }
}

TEST_F(EditorStartPageTest, APageAsNewOrDrawnOnAndUndoneKeepsNothing)
{
    const std::function<void()> pages[] = {
        [] {},
        [this] {
            drawOnThePage();
            draw().undo();
            settle();
        },
    };
    for (const auto& page : pages) {
        fake = std::make_shared<FakeEditorInteractor>();
        open();
        page();
        EXPECT_TRUE(awaitTask(fake->openWork()).isSuccess());
        presenter().onHistoryItemPressed(record(1, 300, 200));
        settle();
        EXPECT_TRUE(fake->keeps.empty());
    }
    // A record's drawing is saved into the record, as before.
    addRectangle();
    presenter().onHistoryItemPressed(record(2, 300, 200));
    EXPECT_TRUE(fake->keeps.empty());
    EXPECT_EQ(fake->saves.size(), 1u);
}

// The program's end waits for the keep and hears how it went: a failure says why and is shown, the
// page stays, and the next end tries again. A page being kept is kept once however often it is left.
TEST_F(EditorStartPageTest, TheProgramsEndWaitsForTheKeepAndAFailedOneIsShownAndTriedAgain)
{
    drawOnThePage();
    QCoro::Task<Result<Unit>> first = fake->openWork();
    QCoro::Task<Result<Unit>> again = fake->openWork();
    ASSERT_EQ(fake->keeps.size(), 1u) << "one keep for the page under way";
    std::string log = loggedBy([&] {
        fake->keeps[0].done->complete(
            Result<ScreenshotItemPtr>::error(std::make_exception_ptr(std::runtime_error("disk full"))));
        const Result<Unit> stored = awaitTask(std::move(first));
        ASSERT_TRUE(stored.isError());
        EXPECT_NE(describeException(stored.errorCase().error()).find("disk full"), std::string::npos);
        EXPECT_TRUE(awaitTask(std::move(again)).isError());
        settle();
    });
    const std::size_t said = log.find("The drawing of the start page could not be kept: ");
    ASSERT_NE(said, std::string::npos) << log;
    EXPECT_NE(log.substr(said, log.find('\n', said) - said).find("disk full"), std::string::npos) << log;
    auto* line = findNamed<QLabel>(harness->window(), "editorSaveError");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->toolTip().contains("disk full"));
    EXPECT_EQ(kindsIn(*draw().placeholderWork()), QStringList{"rectangleShape"}) << "the page stays";

    QCoro::Task<Result<Unit>> retried = fake->openWork();
    ASSERT_EQ(fake->keeps.size(), 2u);
    fake->keep(1, 9);
    EXPECT_TRUE(awaitTask(std::move(retried)).isSuccess());
    EXPECT_TRUE(awaitTask(fake->openWork()).isSuccess());
    EXPECT_EQ(fake->keeps.size(), 2u) << "a kept page is not kept twice";
    settle();
    EXPECT_EQ(findNamed<QLabel>(harness->window(), "editorSaveError"), nullptr);
}

// A keep still under way when a record has taken the page's place is waited for by the program's
// end, which then stores the record's drawing.
TEST_F(EditorStartPageTest, TheProgramsEndRightAfterACaptureWaitsForTheKeepOfThePageLeft)
{
    drawOnThePage();
    fake->lastScreenshot.setValue(record(5, 300, 200));
    settle();
    ASSERT_EQ(fake->keeps.size(), 1u);
    QCoro::Task<Result<Unit>> storing = fake->openWork();
    ASSERT_EQ(fake->saves.size(), 1u);
    EXPECT_EQ(fake->saves[0].item->id(), 5);
    fake->saves[0].reply.complete(true);
    settle();
    EXPECT_FALSE(storing.isReady()) << "the keep is still under way";
    fake->keep(0, 9);
    EXPECT_TRUE(awaitTask(std::move(storing)).isSuccess());
    EXPECT_EQ(fake->keeps.size(), 1u);
}

// The minute's store keeps the page as it keeps a record's drawing, without waiting for the page to
// be left; from then on the page is that record: what is drawn next is stored into it, with its
// picture painted again, and nothing is kept twice.
TEST_F(EditorStartPageTest, TheMinutesStoreKeepsThePageWhichIsThenItsRecord)
{
    drawOnThePage();
    presenter().onSaveTimer();
    ASSERT_EQ(fake->keeps.size(), 1u);
    EXPECT_EQ(kindsIn(fake->keeps[0].drawing), QStringList{"rectangleShape"});
    const ScreenshotItemPtr kept = fake->keep(0, 9);
    settle();
    EXPECT_EQ(state().currentScreenshot.peek(), kept) << "the page is the record";
    EXPECT_EQ(root().childrenObs().peek().size(), 1u) << "as it was drawn";
    EXPECT_TRUE(draw().canUndoObs().peek()) << "with its steps";
    presenter().onSaveTimer();
    EXPECT_TRUE(fake->saves.empty()) << "the record holds it as it is";
    EXPECT_TRUE(fake->pictures.empty());

    draw().addDrawable(rectangle(40, 40, Pt(700, 500), Color::fromQColor(kDrawn)));
    draw().commitStep();
    settle();
    presenter().onSaveTimer();
    ASSERT_EQ(fake->saves.size(), 1u);
    EXPECT_EQ(fake->saves[0].item, kept);
    EXPECT_EQ(kindsIn(*fake->saves[0].data), (QStringList{"rectangleShape", "rectangleShape"}));
    EXPECT_TRUE(fake->pictures.empty()) << "painted once the drawing is written";
    fake->saves[0].reply.complete(true);
    settle();
    ASSERT_EQ(fake->pictures.size(), 1u);
    EXPECT_EQ(fake->pictures[0].item, kept);
    EXPECT_EQ(pixelsOf(fake->pictures[0].picture, kDrawn), 200 * 100 + 40 * 40) << "its picture shows it as it is";

    // Left for a capture: stored as any record, nothing kept again.
    presenter().onHistoryItemPressed(record(5, 300, 200));
    settle();
    EXPECT_EQ(fake->keeps.size(), 1u);
    EXPECT_EQ(fake->saves.size(), 1u) << "unchanged since stored";
    EXPECT_EQ(state().currentScreenshot.peek()->id(), 5);
}

// A keep that failed at the program's end (which then asks, in words for a drawing that no record
// holds) is tried again by the minute's store, not only when the page is next left.
TEST_F(EditorStartPageTest, AKeepThatFailedIsTriedAgainByTheMinutesStore)
{
    drawOnThePage();
    QCoro::Task<Result<Unit>> ending = fake->openWork();
    ASSERT_EQ(fake->keeps.size(), 1u);
    (void)loggedBy([&] {
        fake->keeps[0].done->complete(
            Result<ScreenshotItemPtr>::error(std::make_exception_ptr(std::runtime_error("disk full"))));
        const Result<Unit> stored = awaitTask(std::move(ending));
        ASSERT_TRUE(stored.isError());
        EXPECT_TRUE(StartPageNotKeptExcept::isOne(stored.errorCase().error()));
        EXPECT_NE(errorMessage(stored.errorCase().error()).find("disk full"), std::string::npos);
        settle();
    });

    presenter().onSaveTimer();
    ASSERT_EQ(fake->keeps.size(), 2u) << "tried again a minute on";
    EXPECT_EQ(fake->keeps[1].drawing, fake->keeps[0].drawing);
    const ScreenshotItemPtr kept = fake->keep(1, 9);
    settle();
    EXPECT_EQ(state().currentScreenshot.peek(), kept);
    EXPECT_EQ(findNamed<QLabel>(harness->window(), "editorSaveError"), nullptr);
}

// The page changed while the minute's store was keeping it, and is left at once: the newer page goes
// into the record being made (kept anew only if that keep fails), never into a second record.
TEST_F(EditorStartPageTest, APageChangedWhileItIsBeingKeptEndsUpInOneRecord)
{
    for (const bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails ? "the first keep fails" : "the first keep is made");
        fake = std::make_shared<FakeEditorInteractor>();
        open();
        drawOnThePage();
        presenter().onSaveTimer();
        ASSERT_EQ(fake->keeps.size(), 1u);
        draw().addDrawable(rectangle(40, 40, Pt(700, 500), Color::fromQColor(kDrawn)));
        draw().commitStep();
        settle();
        fake->lastScreenshot.setValue(record(5, 300, 200));
        settle();
        EXPECT_EQ(fake->keeps.size(), 1u) << "nothing kept beside it meanwhile";
        EXPECT_EQ(state().currentScreenshot.peek()->id(), 5) << "the capture opens";

        const QStringList both{"rectangleShape", "rectangleShape"};
        if (firstFails) {
            (void)loggedBy([&] {
                fake->keeps[0].done->complete(
                    Result<ScreenshotItemPtr>::error(std::make_exception_ptr(std::runtime_error("disk full"))));
                settle();
            });
            ASSERT_EQ(fake->keeps.size(), 2u);
            EXPECT_EQ(kindsIn(fake->keeps[1].drawing), both);
            fake->keep(1, 9);
            settle();
            EXPECT_TRUE(fake->saves.empty());
        } else {
            const ScreenshotItemPtr kept = fake->keep(0, 9);
            settle();
            ASSERT_EQ(fake->saves.size(), 1u);
            EXPECT_EQ(fake->saves[0].item, kept);
            EXPECT_EQ(kindsIn(*fake->saves[0].data), both);
            ASSERT_EQ(fake->pictures.size(), 1u);
            EXPECT_EQ(pixelsOf(fake->pictures[0].picture, kDrawn), 200 * 100 + 40 * 40);
            fake->saves[0].reply.complete(true);
            settle();
        }
        EXPECT_EQ(state().currentScreenshot.peek()->id(), 5) << "the capture stays open";
    }
}

} // namespace
} // namespace vandrel::test
