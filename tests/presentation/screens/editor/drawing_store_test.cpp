// The store of the editor's drawing: what it writes, when it writes nothing, and how a drawing
// written a slice at a time leaves the window its turns.
#include "draw/controller/draw_controller.h"
#include "draw/drawable_test_support.h"
#include "presentation/screens/editor/drawing_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace vandrel::test {
namespace {

struct Written {
    ScreenshotItemPtr item;
    std::string text;
    // Whether the window had answered in between: an event posted when the store began had run.
    bool windowAnswered = false;
    ThreadReply<bool> reply;
};

ScreenshotItemPtr item(std::int64_t id)
{
    ScreenshotItem::Fields f;
    f.id = id;
    f.filePath = QStringLiteral("/shots/%1.png").arg(id);
    f.width = 640;
    f.height = 480;
    return std::make_shared<ScreenshotItem>(f);
}

// A page of `count` rectangles side by side.
std::shared_ptr<DrawPage> pageOf(int count)
{
    auto root = frame(640, 480);
    DrawableList shapes;
    for (int i = 0; i < count; ++i)
        shapes.push_back(rectangle(10, 10, Pt(i % 60 * 10, i / 60 * 10)));
    root->addChildren(shapes);
    return std::make_shared<DrawPage>(root);
}

class DrawingStoreTest : public ::testing::Test {
protected:
    // `slice` zero and no floor: one piece (one node) a slice, so that even a small drawing takes
    // many turns.
    explicit DrawingStoreTest(std::chrono::nanoseconds slice = std::chrono::nanoseconds(0), std::size_t floorBytes = 0)
        : store(draw, [this](const ScreenshotItemPtr& to, std::string text) {
              written.push_back(Written{to, std::move(text), windowAnswered, {}});
              return written.back().reply;
          }, slice, floorBytes)
    {
    }

    // The record's drawing on the canvas, as read from what it holds.
    void open(const ScreenshotItemPtr& record, int shapes)
    {
        draw.loadPages({pageOf(shapes)});
        settle();
        store.opened(record, TextFingerprint::of(*draw.toJson()));
    }
    // A store begun, with an event posted behind its first slice.
    ThreadReply<DrawingStore::Outcome> storeSliced()
    {
        windowAnswered = false;
        ThreadReply<DrawingStore::Outcome> reply = store.store(DrawingStore::Pace::sliced);
        QMetaObject::invokeMethod(&events, [this] { windowAnswered = true; }, Qt::QueuedConnection);
        return reply;
    }
    void addShape()
    {
        draw.addDrawable(rectangle(5, 5, Pt(300, 300)));
        draw.commitStep();
    }

    DrawController draw;
    std::vector<Written> written;
    bool windowAnswered = false;
    // What the posted events belong to: gone with the test, they are dropped unrun.
    QObject events;
    DrawingStore store;
};

// Written a node at a time: the window answers in between, and the text is the one written at once.
TEST_F(DrawingStoreTest, ADrawingWrittenASliceAtATimeIsTheSameTextAndTheWindowAnswersMeanwhile)
{
    const ScreenshotItemPtr record = item(1);
    open(record, 40);
    addShape();
    const std::string expected = *draw.toJson();

    ThreadReply<DrawingStore::Outcome> storing = storeSliced();
    EXPECT_TRUE(written.empty()) << "the first slice writes one node of 42";
    EXPECT_EQ(store.storesUnderWay(), 1u);
    ASSERT_TRUE(waitFor([&] { return written.size() == 1u; }));
    EXPECT_TRUE(written[0].windowAnswered);
    EXPECT_EQ(written[0].item, record);
    EXPECT_EQ(written[0].text, expected);
    written[0].reply.complete(true);
    settle();
    ASSERT_TRUE(storing.isDone());
    EXPECT_EQ(storing.value(), DrawingStore::Outcome::written);
    EXPECT_EQ(store.storesUnderWay(), 0u);
}

// What moves the document's revision without changing what it writes is compared and not written;
// what changes the record (also without an undo step or a repaint) is written.
TEST_F(DrawingStoreTest, OnlyWhatChangesTheTextIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(DrawController&)> change;
        bool writes;
    };
    const Case cases[] = {
        {"nothing", [](DrawController&) {}, false},
        {"a selection", [](DrawController& d) { d.selectAll(); }, false},
        {"an edit undone", [](DrawController& d) {
             d.addDrawable(rectangle(5, 5));
             d.commitStep();
             d.undo();
         }, false},
        {"a shape added", [](DrawController& d) { d.addDrawable(rectangle(5, 5)); }, true},
        {"a name set as the layers list does", [](DrawController& d) {
             d.drawableController().root()->children().peek().front()->setName("Renamed");
         }, true},
        {"the aspect lock, which records no step", [](DrawController& d) {
             d.drawableController().root()->children().peek().front()->setAspectLocked(true);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        written.clear();
        open(item(1), 3);
        c.change(draw);
        settle();
        ThreadReply<DrawingStore::Outcome> storing = store.store(DrawingStore::Pace::sliced);
        ASSERT_TRUE(waitFor([&] { return storing.isDone() || !written.empty(); }));
        ASSERT_EQ(written.size(), c.writes ? 1u : 0u);
        if (!c.writes) {
            EXPECT_EQ(storing.value(), DrawingStore::Outcome::unchanged);
            continue;
        }
        EXPECT_EQ(written[0].text, *draw.toJson());
        written[0].reply.complete(true);
        settle();
        store.store(DrawingStore::Pace::sliced);
        settle();
        EXPECT_EQ(written.size(), 1u) << "stored already";
    }
}

// A drawing changed while it is being written is written again, with the change; one that left
// the canvas (another record opened) is written as it was, into its own record.
TEST_F(DrawingStoreTest, AChangeWhileWritingStartsAgainAndAnotherRecordLeavesTheTextAsItWas)
{
    const ScreenshotItemPtr first = item(1);
    open(first, 30);
    addShape();
    storeSliced();
    addShape();
    const std::string changed = *draw.toJson();
    ASSERT_TRUE(waitFor([&] { return written.size() == 1u; }));
    EXPECT_EQ(written[0].text, changed) << "the second shape is in it";
    written[0].reply.complete(true);
    settle();

    addShape();
    const std::string left = *draw.toJson();
    storeSliced();
    const ScreenshotItemPtr second = item(2);
    open(second, 5);
    addShape();
    ASSERT_TRUE(waitFor([&] { return written.size() == 2u; }));
    EXPECT_EQ(written[1].item, first);
    EXPECT_EQ(written[1].text, left);
}

// At the program's end or when the screen goes no event loop is left: a store at once finishes the
// stores under way first, in the order they were begun, and answers once its own write is sent.
TEST_F(DrawingStoreTest, AStoreAtOnceFinishesTheStoresUnderWayInTheirOrder)
{
    const ScreenshotItemPtr first = item(1);
    open(first, 30);
    addShape();
    const std::string firstText = *draw.toJson();
    storeSliced();
    const ScreenshotItemPtr second = item(2);
    open(second, 30);
    addShape();
    ThreadReply<DrawingStore::Outcome> storing = store.store(DrawingStore::Pace::atOnce);
    ASSERT_EQ(written.size(), 2u) << "both sent before it answered";
    EXPECT_EQ(written[0].item, first);
    EXPECT_EQ(written[0].text, firstText);
    EXPECT_EQ(written[1].item, second);
    EXPECT_EQ(written[1].text, *draw.toJson());
    written[1].reply.fail(std::make_exception_ptr(std::runtime_error("disk full")));
    ASSERT_TRUE(storing.isFailed()) << "the write's failure is the store's";
}

// A record opened again while its store is under way opens with the drawing that store writes.
TEST_F(DrawingStoreTest, ARecordOpenedAgainHasItsStoreFinishedFirst)
{
    const ScreenshotItemPtr record = item(1);
    open(record, 30);
    addShape();
    storeSliced();
    draw.loadPages({pageOf(1)});
    store.opened(item(2), std::nullopt);
    EXPECT_TRUE(written.empty());
    store.finishStoresOf(record);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].item, record);
}

} // namespace
} // namespace vandrel::test
