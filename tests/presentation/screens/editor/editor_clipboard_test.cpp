/*
 * Drives the editor through copy, cut, paste, drop, export and zoom, and checks the page, the
 * faked clipboard, the copied image files, the log and the error labels that result. The plain
 * tests call the underlying functions directly with tables of cases; the fixture tests send real
 * key, mouse and drag events to the screen and read the outcome from the page's children and from
 * `fake`. Images land and exports finish some time after the event that asked for them, so tests
 * wait for a state and then settle before exact checks. The page and the counters in `fake` pile
 * up within one test, which is why sizes and counts are taken just before each action.
 */
#include "draw/controller/canvas_viewer_controller.h"
#include "draw/drawables/text_drawable.h"
#include "draw/drawables/transform_rect.h"
#include "draw/views/draw_canvas_widget.h"
#include "draw/models/image_brush.h"
#include "draw/models/painter.h"
#include "layout/views/layout_stack.h"
#include "presentation/screens/editor/editor_clipboard.h"
#include "presentation/screens/editor/editor_screen_fixture.h"
#include "presentation/screens/editor/panels/canvas_drop_region.h"
#include "presentation/screens/editor/panels/canvas_panel.h"
#include "presentation/screens/editor/panels/zoom_field.h"
#include "presentation/widgets/app_busy_spinner.h"
#include "presentation/widgets/app_button.h"
#include "data/atomic_file_writer.h"
#include "data/image_reading.h"
#include "data/png_writer.h"
#include "support/hostile_images.h"
#include "support/logged_by.h"
#include "support/scripted_clip_source.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vandrel::test {
namespace {

// Encodes in memory by saving into a buffer that writes through to `bytes`. The result of the save
// is not reported: a format Qt cannot write gives an array without an image in it, which shows up
// later in the test that uses it.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The explicit fill matters, since a QImage made from a size alone starts with uninitialised
// pixels.
QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}


// A FIFO with a writer waiting at it: a reader that opens it meets the writer and reads an empty
// stream (instead of waiting for ever), and the test learns that somebody opened it.
class WatchedFifo {
public:
    // The writer thread starts only when the FIFO was made, so a path that is already taken leaves
    // made() false and no thread behind. The thread works on this object's members, and the
    // destructor must therefore join it.
    explicit WatchedFifo(QString path) : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (made_)
            writer_ = std::thread([this] {
                // Opening a FIFO for writing blocks until some reader opens the other end, so
                // returning from this call is the sign that somebody opened the path.
                const int fd = ::open(path_.constData(), O_WRONLY);
                // With `released_` set, the reader met here may be the destructor's own, and it
                // must not count as an opening by the code under test.
                if (fd >= 0 && !released_)
                    opened_ = true;
                if (fd >= 0)
                    ::close(fd);
            });
    }
    ~WatchedFifo()
    {
        if (!writer_.joinable())
            return;
        // Set before the reader below opens the FIFO: in the other order the writer could wake
        // first, see false and record the test's own reader as a stranger.
        released_ = true;
        // The test's own reader meets the writer that nobody else met.
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        // The reader stays open until the thread has ended. A writer that had not yet reached its
        // open() still finds this end there and gets through; closing first could leave it blocked
        // and this join waiting for ever. If another reader already met the writer, the thread is
        // finished and the join returns at once.
        writer_.join();
        if (fd >= 0)
            ::close(fd);
    }
    // The thread holds `this`, so a copy or a move would leave it writing to the wrong object.
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool made() const { return made_; }
    // Ask this while the object is alive and after the awaited work is done; a false answer means
    // that nobody has opened the FIFO so far, not that nobody will.
    bool wasOpened() const { return opened_; }

private:
    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> released_{false};
    std::atomic<bool> opened_{false};
    std::thread writer_;
};

// A listening socket's file.
class SocketFile {
public:
    // Binding is what creates the file at `path`; listen() then makes it a socket that accepts
    // connections. A failed step leaves made() false for the test to assert on.
    explicit SocketFile(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The name must be shorter than sun_path, not equal to it, so that the zeroed structure
        // keeps a terminating null byte after the copied name. A deep temporary folder can fail
        // here.
        if (fd_ < 0 || name.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        made_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd_, 1) == 0;
    }
    ~SocketFile()
    {
        // Closing ends the listening and leaves the file's name in its folder, since a bound Unix
        // socket is not unlinked by close().
        if (fd_ >= 0)
            ::close(fd_);
    }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

    bool made() const { return made_; }

private:
    int fd_;
    bool made_ = false;
};

// Fixture for the tests that need a whole editor. Its helpers put content on the faked clipboard
// or drop it on the canvas, press keys and buttons, and read back what the page and the clipboard
// hold.
class EditorClipboardTest : public EditorScreenTest {
protected:
    void SetUp() override
    {
        // Opens a page of 400 x 300, on which the expected positions below rest: an image of 100 x
        // 50 centred on it lies at ((400 - 100) / 2, (300 - 50) / 2) = (150, 125).
        presenter().onHistoryItemPressed(record(1, 400, 300));
        settle();
    }

    // The top level of the page only; nested drawables are reached through their parents. A later
    // paste changes what this gives, so keep a size rather than the reference when comparing
    // before and after.
    const DrawableList& children() const { return root().childrenObs().peek(); }
    // The scene point under the middle of the canvas view.
    Pt viewCentre() const
    {
        // The name worldToScreen reads the other way round from its use here: it takes a point of
        // the view and gives the one that pasted drawables report as their position().
        return draw().worldToScreen(QPointF(draw().viewportSize().width() / 2, draw().viewportSize().height() / 2));
    }
    // Presses Ctrl with the key on the view's focus node and then settles. Tests that must look at
    // the state straight after the key, before pending work has run, call QTest::keyClick
    // themselves.
    void keys(int key) const
    {
        QTest::keyClick(&view().focusNode(), key, Qt::ControlModifier);
        settle();
    }
    CanvasPanel& canvasPanel() const { return view().canvasPanel(); }
    static void press(AppButton& button)
    {
        // The centre is in the button's own coordinates, and both the press and the release go
        // there, as a click needs both on the same widget.
        const QPointF centre = QRectF(button.rect()).center();
        sendMouse(&button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        sendMouse(&button, QEvent::MouseButtonRelease, centre);
        settle();
    }
    // The page as the clipboard now offers it.
    QImage clipboardPage(const char* type) const
    {
        // A null image stands for three things: nothing written yet, a clipboard emptied by a
        // copy, or content without this type. Tests wait on isNull() to learn when a page has
        // landed.
        if (!fake->clip.written || !fake->clip.written->hasFormat(type))
            return {};
        return QImage::fromData(fake->clip.written->data(type));
    }
    void offer(std::function<void(QMimeData&)> fill) const
    {
        // `fill` runs before this returns, so it may capture locals by reference. The filled data
        // is then handed over to the fake, and a pointer to it kept by the caller would not be the
        // caller's to use.
        auto data = std::make_unique<QMimeData>();
        fill(*data);
        fake->clip.offer(std::move(data));
    }
    void offerLinks(const QStringList& files) const
    {
        QList<QUrl> urls;
        urls.reserve(files.size());
        for (const QString& file : files)
            urls.push_back(QUrl::fromLocalFile(file));
        // The reference to `urls` is sound because offer() calls the function at once and does not
        // keep it.
        offer([&urls](QMimeData& data) { data.setUrls(urls); });
    }
    // The files dropped on the canvas from a file manager.
    void dropLinks(const QStringList& files) const
    {
        // The data lives on this stack frame and is gone when the helper returns, as a real drag's
        // data is after the drop. Whatever the editor needs from it has to be taken while the drop
        // event is handled, though the images themselves land later.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.push_back(QUrl::fromLocalFile(file));
        data.setUrls(urls);
        CanvasDropRegion& region = canvasPanel().dropRegion();
        QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&region, &enter);
        // The enter has to be accepted before a drop makes sense. A failed assertion leaves this
        // helper alone, not the calling test, which then fails at its own wait. Nothing settles
        // here either: callers wait for the result themselves.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&region, &drop);
    }
    QString smallPng(const QString& name = QStringLiteral("small.png")) const
    {
        const QString file = QDir(fake->temp.path()).filePath(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one. Calling twice with the same name writes the same file
        // again.
        EXPECT_TRUE(filled(40, 30, Qt::blue).save(file));
        return file;
    }
    std::shared_ptr<TextDrawable> lastText() const
    {
        // Null both for an empty page and for a last child of another kind, so a test asserts on
        // the pointer before using it.
        return children().empty() ? nullptr : std::dynamic_pointer_cast<TextDrawable>(children().back());
    }
};

// Shows that copying keeps the drawables themselves, compared here by pointer, and that the
// cloning happens at the paste. The size changed between the two, to 33 x 44, is therefore the
// size of the clone.
TEST_F(EditorClipboardTest, CopyRemembersTheSelectionClearsTheClipboardAndPastesClonesOfItsStateThen)
{
    const DrawablePtr shape = addRectangle();
    keys(Qt::Key_A);
    keys(Qt::Key_C);
    ASSERT_TRUE(presenter().copiedDrawables());
    EXPECT_EQ(*presenter().copiedDrawables(), DrawableList{shape});
    EXPECT_EQ(fake->clip.writes, 1);
    EXPECT_TRUE(fake->clip.written->formats().isEmpty()) << "the drawables stay in this window";

    // Changed after the copy: the paste takes it as it is now.
    shape->setSize({33, 44});
    keys(Qt::Key_V);
    ASSERT_EQ(children().size(), 2u);
    const DrawablePtr clone = children()[1];
    EXPECT_NE(clone, shape);
    EXPECT_EQ(clone->size(), QSizeF(33, 44));
    EXPECT_EQ(clone->position(), viewCentre());

    // Three children after two pastes, then two after one undo: the undo takes back the second
    // paste and leaves the first.
    keys(Qt::Key_V);
    EXPECT_EQ(children().size(), 3u) << "the remembered list stays for another paste";
    keys(Qt::Key_Z);
    EXPECT_EQ(children().size(), 2u) << "a paste is one undo step";
}

// A child copied with its parent comes along inside the parent's clone, not a second time beside it.
TEST_F(EditorClipboardTest, ACopiedChildSelectedWithItsParentIsPastedOnceInsideIt)
{
    // outer > middle > inner, and a shape beside them.
    const DrawablePtr outer = addRectangle();
    // The smaller shapes are nested before `beside` is added, so the top level is outer, beside in
    // that order; the clones are looked up by that order further down.
    const DrawablePtr middle = rectangle(10, 8, Pt(2, 2));
    const DrawablePtr inner = rectangle(4, 4, Pt(1, 1));
    ASSERT_TRUE(draw().addDrawable(middle, outer));
    ASSERT_TRUE(draw().addDrawable(inner, middle));
    const DrawablePtr beside = addRectangle();
    // A drawable is left out of the copied list when any ancestor is selected with it, not just
    // its direct parent. With inner and outer selected, middle is not, yet inner is dropped
    // because outer brings it along. With middle and inner, outer is not selected, so middle
    // becomes the top of what is copied. With inner and beside, inner has no selected ancestor and
    // is copied by itself.
    const struct {
        const char* what;
        DrawableList selected;
        DrawableList copied;
    } cases[] = {
        {"all", {outer, middle, inner, beside}, {outer, beside}},
        {"a child and its grandparent", {inner, outer}, {outer}},
        {"a child and its parent, not the grandparent", {middle, inner}, {middle}},
        {"no parent with its child", {inner, beside}, {inner, beside}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        draw().selectDrawables(c.selected, true);
        settle();
        // Makes sure that the case starts from exactly its own selection; drawables left selected
        // from the case before would change what is copied.
        ASSERT_EQ(draw().getSelectedDrawables().size(), c.selected.size());
        keys(Qt::Key_C);
        ASSERT_TRUE(presenter().copiedDrawables());
        EXPECT_EQ(*presenter().copiedDrawables(), c.copied);
    }

    // The page's top level holds the nested three and the shape beside: a copy of it, or a cut.
    const auto pastedAsTheyWere = [&](std::size_t from) {
        // `from` is the index of the first clone. After a copy the two originals come first, so
        // clones start at 2 and the page holds 4; after a cut the page was empty, so they start at
        // 0 and it holds 2.
        ASSERT_EQ(children().size(), from + 2) << "one clone of the nested three and one of the shape beside";
        const DrawablePtr outerClone = children()[from];
        ASSERT_EQ(outerClone->children().size(), 1u);
        ASSERT_EQ(outerClone->children()[0]->children().size(), 1u);
        EXPECT_TRUE(outerClone->children()[0]->children()[0]->children().isEmpty());
        EXPECT_TRUE(children()[from + 1]->children().isEmpty());
    };
    draw().unselectAll();
    keys(Qt::Key_A);
    keys(Qt::Key_C);
    keys(Qt::Key_V);
    pastedAsTheyWere(2);

    // Takes the pasted clones away again, so that the cut below works on the two originals alone.
    keys(Qt::Key_Z);
    draw().unselectAll();
    keys(Qt::Key_A);
    keys(Qt::Key_X);
    ASSERT_TRUE(children().empty());
    keys(Qt::Key_V);
    pastedAsTheyWere(0);
    // Two undos in reverse order: the first removes the pasted clones, the second undoes the cut.
    // The checks that follow compare pointers, so the very same drawables must return with their
    // nesting intact.
    keys(Qt::Key_Z);
    keys(Qt::Key_Z);
    EXPECT_EQ(children(), (DrawableList{outer, beside})) << "undoing the cut puts the tree back";
    EXPECT_EQ(middle->parent(), outer.get());
    EXPECT_EQ(inner->parent(), middle.get());
}

// A cut remembers its drawables apart from the undo history. They can be pasted as clones,
// restored as themselves by undo, and still be pasted on a different record.
TEST_F(EditorClipboardTest, CutDrawablesStayRememberedAfterAnotherRecordClearsTheHistory)
{
    const DrawablePtr shape = addRectangle();
    keys(Qt::Key_A);
    keys(Qt::Key_X);
    EXPECT_TRUE(children().empty());
    EXPECT_EQ(fake->clip.writes, 1);
    keys(Qt::Key_V);
    ASSERT_EQ(children().size(), 1u);
    EXPECT_NE(children()[0], shape);
    // One undo for the paste and one for the cut, after which the single child is the original
    // object and not a clone.
    keys(Qt::Key_Z);
    keys(Qt::Key_Z);
    ASSERT_EQ(children().size(), 1u);
    EXPECT_EQ(children()[0], shape) << "undoing the cut brings back the drawable itself";

    keys(Qt::Key_X);
    // Opening the second record replaces the page, which is checked to be empty before the paste;
    // what appears next can then only come from the remembered list. Being a clone, it is compared
    // by size and not by pointer.
    presenter().onHistoryItemPressed(record(2, 640, 480));
    settle();
    ASSERT_TRUE(children().empty());
    keys(Qt::Key_V);
    ASSERT_EQ(children().size(), 1u);
    EXPECT_EQ(children()[0]->size(), shape->size());
}

TEST_F(EditorClipboardTest, CopyWithNothingSelectedAndTheCopyButtonPutThePageOnTheClipboard)
{
    // Covers x from 5 to 25 and y from 5 to 15, so the pixel (12, 9) tested below lies well inside
    // it, away from edges that JPEG would blur.
    const DrawablePtr shape = rectangle(20, 10, Pt(5, 5), Color::fromQColor(Qt::red));
    draw().addDrawable(shape);
    draw().commitStep();
    keys(Qt::Key_A);
    keys(Qt::Key_C);
    ASSERT_EQ(presenter().copiedDrawables()->size(), 1u);

    draw().unselectAll();
    keys(Qt::Key_C);
    ASSERT_TRUE(presenter().copiedDrawables());
    EXPECT_TRUE(presenter().copiedDrawables()->empty()) << "the earlier copy is forgotten";
    // A copied page comes later than the key, so the test waits for it. Both types are then read
    // from the same write, and the tolerance of 40 a channel leaves room for the loss in JPEG.
    ASSERT_TRUE(waitFor([&] { return !clipboardPage("image/jpeg").isNull(); }));
    for (const char* type : {"image/png", "image/jpeg"}) {
        const QImage page = clipboardPage(type);
        ASSERT_EQ(page.size(), QSize(400, 300)) << type;
        EXPECT_TRUE(near(page.pixel(12, 9), qRgb(255, 0, 0), 40)) << type;
    }

    // The button copies the page even with a selection: the clipboard is emptied, then the page lands.
    keys(Qt::Key_A);
    const int writes = fake->clip.writes;
    press(canvasPanel().copyButton());
    // Two more writes: the first empties the clipboard, the second puts the page there. Waiting
    // for the count and not for an image avoids taking the page of the earlier copy for the new
    // one.
    ASSERT_TRUE(waitFor([&] { return fake->clip.writes == writes + 2; }));
    EXPECT_EQ(clipboardPage("image/png").size(), QSize(400, 300));
    EXPECT_EQ(presenter().copiedDrawables()->size(), 0u) << "the button leaves the remembered drawables";
}

// A copy of a large page empties the clipboard at once and offers the page once it is painted and
// encoded, the window answering meanwhile: an event posted after the copy is taken before the page
// lands. A copy of drawables made meanwhile takes the place of the page's, which never lands.
TEST_F(EditorClipboardTest, CopyingALargePageLeavesTheWindowAnswering)
{
    presenter().onHistoryItemPressed(record(2, 4000, 3000));
    settle();
    ASSERT_EQ(draw().drawableController().root()->size(), QSizeF(4000, 3000));
    // Placed near the bottom of the 3000-pixel page, covering y from 2985 to 2995. The red pixel
    // looked up at (12, 2989) thus shows that the painting reached the page's last rows.
    const DrawablePtr shape = rectangle(20, 10, Pt(5, 2985), Color::fromQColor(Qt::red));
    draw().addDrawable(shape);
    draw().commitStep();
    draw().unselectAll();

    std::optional<bool> pageWhenAnswered;
    QTimer answer;
    answer.setSingleShot(true);
    // Notes whether the page was already there when the event loop first got round to this timer.
    // The optional tells apart a timer that has not fired from one that fired and saw no page.
    QObject::connect(&answer, &QTimer::timeout, [&] { pageWhenAnswered = !clipboardPage("image/png").isNull(); });
    // Sent directly and not through keys(), whose settle() would come between the copy and the
    // checks that follow. The timer is started after the key, so its event queues behind whatever
    // the copy did at once.
    QTest::keyClick(&view().focusNode(), Qt::Key_C, Qt::ControlModifier);
    answer.start(0);
    ASSERT_TRUE(fake->clip.written);
    EXPECT_TRUE(fake->clip.written->formats().isEmpty()) << "what the clipboard held goes at once";
    ASSERT_TRUE(waitFor([&] { return !clipboardPage("image/jpeg").isNull(); }));
    ASSERT_TRUE(pageWhenAnswered.has_value());
    EXPECT_FALSE(*pageWhenAnswered) << "the window answered before the page landed";
    const QImage page = clipboardPage("image/png");
    ASSERT_EQ(page.size(), QSize(4000, 3000));
    EXPECT_TRUE(near(page.pixel(12, 2989), qRgb(255, 0, 0), 40));

    // The page copied, then the rectangle before the page has landed: the page never lands.
    const int writes = fake->clip.writes;
    // Three keys without settling between them, so the page of the first copy is still being made
    // when the drawables are copied.
    QTest::keyClick(&view().focusNode(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view().focusNode(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view().focusNode(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(presenter().copiedDrawables()->size(), 1u);
    // The rectangle moved to the top and the page copied again: that page lands, alone.
    shape->setPosition(Pt(5, 5));
    draw().unselectAll();
    keys(Qt::Key_C);
    // The red pixel at (12, 9) tells the new page from the earlier one, in which the rectangle was
    // at the bottom. Waiting for any page at all would not show which copy it belongs to.
    ASSERT_TRUE(waitFor([&] {
        const QImage landed = clipboardPage("image/png");
        return !landed.isNull() && near(landed.pixel(12, 9), qRgb(255, 0, 0), 40);
    }));
    // Counted from `writes`: the first page copy empties the clipboard (1), the copy of the
    // rectangle empties it (2), the last page copy empties it (3) and then its page lands (4). A
    // fifth write would mean that the overtaken page had landed too.
    EXPECT_EQ(fake->clip.writes, writes + 4) << "emptied thrice, then the last copy's page";
}

TEST_F(EditorClipboardTest, PastedTextLandsAtTheViewCentreInTheDefaultStyle)
{
    // A rectangle is copied first so that there are two candidates for the paste: the remembered
    // drawables and the text offered afterwards.
    addRectangle();
    keys(Qt::Key_A);
    keys(Qt::Key_C);
    offer([](QMimeData& data) { data.setText(QStringLiteral("Hello there")); });
    keys(Qt::Key_V);
    ASSERT_EQ(children().size(), 2u) << "the text wins over the remembered drawables";
    auto text = std::dynamic_pointer_cast<TextDrawable>(children()[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().text(), QStringLiteral("Hello there"));
    EXPECT_EQ(text->text().style(), DrawTextStyle());
    EXPECT_EQ(text->position(), viewCentre());
    EXPECT_EQ(fake->focusRequests, 1);
}

// The cap is inclusive and counts the running total. With blocks of 4 and 5 and a cap of 8, the
// first passes at 4 and the second would make 9, so it throws instead of being given. With three
// blocks of 8 and a cap of 16, two pass and the third fails at 24.
TEST(CappedChunks, PassTheBlocksUntilMoreThanTheCapHaveCome)
{
    struct Case {
        const char* name;
        std::vector<int> blocks;
        qint64 cap;
        int passed; // blocks given before the failure, or all of them
        bool fails;
    };
    for (const Case& c : {Case{"within", {4, 4}, 8, 2, false}, Case{"one byte over", {4, 5}, 8, 1, true},
                          Case{"growing past it", {8, 8, 8}, 16, 2, true}, Case{"nothing", {}, 0, 0, false}}) {
        // Held through a shared pointer so that a copy of the lambda draws from the same remaining
        // blocks instead of starting over with its own list.
        auto rest = std::make_shared<std::vector<int>>(c.blocks);
        ByteChunks chunks = cappedChunks(
            [rest]() -> std::optional<QByteArray> {
                if (rest->empty())
                    return std::nullopt;
                const int size = rest->front();
                rest->erase(rest->begin());
                return QByteArray(size, 'x');
            },
            c.cap);
        int passed = 0;
        bool failed = false;
        try {
            // An empty optional ends the stream and a block counts as true whatever its size, so
            // the loop leaves in one of two ways: the end, or the exception that marks the case as
            // failed.
            while (chunks())
                ++passed;
        } catch (const AppExcept&) {
            failed = true;
        }
        EXPECT_EQ(passed, c.passed) << c.name;
        EXPECT_EQ(failed, c.fails) << c.name;
    }
}

// Images are taken in order while their sizes add up to no more than the cap. Taking stops at the
// first that does not fit, so after 20 of 30 a second 20 is skipped and so is the 5 behind it,
// although 5 would fit. A file that cannot be used is reported as refused and uses up none of the
// cap.
TEST(CheckPastedImages, TakeTheFirstImagesWhoseBytesStayWithinTheCap)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("image.png");
    ASSERT_TRUE(filled(40, 30, Qt::blue).save(file));
    const qint64 fileSize = QFileInfo(file).size();
    using Image = EditorClipboard::PastedImage;
    // The size field is left out here and in the links below: checkPastedImages fills it in, from
    // the bytes or from the file, and the test reads it back from the images taken.
    const auto data = [](int bytes) { return Image{{}, QByteArray(bytes, 'x'), QStringLiteral("image/png")}; };
    const Image link{file, {}, {}};
    const Image missing{folder.filePath("missing.png"), {}, {}};
    struct Case {
        const char* name;
        std::vector<Image> images;
        qint64 cap;
        std::vector<qint64> taken; // their sizes
        std::size_t refused;
        std::size_t skipped;
    };
    // In the case of two links to one file the cap is exactly one file's size. The same file
    // counts again for its second link, which is therefore skipped.
    const std::vector<Case> cases{
        {"within the cap", {data(10), data(20)}, 30, {10, 20}, 0, 0},
        {"one byte over it", {data(10), data(21)}, 30, {10}, 0, 1},
        {"the rest after the first that does not fit", {data(20), data(20), data(5)}, 30, {20}, 0, 2},
        {"a file counts by its size", {link, link}, fileSize, {fileSize}, 0, 1},
        {"a refused file counts nothing", {missing, link}, fileSize, {fileSize}, 1, 0},
        {"nothing within a cap of none", {data(1)}, 0, {}, 0, 1},
    };
    for (const Case& c : cases) {
        const CheckedPaste checked = checkPastedImages(c.images, c.cap);
        std::vector<qint64> taken;
        for (const Image& image : checked.taken)
            taken.push_back(image.size);
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(checked.refused.size(), c.refused) << c.name;
        EXPECT_EQ(checked.skipped, c.skipped) << c.name;
    }
}

TEST(DecodePastedImage, GivesTheBytesAndTheImageOfWhatDecodesAndRefusesTheRest)
{
    QTemporaryDir folder;
    const QByteArray png = encoded(filled(40, 30, Qt::blue), "PNG");
    QByteArray damaged = png;
    // Overwrites the first 8 bytes after the chunk's name, which is where its compressed data
    // begins. The signature and the header with the size stay whole, so the damage shows when the
    // pixels are decoded and not when the header is read.
    damaged.replace(damaged.indexOf("IDAT") + 4, 8, QByteArray(8, 'x'));
    const QString file = folder.filePath("image.png");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(png);
    }
    using Image = EditorClipboard::PastedImage;
    // Unlike the check above, decoding starts from an image whose size is already known, so the
    // size is given here.
    const auto data = [](QByteArray bytes) { return Image{{}, bytes, QStringLiteral("image/png"), bytes.size()}; };
    struct Case {
        const char* name;
        Image image;
        std::string refusal; // empty: taken
    };
    // The last case claims one byte less than the file has, as if it had grown between the check
    // and the decoding; the refusal then begins with the file's path. Data without a file is named
    // by its type instead.
    const std::vector<Case> cases{
        {"png data", data(png), {}},
        {"a png file", Image{file, {}, {}, png.size()}, {}},
        {"data declaring 20000 x 20000 pixels", data(pngDeclaring({20000, 20000})), "20000x20000"},
        {"damaged image data", data(damaged), "the image/png data: no image"},
        {"no image at all", data("not a picture"), "the image/png data: no image"},
        {"a file grown since it was checked", Image{file, {}, {}, png.size() - 1}, file.toStdString() + ": "},
    };
    for (const Case& c : cases) {
        const DecodedPastedImage decoded = decodePastedImage(c.image);
        if (c.refusal.empty()) {
            EXPECT_EQ(decoded.refusal, "") << c.name;
            EXPECT_EQ(decoded.image.size(), QSize(40, 30)) << c.name;
            EXPECT_TRUE(decoded.bytes == png) << c.name << ": the bytes copied are those decoded";
        } else {
            // Refusals are matched by a part of their text, and a refused image must carry neither
            // pixels nor bytes, so that nothing half decoded can be copied.
            EXPECT_NE(decoded.refusal.find(c.refusal), std::string::npos) << c.name << ": " << decoded.refusal;
            EXPECT_TRUE(decoded.image.isNull()) << c.name;
            EXPECT_TRUE(decoded.bytes.isEmpty()) << c.name;
        }
    }
}

TEST(PastedImageRect, ScalesDownToFitAndCentres)
{
    struct Case {
        QSizeF image;
        QSizeF frame;
        QRectF expected;
    };
    // The scale is the smaller of the two ratios and at most 1. For 800 x 150 in 400 x 300 that is
    // min(0.5, 2) = 0.5, giving 400 x 75 with (300 - 75) / 2 = 112.5 above it. A smaller image of
    // 100 x 50 keeps its size. For 400 x 600 the height decides: 200 x 300, 100 from the left. An
    // image without width gives an empty rectangle at the centre, not a division by zero.
    for (const Case& c : {Case{{800, 150}, {400, 300}, {0, 112.5, 400, 75}},
                          Case{{100, 50}, {400, 300}, {150, 125, 100, 50}},
                          Case{{400, 600}, {400, 300}, {100, 0, 200, 300}},
                          Case{{0, 50}, {400, 300}, {200, 150, 0, 0}}})
        EXPECT_EQ(pastedImageRect(c.image, c.frame), c.expected) << c.image.width() << "x" << c.image.height();
}

// The same outcome is expected from image data and from a link to a file: a rectangle whose brush
// shows a copy of the image, scaled down if needed and centred on the page.
TEST_F(EditorClipboardTest, APastedImageBecomesARectangleOfItsImageFittedIntoThePage)
{
    const QString file = QDir(fake->temp.path()).filePath("dropped.png");
    ASSERT_TRUE(filled(100, 50, Qt::blue).save(file));
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        QRectF placed;
    };
    const std::vector<Case> cases{
        {"png", [](QMimeData& d) { d.setData("image/png", encoded(filled(800, 150, Qt::green), "PNG")); },
         {0, 112.5, 400, 75}},
        {"jpeg", [](QMimeData& d) { d.setData("image/jpeg", encoded(filled(100, 50, Qt::green), "JPEG")); },
         {150, 125, 100, 50}},
        {"file link", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(file)}); }, {150, 125, 100, 50}},
    };
    for (const Case& c : cases) {
        const std::size_t before = children().size();
        offer(c.fill);
        keys(Qt::Key_V);
        // The child, its size and its shown image are awaited one after another, so the test does
        // not depend on their being there at the same moment.
        ASSERT_TRUE(waitFor([&] { return children().size() == before + 1; })) << c.name;
        const DrawablePtr added = children().back();
        auto brush = std::dynamic_pointer_cast<ImageBrush>(added->fillPainter()->brush());
        ASSERT_NE(brush, nullptr) << c.name;
        // The brush must point at the copy made for this paste, not at the linked file, which its
        // owner may move or delete.
        EXPECT_EQ(brush->imagePath(), fake->tempFiles.back()) << c.name << ": the image is a file of its own";
        ASSERT_TRUE(waitFor([&] { return added->size() == c.placed.size(); })) << c.name;
        EXPECT_EQ(added->position(), Pt(c.placed.x(), c.placed.y())) << c.name;
        ASSERT_TRUE(waitFor([&] { return brush->croppedImage() != nullptr; })) << c.name << ": the image shows";
        EXPECT_EQ(QImage(fake->tempFiles.back()).size(), brush->croppedImage()->size()) << c.name;
    }
    EXPECT_EQ(fake->focusRequests, static_cast<int>(cases.size()));
    // Three pastes and one undo leave two children.
    keys(Qt::Key_Z);
    EXPECT_EQ(children().size(), cases.size() - 1) << "each pasted image is one undo step";
}

// Content that names itself an image but holds none adds nothing, even though drawables are
// remembered and could be pasted. The remembered ones are used when the clipboard offers no kind
// the editor knows.
TEST_F(EditorClipboardTest, ContentThatIsNoImageAddsNothingAndUnknownContentPastesTheRememberedDrawables)
{
    addRectangle();
    keys(Qt::Key_A);
    keys(Qt::Key_C);
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        std::size_t added;
    };
    const std::vector<Case> cases{
        {"broken png", [](QMimeData& d) { d.setData("image/png", "not a picture"); }, 0},
        {"empty png", [](QMimeData& d) { d.setData("image/png", QByteArray()); }, 0},
        {"unknown kind", [](QMimeData& d) { d.setData("application/x-other", "x"); }, 1},
    };
    for (const Case& c : cases) {
        const std::size_t before = children().size();
        offer(c.fill);
        keys(Qt::Key_V);
        EXPECT_EQ(children().size(), before + c.added) << c.name;
    }
    EXPECT_TRUE(fake->tempFiles.empty());
}

TEST_F(EditorClipboardTest, SeveralPastedImagesAreSelectedInAFrameAroundThem)
{
    QStringList files;
    for (const QSize size : {QSize(40, 30), QSize(20, 10)}) {
        files.push_back(QDir(fake->temp.path()).filePath(QStringLiteral("%1.png").arg(size.width())));
        ASSERT_TRUE(filled(size.width(), size.height(), Qt::blue).save(files.back()));
    }
    offerLinks(files);
    keys(Qt::Key_V);
    // Waits for both sizes and not just for two children, since the frame checked below is
    // computed from them.
    ASSERT_TRUE(waitFor([&] {
        return children().size() == 2u && children()[0]->size() == QSizeF(40, 30) && children()[1]->size() == QSizeF(20, 10);
    }));
    settle();
    const TransformRectPtr frame = draw().transformRect().peek();
    ASSERT_EQ(frame->drawables(), children()) << "the pasted images are selected";
    // Both images are centred on the page of 400 x 300. The larger lies at ((400 - 40) / 2, (300 -
    // 30) / 2) = (180, 135); the smaller, at (190, 145) with 20 x 10, is wholly within it. The
    // frame around the two is thus the larger image's rectangle.
    EXPECT_EQ(Recto::fromRect(frame->bounds()).transform(frame->matrix()), Recto::fromLTWH(180, 135, 40, 30));
    const std::vector<std::shared_ptr<DriverBase>> drivers = frame->drivers();
    ASSERT_FALSE(drivers.empty());
    auto position = std::dynamic_pointer_cast<PositionDriver>(drivers.front());
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->getValue(), Pt(180, 135)) << "the inspector shows where they lie";
}

TEST_F(EditorClipboardTest, AnImageThatDoesNotDecodeAddsNothingAndLeavesNoCopy)
{
    const QString image = smallPng();
    // A PNG whose header reads well and whose image data is damaged.
    QByteArray damaged = encoded(filled(40, 30, Qt::red), "PNG");
    const qsizetype data = damaged.indexOf("IDAT") + 4;
    // A missing IDAT would make indexOf give -1 and `data` 3, so this fails before the wrong bytes
    // are overwritten.
    ASSERT_GT(data, 4);
    damaged.replace(data, 8, QByteArray(8, 'x'));
    const QString damagedFile = QDir(fake->temp.path()).filePath("damaged.png");
    {
        QFile file(damagedFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    struct Case {
        const char* name;
        // Dropped beside a link to an image that does land.
        std::function<void(QMimeData&)> fill;
    };
    const std::vector<Case> cases{
        {"png data declaring 20000 x 20000 pixels", [](QMimeData& d) { d.setData("image/png", pngDeclaring({20000, 20000})); }},
        {"png data with damaged image data", [&](QMimeData& d) { d.setData("image/png", damaged); }},
        {"a link to a png file with damaged image data", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(damagedFile)}); }},
    };
    for (const Case& c : cases) {
        const std::size_t before = children().size();
        const std::size_t copies = fake->tempFiles.size();
        QMimeData data;
        c.fill(data);
        // Adds the good link to those the case already has. For the two cases with image data the
        // list is empty so far, and the drop then carries the data and one link side by side.
        QList<QUrl> links = data.urls();
        links.push_back(QUrl::fromLocalFile(image));
        data.setUrls(links);
        CanvasDropRegion& region = canvasPanel().dropRegion();
        QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&region, &enter);
        QDropEvent drop(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&region, &drop);
        // Waits for at least one new child, then settles and checks for exactly one. Waiting for
        // the exact number would pass before a second, unwanted child had the time to land.
        ASSERT_TRUE(waitFor([&] { return children().size() > before; })) << c.name;
        settle();
        EXPECT_EQ(children().size(), before + 1) << c.name << ": only the image beside it lands";
        EXPECT_EQ(children().back()->size(), QSizeF(40, 30)) << c.name;
        EXPECT_EQ(fake->tempFiles.size(), copies + 1) << c.name << ": only the image beside it is copied";
    }
}

TEST_F(EditorClipboardTest, LinksToWhatIsNoRegularFileAreSkippedUnopened)
{
    const QDir folder(fake->temp.path());
    const QString image = smallPng();
    SocketFile socket(folder.filePath("socket"));
    ASSERT_TRUE(socket.made());
    ASSERT_TRUE(folder.mkdir("folder"));
    // Pasting and dropping are both tried with the four kinds of path. Each round puts a good
    // image beside the bad link, which makes 8 copied images in total.
    for (const bool dropped : {false, true}) {
        const char* way = dropped ? "dropped" : "pasted";
        // A FIFO of its own for each way: its writer meets one reader only.
        WatchedFifo fifo(folder.filePath(QStringLiteral("fifo-%1").arg(way)));
        ASSERT_TRUE(fifo.made());
        struct Case {
            const char* name;
            QString path;
        };
        const std::vector<Case> cases{{"fifo", folder.filePath(QStringLiteral("fifo-%1").arg(way))},
                                      {"socket", folder.filePath("socket")},
                                      {"folder", folder.filePath("folder")},
                                      {"device", QStringLiteral("/dev/null")}};
        for (const Case& c : cases) {
            const std::size_t before = children().size();
            bool landed = false;
            // The whole action including the wait is inside the capture, because the message about
            // the skipped link is written while the paste is being read, after the key or drop has
            // returned.
            const std::string logged = loggedBy([&] {
                if (dropped) {
                    dropLinks({c.path, image});
                } else {
                    offerLinks({c.path, image});
                    keys(Qt::Key_V);
                }
                landed = waitFor([&] { return children().size() == before + 1; });
            });
            EXPECT_TRUE(landed) << c.name << " " << way << ": the image beside it still lands";
            EXPECT_NE(logged.find(c.path.toStdString() + ": not a regular file"), std::string::npos)
                << c.name << " " << way << ":\n" << logged;
        }
        // Asked while `fifo` still exists, once the images beside the links have landed and the
        // links have been dealt with.
        EXPECT_FALSE(fifo.wasOpened()) << way << ": opening a FIFO waits for a writer";
    }
    EXPECT_EQ(fake->tempFiles.size(), 8u) << "each image beside them is copied";
}

TEST_F(EditorClipboardTest, APasteIsReadAfterTheKeyAndHoldsAtMostAHundredImagesAsOneStep)
{
    const QString image = smallPng();
    const QString missing = QDir(fake->temp.path()).filePath("missing-%1.png");
    struct Case {
        const char* name;
        QStringList links;
        std::size_t added;
        std::string skipped;
    };
    // The limit of 100 counts links, not images that land. Of 150 links to one image, 100 are used
    // and 50 skipped. In the second case the image and 99,999 missing files make 100,000 links:
    // the first 100 are looked at, one of which lands, and 99,900 are skipped.
    std::vector<Case> cases{{"150 links to one image", QStringList(150, image), 100, "50 links"},
                            {"an image and 100,000 links to missing files", {image}, 1, "99900 links"}};
    for (int k = 1; k < 100000; ++k)
        cases[1].links.push_back(missing.arg(k));
    for (const Case& c : cases) {
        const std::size_t before = children().size();
        const std::size_t copies = fake->tempFiles.size();
        offerLinks(c.links);
        bool landed = false;
        const std::string logged = loggedBy([&] {
            // Sent directly so that the two checks after it run before the event loop does. A
            // paste that read its files inside the key handler would already have added children
            // here.
            QTest::keyClick(&view().focusNode(), Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(children().size(), before) << c.name << ": nothing is read while the key is handled";
            EXPECT_EQ(fake->tempFiles.size(), copies) << c.name;
            landed = waitFor([&] { return children().size() == before + c.added; });
            settle();
        });
        ASSERT_TRUE(landed) << c.name << ": " << children().size() - before << " added";
        EXPECT_EQ(children().size(), before + c.added) << c.name;
        EXPECT_EQ(fake->tempFiles.size(), copies + c.added) << c.name;
        // Cut to 2000 characters, since each missing file that was tried may have its own line in
        // the log.
        EXPECT_NE(logged.find(c.skipped + " skipped"), std::string::npos) << c.name << ":\n" << logged.substr(0, 2000);
        EXPECT_EQ(fake->focusRequests, 1) << c.name << ": the window is focused once a paste";
        keys(Qt::Key_Z);
        EXPECT_EQ(children().size(), before) << c.name << ": the paste is one undo step";
        // Set back so that the next case can again expect exactly one request.
        fake->focusRequests = 0;
    }

    // A drop of several files is one step as well.
    dropLinks({image, smallPng("second.png")});
    ASSERT_TRUE(waitFor([&] { return children().size() == 2u; }));
    keys(Qt::Key_Z);
    EXPECT_TRUE(children().empty());
}

TEST_F(EditorClipboardTest, PastedTextIsCutAt64KiBWhereACharacterStarts)
{
    const qsizetype cap = qsizetype(64) << 10;
    struct Case {
        const char* name;
        QString text;
        QString kept;
    };
    // In UTF-8 the 65,536 characters take 196,608 bytes. 65,536 / 3 gives 21,845 whole characters,
    // or 65,535 bytes; one more would end at 65,538, past the cap, so the kept text stops a byte
    // short of it and not within a character.
    const QString euros(cap, QChar(0x20AC)); // three bytes each
    const std::vector<Case> cases{
        {"a short text", QStringLiteral("Hello"), QStringLiteral("Hello")},
        {"exactly the cap", QString(cap, QChar('a')), QString(cap, QChar('a'))},
        {"three times the cap in three-byte characters", euros, euros.left(cap / 3)},
        {"one byte more than the cap", QString(cap, QChar('b')) + "c", QString(cap, QChar('b'))},
        {"twenty mebibytes", QString(20 << 20, QChar('d')), QString(cap, QChar('d'))},
    };
    for (const Case& c : cases) {
        offer([&](QMimeData& data) { data.setText(c.text); });
        const std::string logged = loggedBy([&] { keys(Qt::Key_V); });
        const std::shared_ptr<TextDrawable> text = lastText();
        ASSERT_NE(text, nullptr) << c.name;
        // Compared inside EXPECT_TRUE with the length as its message, so a failure does not print
        // texts of up to 20 million characters.
        EXPECT_TRUE(text->text().text() == c.kept) << c.name << ": " << text->text().text().size() << " characters kept";
        const bool cut = c.kept.size() != c.text.size();
        // The log must mention skipped bytes exactly when the text was cut: a text of just the cap
        // is kept whole and silently.
        EXPECT_EQ(logged.find("bytes of the text skipped") != std::string::npos, cut) << c.name << ":\n" << logged;
    }
}

TEST_F(EditorClipboardTest, ALinkedFileLargerThanAnImageMayBeIsNotCopied)
{
    const QString image = smallPng();
    // A PNG's header, then holes up to one byte past the cap (a sparse file).
    const QString large = QDir(fake->temp.path()).filePath("large.png");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(filled(40, 30, Qt::red), "PNG"));
        // Extends the file without writing its content, so it counts as one byte over the limit
        // while taking hardly any room on file systems with sparse files.
        ASSERT_TRUE(file.resize(ImageReading::maxImportBytes + 1));
    }
    // The large file comes first, which shows that refusing it does not end the paste for the
    // image after it.
    offerLinks({large, image});
    const std::string logged = loggedBy([&] {
        keys(Qt::Key_V);
        EXPECT_TRUE(waitFor([&] { return children().size() == 1u; }));
        settle();
    });
    ASSERT_EQ(children().size(), 1u);
    ASSERT_EQ(fake->tempFiles.size(), 1u) << "only the small image is copied";
    EXPECT_EQ(QFileInfo(fake->tempFiles[0]).size(), QFileInfo(image).size());
    EXPECT_NE(logged.find(large.toStdString() + ": larger than"), std::string::npos) << logged;
}

TEST_F(EditorClipboardTest, AnEditorClosedWhileItsPasteIsReadTakesNothingAndReportsNoFailure)
{
    offerLinks(QStringList(100, smallPng()));
    const std::string logged = loggedBy([&] {
        QTest::keyClick(&view().focusNode(), Qt::Key_V, Qt::ControlModifier);
        // The editor goes away straight after the key, with the paste of 100 links still to be
        // read. settle() then lets the work left behind run, and that work must notice that its
        // editor is gone. view(), presenter() and the page may not be used from here on, so the
        // log is all that is checked.
        harness.reset();
        settle();
    });
    EXPECT_EQ(logged.find("failed"), std::string::npos) << logged;
}

TEST_F(EditorClipboardTest, TheCanvasTakesDroppedFilesAndTextWhereTheyAreDropped)
{
    CanvasDropRegion& region = canvasPanel().dropRegion();
    // Offers both copying and moving and expects the region to settle on copying, so that a file
    // manager does not remove its files after the drop.
    const auto enters = [&](const QMimeData& data) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&region, &enter);
        return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    };
    QMimeData foreign;
    foreign.setData("application/x-other", "x");
    EXPECT_FALSE(enters(foreign));

    QMimeData text;
    text.setText(QStringLiteral("dropped"));
    ASSERT_TRUE(enters(text));
    const QPoint at(60, 40);
    QDropEvent dropText(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&region, &dropText);
    // Dropped text is on the page as soon as the event has been handled, unlike dropped images,
    // which are awaited further down.
    ASSERT_EQ(children().size(), 1u);
    // The drop point is in the region's coordinates, so it is first mapped to the canvas and then
    // to the page, as viewCentre() does for pastes.
    EXPECT_EQ(children()[0]->position(), draw().worldToScreen(canvasPanel().canvas().mapFrom(&region, QPointF(at))));

    QStringList files;
    for (const QSize size : {QSize(40, 30), QSize(20, 10)}) {
        files.push_back(QDir(fake->temp.path()).filePath(QStringLiteral("%1.png").arg(size.width())));
        ASSERT_TRUE(filled(size.width(), size.height(), Qt::blue).save(files.back()));
    }
    QMimeData images;
    images.setUrls({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1])});
    ASSERT_TRUE(enters(images));
    QDropEvent dropImages(at, Qt::CopyAction, &images, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&region, &dropImages);
    ASSERT_TRUE(waitFor([&] { return children().size() == 3u; }));
    ASSERT_TRUE(waitFor([&] { return children()[1]->size() == QSizeF(40, 30) && children()[2]->size() == QSizeF(20, 10); }))
        << "each dropped image lands in order, centred on the page";
    // Images ignore the drop point and are centred on the page: (400 - 20) / 2 = 190 and (300 -
    // 10) / 2 = 145.
    EXPECT_EQ(children()[2]->position(), Pt(190, 145));
}

TEST_F(EditorClipboardTest, ExportWritesThePagesPngAndShowsAFailureUntilAnExportWorks)
{
    QLabel& error = canvasPanel().exportError();
    AppButton& exportButton = canvasPanel().exportButton();
    EXPECT_GE(exportButton.width(), 100);
    struct Step {
        const char* name;
        std::function<bool(const QImage&)> answer;
        bool errorShown;
    };
    // The order matters, since the label carries over from step to step. A cancelled export
    // changes nothing, so it leaves the label hidden at first and visible after a failure; a
    // written file is what takes the message away.
    const std::vector<Step> steps{
        {"cancelled", nullptr, false},
        {"failed", [](const QImage&) -> bool { throw std::runtime_error("disk full"); }, true},
        {"cancelled after a failure", nullptr, true},
        {"written", [](const QImage&) { return true; }, false},
    };
    for (const Step& step : steps) {
        fake->onSaveFile = step.answer;
        const std::size_t before = fake->exports.size();
        press(exportButton);
        // The fake counts each finished export here, a cancelled one too, for which it keeps an
        // empty image.
        ASSERT_TRUE(waitFor([&] { return fake->exports.size() == before + 1; })) << step.name;
        settle();
        // A cancelled dialog has nothing painted.
        EXPECT_EQ(fake->exports.back().size(), step.answer ? QSize(400, 300) : QSize(0, 0)) << step.name;
        EXPECT_EQ(error.isVisible(), step.errorShown) << step.name;
        if (step.errorShown) {
            EXPECT_EQ(error.text().toStdString(), "The picture could not be exported: disk full.") << step.name;
        }
    }
}

// Export presses while one export is under way do nothing; the button shows its label while the
// dialog asks and a spinner, at its own size, while the file is painted and written.
TEST_F(EditorClipboardTest, ExportRunsOneAtATimeAndTurnsASpinnerWhileItsFileIsWritten)
{
    AppButton& exportButton = canvasPanel().exportButton();
    const QSize size = exportButton.size();
    // Looks at the button's current child at each call, because the button swaps its label for a
    // spinner and back.
    const auto spinning = [&] { return dynamic_cast<AppBusySpinner*>(exportButton.child()) != nullptr; };
    bool spinningWhileWritten = false;
    QSize sizeWhileWritten;
    fake->holdSaveFile = true;
    // Runs while the file is being written, the one moment at which the spinner must show. It
    // records into locals for the checks below, so they have to outlive the export.
    fake->onSaveFile = [&](const QImage&) {
        spinningWhileWritten = spinning();
        sizeWhileWritten = exportButton.size();
        return true;
    };
    // press() settles each time, so the second and third press arrive with the dialog already open
    // and held.
    for (int n = 0; n < 3; ++n)
        press(exportButton);
    settle();
    EXPECT_EQ(fake->exportDialogs, 1) << "one dialog for three presses";
    EXPECT_FALSE(spinning()) << "the label while the dialog asks";
    fake->releaseSaveFile();
    ASSERT_TRUE(waitFor([&] { return fake->exports.size() == 1u; }));
    settle();
    EXPECT_TRUE(spinningWhileWritten);
    EXPECT_EQ(sizeWhileWritten, size);
    EXPECT_FALSE(spinning()) << "the label once the file is written";
    EXPECT_EQ(fake->exports.back().size(), QSize(400, 300));
    press(exportButton);
    settle();
    EXPECT_EQ(fake->exportDialogs, 2) << "another export once the first has ended";
}

// The dialog left open while another record opens (a capture ends meanwhile) writes the page on
// which Export was pressed, as it was then, not the record shown when a name is chosen.
TEST_F(EditorClipboardTest, ExportWritesThePageItWasPressedOnWhenAnotherRecordOpensMeanwhile)
{
    draw().addDrawable(rectangle(20, 10, Pt(5, 5), Color::fromQColor(Qt::red)));
    draw().commitStep();
    fake->holdSaveFile = true;
    fake->onSaveFile = [](const QImage&) { return true; };
    // The page to be written is fixed by this press. The other record opens while the dialog is
    // held, and the file must still have the first page's 400 x 300 pixels and its red rectangle,
    // not the 300 x 200 of the second.
    press(canvasPanel().exportButton());
    settle();
    ASSERT_EQ(fake->exportDialogs, 1);
    presenter().onHistoryItemPressed(record(2, 300, 200));
    settle();
    ASSERT_EQ(draw().drawableController().root()->size(), QSizeF(300, 200)) << "the other record is shown";
    fake->releaseSaveFile();
    ASSERT_TRUE(waitFor([&] { return fake->exports.size() == 1u; }));
    const QImage written = fake->exports.back();
    ASSERT_EQ(written.size(), QSize(400, 300));
    EXPECT_TRUE(near(written.pixel(12, 9), qRgb(255, 0, 0), 40)) << "the rectangle drawn on it";
}

// An export the file system refuses says why in the user's words, whole within the window, in the
// language of the moment; it goes when another record opens. A name the file system takes is
// written, however long.
TEST_F(EditorClipboardTest, AFailedExportSaysWhyWholeInTheLanguageOfTheMoment)
{
    const QString folder = tempFolder();
    // Prepares the two obstacles: a file standing where a target path needs a folder, and a folder
    // that bears the target's own name.
    AtomicFileWriter::writeFile(folder + "/notes.txt", "a file, not a folder");
    ASSERT_TRUE(QDir().mkpath(folder + "/page.png"));
    struct Case {
        const char* name;
        QString target;
        // The reason in English and in Russian; none when the file is written.
        const char* english;
        const char* russian;
    };
    // Common Linux file systems limit a name to 255 bytes. 251 letters and ".png" make exactly 255
    // and are written; 252 make 256 and are refused. The Cyrillic letter takes two bytes, so 120
    // of them with the ending make 244 bytes and fit.
    const Case cases[] = {
        {"the longest name", folder + "/" + QString(251, 'n') + ".png", nullptr, nullptr},
        {"a long Cyrillic name", folder + "/" + QString::fromUtf8("ж").repeated(120) + ".png", nullptr, nullptr},
        {"a name too long", folder + "/" + QString(252, 'n') + ".png", "the file name is too long",
         "имя файла слишком длинное"},
        {"a file in the way", folder + "/notes.txt/page.png", "/notes.txt is a file, not a folder",
         "/notes.txt — это файл, а не папка"},
        {"a folder in the place", folder + "/page.png", "page.png is a folder, not a file",
         "page.png — это папка, а не файл"},
    };
    const Locale english{"en", std::nullopt};
    const Locale russian{"ru", std::nullopt};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Does the real writing in place of the fake's answer, so that the error shown comes from
        // the file system. An exception thrown by the writer is what turns into the message.
        fake->onSaveFile = [&c](const QImage& page) {
            PngWriter::writeFile(page, c.target);
            return true;
        };
        const std::size_t before = fake->exports.size();
        press(canvasPanel().exportButton());
        ASSERT_TRUE(waitFor([&] { return fake->exports.size() == before + 1; }));
        settle();
        if (!c.english) {
            EXPECT_FALSE(canvasPanel().exportError().isVisible());
            EXPECT_EQ(QImage(c.target).size(), QSize(400, 300));
            continue;
        }
        for (const auto& [language, prefix, reason] :
             {std::tuple{english, "The picture could not be exported: ", c.english},
              std::tuple{russian, "Не удалось экспортировать рисунок: ", c.russian}}) {
            // No new export is made between the languages: the label that is already showing has
            // to change its words, so the reason must be kept in a form that can be told again.
            harness->setLanguage(language);
            const QLabel& error = canvasPanel().exportError();
            const std::string shown = error.text().toStdString();
            EXPECT_TRUE(error.isVisible()) << language.languageCode;
            // The start and the end are compared and not the whole, because a reason may name a
            // path in the temporary folder between them.
            EXPECT_TRUE(shown.starts_with(prefix) && shown.ends_with(std::string(reason) + ".")) << shown;
            // Every line of it inside the label, and the label inside the window.
            const QRect inside = error.contentsRect();
            // Measures the text with the label's own font, alignment and wrapping. If the
            // rectangle it needs is larger than the one it has, some of the message would be cut
            // off.
            const QRect needed = error.fontMetrics().boundingRect(
                inside, static_cast<int>(error.alignment()) | (error.wordWrap() ? Qt::TextWordWrap : 0), error.text());
            EXPECT_TRUE(inside.contains(needed)) << shown;
            const QRect onWindow(error.mapTo(harness->window(), QPoint(0, 0)), error.size());
            EXPECT_TRUE(QRect(QPoint(0, 0), harness->window()->size()).contains(onWindow)) << shown;
        }
        // Back to English, so that the next case starts from the same language.
        harness->setLanguage(english);
    }
    presenter().onHistoryItemPressed(record(2, 300, 200));
    settle();
    EXPECT_FALSE(canvasPanel().exportError().isVisible()) << "the failure was of the record open before";
}

// A paste asks for the formats once and reads only the one it takes; a paste while one still waits
// for the clipboard does nothing, and the window goes on meanwhile.
TEST_F(EditorClipboardTest, APasteAsksForTheFormatsOnceAndReadsOnlyTheOneItTakes)
{
    auto source = std::make_shared<ScriptedClipSource>();
    ClipOffer offer;
    // Several formats are offered at once, with the PNG and the JPEG of equal size. The size of
    // the pasted child could not tell which was read; `valuesRead` does.
    offer.formats = {ClipFormat::png, ClipFormat::jpeg, ClipFormat::plainText, ClipFormat::fileUri, ClipFormat::html};
    source->offer = offer;
    source->values = {{ClipFormat::png, encoded(filled(40, 30, Qt::blue), "PNG")},
                      {ClipFormat::jpeg, encoded(filled(40, 30, Qt::red), "JPEG")},
                      {ClipFormat::plainText, "words"}};
    // Holds back the source's answer until the test completes it below, which keeps the first
    // paste waiting as long as the checks need.
    source->held = ThreadReply<void>();
    fake->clip.source = source;

    keys(Qt::Key_V);
    keys(Qt::Key_V);
    EXPECT_EQ(fake->clip.reads, 1) << "a paste while one waits for the clipboard does nothing";
    EXPECT_EQ(source->formatsAsked, 1);
    EXPECT_TRUE(source->valuesRead.empty()) << "nothing is read before the formats are known";
    // The rectangle is added while the paste is still waiting, so the page holds 1 child now and 2
    // once the image has landed.
    addRectangle();
    EXPECT_EQ(children().size(), 1u) << "the editor goes on while the clipboard is asked";

    source->held->complete(Unit{});
    ASSERT_TRUE(waitFor([&] { return children().size() == 2u; }));
    EXPECT_EQ(source->formatsAsked, 1);
    EXPECT_EQ(source->valuesRead, std::vector<ClipFormat>{ClipFormat::png});
    EXPECT_EQ(children().back()->size(), QSizeF(40, 30));
    EXPECT_FALSE(canvasPanel().pasteError().isVisible());

    keys(Qt::Key_V);
    EXPECT_EQ(fake->clip.reads, 2) << "once read, the next paste asks again";
}

// Each paste that cannot be used adds nothing and says why under the canvas bar, in the language
// of the moment; a paste that lands takes the message away, and so does another record.
TEST_F(EditorClipboardTest, APasteThatCannotBeUsedSaysWhyInTheLanguageOfTheMoment)
{
    const QDir folder(fake->temp.path());
    const QString notes = folder.filePath("notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("words, not a picture");
    }
    const QByteArray png = encoded(filled(300, 200, Qt::darkCyan), "PNG");
    // Returns a function to be run when its case comes up. `fill` is captured by value because
    // that function outlives this call.
    const auto offering = [this](std::function<void(QMimeData&)> fill) {
        return [this, fill] { offer(fill); };
    };
    // An owner that says it offers the formats (or nothing in time) and gives no value, failing
    // as `missing` says; `listProblem` is what its offer told instead.
    const auto owner = [this](std::optional<std::vector<ClipFormat>> formats, ClipProblem missing = ClipProblem::noAnswer,
                              ClipProblem listProblem = ClipProblem::none) {
        // Makes a new source for each case. Without formats the offer stays unset, which stands
        // for an owner that gives no answer at all; an empty list with a problem stands for one
        // that answered, but not usably.
        return [this, formats, missing, listProblem] {
            auto source = std::make_shared<ScriptedClipSource>();
            if (formats) {
                source->offer = ClipOffer();
                source->offer->formats = *formats;
                source->offer->problem = listProblem;
            }
            source->missing = missing;
            fake->clip.source = source;
        };
    };
    struct Case {
        const char* name;
        std::function<void()> put;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {"an owner that answers nothing", owner(std::nullopt), "the program holding the clipboard does not answer",
         "программа, которой принадлежит буфер обмена, не отвечает"},
        {"an owner that answers only its formats", owner(std::vector<ClipFormat>{ClipFormat::png}),
         "the program holding the clipboard does not answer", "программа, которой принадлежит буфер обмена, не отвечает"},
        {"an owner that sends its picture too slowly", owner(std::vector<ClipFormat>{ClipFormat::png}, ClipProblem::tooSlow),
         "the program holding the clipboard sends its content too slowly",
         "программа, которой принадлежит буфер обмена, передаёт его содержимое слишком медленно"},
        {"an owner that sends its list of formats too slowly",
         owner(std::vector<ClipFormat>{}, ClipProblem::noAnswer, ClipProblem::tooSlow),
         "the program holding the clipboard sends its content too slowly",
         "программа, которой принадлежит буфер обмена, передаёт его содержимое слишком медленно"},
        {"an owner whose list of formats cannot be read",
         owner(std::vector<ClipFormat>{}, ClipProblem::noAnswer, ClipProblem::badList),
         "the list of formats on the clipboard cannot be read", "список форматов в буфере обмена не удаётся прочитать"},
        {"a PNG of 30000 x 30000 pixels", offering([](QMimeData& d) { d.setData("image/png", pngDeclaring({30000, 30000})); }),
         "the picture is 30000 × 30000 pixels, larger than any screenshot",
         "изображение размером 30000 × 30000 пикселей больше любого снимка экрана"},
        {"a truncated PNG", offering([&png](QMimeData& d) { d.setData("image/png", png.left(png.size() / 2)); }),
         "the picture is damaged or incomplete", "изображение повреждено или обрезано"},
        {"HTML whose only content is an image",
         offering([](QMimeData& d) { d.setHtml("<img src=\"https://example.org/a.png\">"); }),
         "the clipboard holds only part of a web page, whose pictures are links to the web: copy the picture itself",
         "в буфере обмена только часть веб-страницы, а её изображения — ссылки в интернет: скопируйте само изображение"},
        {"a browser's selection of an image alone",
         offering([](QMimeData& d) {
             // A browser puts blank text beside the HTML of a selected image. The blank text must
             // not count as something to paste, nor lead to the message about empty text: the
             // reason stays the one for HTML alone.
             d.setHtml("<img src=\"https://example.org/a.png\">");
             d.setText(" \n");
         }),
         "the clipboard holds only part of a web page, whose pictures are links to the web: copy the picture itself",
         "в буфере обмена только часть веб-страницы, а её изображения — ссылки в интернет: скопируйте само изображение"},
        {"a link to /dev/zero", offering([](QMimeData& d) { d.setUrls({QUrl::fromLocalFile("/dev/zero")}); }),
         "zero is a pipe or a device, not an ordinary file", "zero — это канал или устройство, а не обычный файл"},
        {"a link to a file that is not there",
         offering([&folder](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(folder.filePath("gone.png"))}); }),
         "gone.png is not there", "файла gone.png нет"},
        {"a link to a text file", offering([&notes](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(notes)}); }),
         "notes.txt is not a picture the editor opens", "notes.txt — не изображение, которое открывает редактор"},
        {"links to the web only", offering([](QMimeData& d) { d.setUrls({QUrl("https://example.org/a.png")}); }),
         "the clipboard links only to addresses on the web, not to files on this computer",
         "в буфере обмена только ссылки на адреса в интернете, а не на файлы этого компьютера"},
        {"a text of spaces", offering([](QMimeData& d) { d.setText("  \t\n"); }), "the text on the clipboard is empty",
         "текст в буфере обмена пуст"},
        {"content of an unknown kind", offering([](QMimeData& d) { d.setData("application/x-other", "x"); }),
         "the clipboard holds no picture, file or text", "в буфере обмена нет ни изображения, ни файла, ни текста"},
        {"an empty clipboard", offering([](QMimeData&) {}), "the clipboard is empty", "буфер обмена пуст"},
    };
    const Locale english{"en", std::nullopt};
    const Locale russian{"ru", std::nullopt};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.put();
        // Read afresh for each case, since the words pasted at the end of the one before have
        // added a child.
        const std::size_t before = children().size();
        keys(Qt::Key_V);
        ASSERT_TRUE(waitFor([&] { return canvasPanel().pasteError().isVisible(); }));
        settle();
        EXPECT_EQ(children().size(), before) << "nothing lands";
        for (const auto& [language, prefix, reason] : {std::tuple{english, "Nothing was pasted: ", c.english},
                                                       std::tuple{russian, "Ничего не вставлено: ", c.russian}}) {
            harness->setLanguage(language);
            const QLabel& error = canvasPanel().pasteError();
            EXPECT_TRUE(error.isVisible()) << language.languageCode;
            // The whole message is compared here, as these reasons name a file without its folder
            // and so do not depend on where the temporary folder is.
            EXPECT_EQ(error.text().toStdString(), std::string(prefix) + reason + ".");
        }
        harness->setLanguage(english);
        // Gone once a paste lands.
        offer([](QMimeData& d) { d.setText("words"); });
        keys(Qt::Key_V);
        EXPECT_FALSE(canvasPanel().pasteError().isVisible());
    }
    EXPECT_TRUE(fake->tempFiles.empty()) << "nothing was copied";

    // A drop that cannot be used says why as well, until another record opens.
    dropLinks({"/dev/zero"});
    ASSERT_TRUE(waitFor([&] { return canvasPanel().pasteError().isVisible(); }));
    EXPECT_EQ(canvasPanel().pasteError().text(),
              QStringLiteral("Nothing was pasted: zero is a pipe or a device, not an ordinary file."));
    presenter().onHistoryItemPressed(record(2, 300, 200));
    settle();
    EXPECT_FALSE(canvasPanel().pasteError().isVisible());
}

TEST(ZoomFieldValues, PercentOfPhysicalPixelsAndTheEntries)
{
    struct Case {
        double zoom;
        double ratio;
        int percent;
        std::vector<int> entries;
    };
    // The percentage is zoom times pixel ratio times 100, rounded: 1.0 at a ratio of 1.5 is 150,
    // 0.505 gives 51 and 0.3333 gives 33. The entries start with the current percentage and go on
    // with the fixed steps in rising order, leaving out a step equal to the current one, so 150 is
    // listed once and 51 makes the list one longer.
    for (const Case& c : {Case{1.0, 1.5, 150, {150, 25, 50, 75, 100, 200}},
                          Case{1.0, 1.0, 100, {100, 25, 50, 75, 150, 200}},
                          Case{0.505, 1.0, 51, {51, 25, 50, 75, 100, 150, 200}},
                          Case{0.3333, 1.0, 33, {33, 25, 50, 75, 100, 150, 200}}}) {
        const int percent = ZoomField::percentOf(c.zoom, c.ratio);
        EXPECT_EQ(percent, c.percent) << c.zoom << " at " << c.ratio;
        EXPECT_EQ(ZoomField::entriesFor(percent), c.entries) << c.zoom;
    }
    EXPECT_EQ(ZoomField::textOf(150), QStringLiteral("150%"));
}

TEST_F(EditorClipboardTest, TheZoomFieldFollowsTheCanvasAndAChosenEntrySetsIt)
{
    ZoomField& field = canvasPanel().zoomField();
    const double ratio = field.devicePixelRatioF();
    EXPECT_EQ(field.value(), ZoomField::percentOf(draw().zoomObs().peek(), ratio));
    field.openMenu();
    ASSERT_NE(field.menu(), nullptr);
    const auto& entries = field.items();
    // The row is worked out before choosing, as the list changes with the zoom: its first entry
    // follows the current value. If 50 were missing, the row would equal the size and the
    // assertion below would stop the test before it is used.
    const int row = static_cast<int>(std::find(entries.begin(), entries.end(), 50) - entries.begin());
    ASSERT_LT(row, static_cast<int>(entries.size()));
    field.menu()->choose(row);
    // The view eases to the zoom of 50 % physical pixels.
    CanvasViewerController& viewer = draw().viewer();
    // The entry speaks of physical pixels, so at a pixel ratio of 2 the view's own zoom becomes
    // 0.25. It passes through the viewer's limits, and the field is later compared with this
    // limited value and not with a plain 50.
    const double wanted = viewer.limitZoom(0.5 / ratio);
    // The target is set as soon as the entry is chosen, while the zoom itself moves there over
    // time; the field is read after the viewer has come to rest.
    EXPECT_DOUBLE_EQ(viewer.targetZoom(), wanted);
    ASSERT_TRUE(waitFor([&] { return viewer.isAtRest(); }));
    settle();
    EXPECT_EQ(field.value(), ZoomField::percentOf(draw().zoomObs().peek(), ratio));
    EXPECT_EQ(field.value(), ZoomField::percentOf(wanted, ratio));
    EXPECT_EQ(field.items().front(), field.value());
}

} // namespace
} // namespace vandrel::test
