#pragma once

// The editor screen in a window of its own, over an outside world that the test answers.
#include "draw/drawable_test_support.h"
#include "domain/screenshot/screenshot_files.h"
#include "draw/drawables/group_drawable.h"
#include "presentation/screens/dialog/dialog_screen.h"
#include "presentation/screens/editor/editor_screen.h"
#include "presentation/screens/editor/editor_screen_view.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/test_configuration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel::test {

// The system clipboard of a test: what was written, and what a read finds.
class FakeClipboard : public IClipboard {
public:
    void write(std::vector<ClipItem> items) override
    {
        ++writes;
        written = lazyMimeDataOf(std::move(items));
        offered = nullptr;
    }
    // What the test hands out, else what was offered or written, read at once.
    std::shared_ptr<IClipSource> read() override
    {
        ++reads;
        if (source)
            return source;
        return clipSourceOf(offered ? offered.get() : written.get());
    }

    // What another program put on the clipboard.
    void offer(std::unique_ptr<QMimeData> data)
    {
        offered = std::move(data);
        source = nullptr;
    }

    int reads = 0;
    std::shared_ptr<IClipSource> source;

    int writes = 0;
    std::unique_ptr<QMimeData> written;
    std::unique_ptr<QMimeData> offered;
};

// The editor's outside world: the stored layout and the writes, each answered when the test says.
class FakeEditorInteractor : public IEditorScreenInteractor {
public:
    struct Save {
        ScreenshotItemPtr item;
        std::optional<std::string> data;
        ThreadReply<bool> reply;
    };

    IObservable<ScreenshotItemPtr>& lastScreenshotObs() override { return lastScreenshot; }
    IObservable<std::optional<UpdateInfo>>& updateInfoObs() override { return updateInfo; }
    std::shared_ptr<ColorItem> selectedColorItem() override { return color; }
    std::optional<std::string> layoutConfigurationText() override { return storedLayout; }
    ThreadReply<void> setLayoutConfiguration(std::string text) override
    {
        layouts.push_back(std::move(text));
        return ThreadReply<void>::completed(Unit{});
    }
    ThreadReply<bool> saveScreenshotData(ScreenshotItemPtr item, std::optional<std::string> data) override
    {
        saves.push_back(Save{std::move(item), std::move(data), {}});
        return saves.back().reply;
    }
    // Answered when the test completes the keep's completer (keep() for a record of its own).
    ResultFuture<ScreenshotItemPtr> keepDrawing(QImage picture, std::string drawing, QDateTime changedAt) override
    {
        keeps.push_back(Keep{std::move(picture), std::move(drawing), std::move(changedAt),
                             std::make_shared<ResultCompleter<ScreenshotItemPtr>>()});
        return ResultFuture<ScreenshotItemPtr>(keeps.back().done);
    }
    // The keep answered with a record that holds what it kept: its picture's file is marked as a
    // picture of the drawing.
    ScreenshotItemPtr keep(std::size_t index, std::int64_t id)
    {
        const Keep& kept = keeps.at(index);
        ScreenshotItem::Fields f;
        f.id = id;
        f.filePath = QStringLiteral("/shots/%1.png").arg(id);
        f.width = kept.picture.width();
        f.height = kept.picture.height();
        f.data = kept.drawing;
        auto item = std::make_shared<ScreenshotItem>(f);
        drawingPictures.push_back(f.filePath);
        kept.done->complete(Result<ScreenshotItemPtr>::success(item));
        return item;
    }
    // Answered at once with success, unless the test holds the answers back.
    ResultFuture<Unit> saveDrawingPicture(ScreenshotItemPtr item, QImage picture) override
    {
        pictures.push_back(Picture{std::move(item), std::move(picture), std::make_shared<ResultCompleter<Unit>>()});
        if (!holdPictures)
            pictures.back().done->complete(Result<Unit>::successEmpty());
        return ResultFuture<Unit>(pictures.back().done);
    }
    // Asks the test: without onSaveFile the user cancels and nothing is painted; with one, the
    // page painted for the chosen name goes to it (which may throw). Held while holdSaveFile is
    // set, until releaseSaveFile.
    QCoro::Task<bool> saveFileDialog(SaveFileDialogActionParams params) override
    {
        ++exportDialogs;
        if (holdSaveFile) {
            ThreadReply<void> answered;
            heldSaveFile = answered;
            co_await answered;
        }
        if (!onSaveFile) {
            exports.emplace_back();
            co_return false;
        }
        ThreadReply<QImage> painting = params.render();
        const QImage page = co_await painting;
        exports.push_back(page);
        const bool written = onSaveFile(page);
        co_return written;
    }
    void releaseSaveFile()
    {
        holdSaveFile = false;
        heldSaveFile.complete(Unit{});
    }
    // Writes the blocks to a file of the test's own folder at once.
    QCoro::Task<QString> saveTempFile(ByteChunks chunks) override
    {
        const QString path = QDir(temp.path()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        while (const std::optional<QByteArray> block = chunks())
            file.write(*block);
        file.close();
        tempFiles.push_back(path);
        co_return path;
    }
    void focusWindow() override { ++focusRequests; }
    void holdWindowMinimumSize(QSize size) override { windowMinimumSizes.push_back(size); }
    IClipboard& clipboard() override { return clip; }
    void recordOpened() override { ++recordsOpened; }
    void offerOpenWork(std::function<QCoro::Task<Result<Unit>>()> store) override { openWork = std::move(store); }
    // Answered at once from missingFiles, unreadableFiles and drawingPictures, unless the test
    // holds the answers back.
    ThreadReply<PictureLook> lookAtPicture(QString path) override
    {
        lookups.push_back(Lookup{path, {}});
        if (!holdLookups)
            lookups.back().reply.complete(lookOf(path));
        return lookups.back().reply;
    }
    PictureLook lookOf(const QString& path) const
    {
        PictureLook look;
        if (missingFiles.contains(path)) {
            look.kind = PictureLook::Kind::missing;
            look.problem = "no such file";
        } else if (unreadableFiles.contains(path)) {
            look.kind = PictureLook::Kind::unreadable;
            look.problem = "the file ends before its image does";
        } else if (drawingPictures.contains(path)) {
            look.texts.push_back(ScreenshotFiles::drawingPictureMark());
        }
        return look;
    }
    // Read on the pool, as the program reads, unless the test holds the reads back.
    ThreadReply<ReadDocument> readDrawing(std::string text) override
    {
        ++reads;
        if (!holdReads)
            return runInPool<ReadDocument>(readReplies.channel(), [text = std::move(text)] { return readDocument(text); });
        heldReads.emplace_back(std::move(text), ThreadReply<ReadDocument>());
        return heldReads.back().second;
    }
    void answerReads()
    {
        for (auto& [text, reply] : heldReads)
            reply.complete(readDocument(text));
        heldReads.clear();
    }
    void answerLookups()
    {
        for (Lookup& lookup : lookups)
            lookup.reply.complete(lookOf(lookup.path));
    }

    Observable<ScreenshotItemPtr> lastScreenshot;
    Observable<std::optional<UpdateInfo>> updateInfo;
    std::shared_ptr<ColorItem> color = ColorItem::fromRGB(Color::black());
    std::optional<std::string> storedLayout;
    std::vector<std::string> layouts;
    std::vector<Save> saves;
    struct Keep {
        QImage picture;
        std::string drawing;
        QDateTime changedAt;
        std::shared_ptr<ResultCompleter<ScreenshotItemPtr>> done;
    };
    std::vector<Keep> keeps;
    struct Picture {
        ScreenshotItemPtr item;
        QImage picture;
        std::shared_ptr<ResultCompleter<Unit>> done;
    };
    std::vector<Picture> pictures;
    bool holdPictures = false;
    int exportDialogs = 0;
    // The pages painted for the export dialogs, in turn: null for one cancelled.
    std::vector<QImage> exports;
    std::function<bool(const QImage&)> onSaveFile;
    bool holdSaveFile = false;
    ThreadReply<void> heldSaveFile;
    QTemporaryDir temp;
    std::vector<QString> tempFiles;
    int focusRequests = 0;
    std::vector<QSize> windowMinimumSizes;
    int recordsOpened = 0;
    int reads = 0;
    bool holdReads = false;
    std::vector<std::pair<std::string, ThreadReply<ReadDocument>>> heldReads;
    ReplyChannelOwner readReplies;
    FakeClipboard clip;
    std::function<QCoro::Task<Result<Unit>>()> openWork;
    struct Lookup {
        QString path;
        ThreadReply<PictureLook> reply;
    };
    std::vector<Lookup> lookups;
    QStringList missingFiles;
    QStringList unreadableFiles;
    // Pictures painted of their record's drawing (a start page kept).
    QStringList drawingPictures;
    bool holdLookups = false;
};

class TestEditorScreen : public EditorScreen {
public:
    explicit TestEditorScreen(std::shared_ptr<FakeEditorInteractor> fake) : fake_(std::move(fake)) {}

protected:
    // Made when the real one is: once the window's configuration lies above the page, so the
    // presenter starts in a whole window (with its texts and router) as it does in the program.
    std::shared_ptr<IEditorScreenInteractor> buildInteractor(QWidget* context) override
    {
        (void)get<IAppConfiguration>(context);
        return fake_;
    }

private:
    std::shared_ptr<FakeEditorInteractor> fake_;
};

inline ScreenshotItemPtr record(std::int64_t id, std::optional<std::int64_t> width, std::optional<std::int64_t> height,
                                std::optional<std::string> data = std::nullopt)
{
    ScreenshotItem::Fields f;
    f.id = id;
    f.filePath = QStringLiteral("/shots/%1.png").arg(id);
    f.width = width;
    f.height = height;
    f.data = std::move(data);
    return std::make_shared<ScreenshotItem>(f);
}

class EditorScreenTest : public ::testing::Test {
protected:
    EditorScreenTest() { open(); }

    // The main window with the editor; the question dialog opens over it.
    void open(QSize size = QSize(1000, 700), ScreenHarness::Start start = ScreenHarness::Start::shown)
    {
        harness.reset();
        harness = std::make_unique<ScreenHarness>(
            PageBuilders{{pages::editor, [this](const PageRouteInfo&) { return std::make_unique<TestEditorScreen>(fake); }},
                         {pages::dialog, &buildDialogScreen}},
            std::make_shared<TestConfiguration>(), size, start);
    }

    EditorScreenView& view() const
    {
        auto found = descendants<EditorScreenView>(harness->window());
        EXPECT_EQ(found.size(), 1u);
        return *found.front();
    }
    EditorScreenPresenter& presenter() const { return view().presenter(); }
    EditorScreenState& state() const { return *presenter().state; }
    DrawController& draw() const { return *state().drawController; }
    FrameDrawable& root() const { return *draw().drawableController().root(); }

    // Adds a rectangle as one undoable step, as a tool would.
    DrawablePtr addRectangle() const
    {
        DrawablePtr shape = rectangle(20, 10, Pt(5, 5));
        draw().addDrawable(shape);
        draw().commitStep();
        settle();
        return shape;
    }

    std::shared_ptr<FakeEditorInteractor> fake = std::make_shared<FakeEditorInteractor>();
    std::unique_ptr<ScreenHarness> harness;
};

} // namespace vandrel::test
