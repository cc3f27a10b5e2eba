#pragma once

#include "core/async/reply_channel.h"
#include "core/modules/sviper_roles.h"
#include "core/observable_core.h"
#include "presentation/screens/editor/drawing_store.h"
#include "presentation/screens/editor/editor_clipboard.h"
#include "presentation/screens/editor/editor_screen_interactor.h"
#include "presentation/screens/editor/editor_screen_router.h"
#include "presentation/screens/editor/editor_screen_state.h"

#include <QDateTime>
#include <QImage>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vandrel {

using EditorScreenConfiguration = SviperConfiguration<EditorScreenState, IEditorScreenInteractor, IEditorScreenRouter>;

// The editor's logic: opens a record's document on the canvas and stores it back every minute,
// before another record opens and when the screen goes away (a drawing unchanged since it was last
// stored or read is not written, and a large one is written without holding the window:
// DrawingStore); keeps what is drawn on the start page as a record of its own at the same times;
// stores the panels' layout as soon as it changes; answers the editing shortcuts; offers a newer
// version when the update check finds one.
//
// A large stored drawing is read on the pool: meanwhile the canvas shows the record's screenshot
// alone, takes no input and is never stored, and the state says the drawing is being opened.
class EditorScreenPresenter : public SviperPresenter<EditorScreenConfiguration> {
public:
    static constexpr std::chrono::milliseconds kSaveInterval{60'000};
    // A stored drawing longer than this is read off the UI thread (about a thousand nodes: a read
    // of a few tens of milliseconds); the store writes as much at once.
    static constexpr std::size_t kReadAtOnceBytes = DrawingStore::kSliceFloorBytes;
    // The text of a drawing read on the pool is handed to the read this much per turn: a copy of a
    // 200 MB text at once held the window for a second.
    static constexpr std::size_t kTextCopySliceBytes = std::size_t{1} << 20;

    explicit EditorScreenPresenter(EditorScreenConfiguration configuration);

    // Opens the record: stores the current drawing first (or keeps the start page's), then shows
    // the record's document, or, for a record without one (or one that cannot be read), the
    // screenshot alone at its pixel size. A record without a width or a height is not opened.
    void onHistoryItemPressed(const ScreenshotItemPtr& item);
    // A record the library has just added opens as by onHistoryItemPressed.
    void onNewScreenshot(const ScreenshotItemPtr& item);

    // Stores the drawing of the current record unless the record holds it already. A failed save
    // is logged and shown (saveError) and the drawing stays as it is; a good one clears the shown
    // error. The reply tells how the store went. A record whose picture was painted of its drawing
    // (a start page kept) has its picture painted again when the drawing changed since it was stored.
    ThreadReply<DrawingStore::Outcome> saveScreenshotData(DrawingStore::Pace pace = DrawingStore::Pace::sliced);
    // What was drawn on the start page (the page shown before any record is opened) becomes a
    // record of its own, so that leaving the page never drops it: the record holds the drawing and a
    // picture of it, dated at its last change. A failure is logged and shown (saveError), and the
    // next store (a minute on, or a leave of the page) tries again. Once kept, a page still shown is
    // that record (it is stored into it from then on); a page left meanwhile is not opened in place
    // of what the user opened. The keep of the page shown now, also one still under way; none when
    // no drawing of it is to be kept (a record is open, or the page is as new).
    std::optional<ResultFuture<ScreenshotItemPtr>> keepStartPage();
    // The same, for the program's end: completes once the write (or the keep of the start page) has
    // run, with its failure if any (StartPageNotKeptExcept for the start page's).
    QCoro::Task<Result<Unit>> storeDrawing();
    void onConfigurationChanged(const LayoutConfigurationPtr& configuration);
    void saveConfiguration();
    // The periodic save: the drawing (or the start page's), then a layout still pending.
    void onSaveTimer();
    const QTimer& saveTimer() const { return saveTimer_; }
    const DrawingStore& drawingStore() const { return store_; }

    // Offers the newer version the update check found, if any: "Download" opens its download link,
    // "Later" or a dismissal does nothing until the information changes.
    void onUpdateChanged();

    // A toolbar press: the tool switches the canvas mode, and the mode change makes it current.
    void onToolSelected(ToolController& tool) { tool.onToolSelected(); }

    void undo() { state->drawController->undo(); }
    void redo() { state->drawController->redo(); }
    void onSelectAll() { state->drawController->selectAll(); }
    void onDelete();
    void onCancel();

    // Copy, cut, paste, drops and exports (EditorClipboard).
    void onCopy() { clipboard_.onCopy(); }
    void onCut() { clipboard_.onCut(); }
    void onPaste() { clipboard_.onPaste(); }
    void onFilesDropped(const std::vector<std::unique_ptr<IClipReader>>& items, const QPointF& at)
    {
        clipboard_.onFilesDropped(items, at);
    }
    void exportToClipboard() { clipboard_.exportToClipboard(); }
    void exportToFile() { clipboard_.exportToFile(); }
    const std::optional<DrawableList>& copiedDrawables() const { return clipboard_.copiedDrawables(); }
    // The window is kept at least this large (device pixels): the panels' minimums and what lies
    // around them.
    void holdWindowMinimumSize(QSize size) { interactor->holdWindowMinimumSize(size); }
    // Sets the canvas zoom (a choice of the zoom field).
    void onZoomChanged(double zoom) { state->drawController->setZoom(zoom); }

protected:
    void onDispose() override;

private:
    // An unreadable stored document opens as the screenshot alone; its stored text is kept until
    // the user changes the drawing.
    bool keepsStoredDocument() const;
    void openScreenshotAlone(const ScreenshotItem& item);
    // The record's screenshot alone on a page of the size of the record.
    static std::shared_ptr<DrawPage> screenshotPage(const ScreenshotItem& item);
    // Puts a read document on the canvas as the record's drawing.
    void showDocument(const ScreenshotItemPtr& item, ReadDocument read);
    // The stored drawing could not be read: the record opens as its screenshot alone.
    void openUnreadable(const ScreenshotItemPtr& item, const std::exception_ptr& error);
    // Reads a large stored drawing on the pool, the screenshot alone on the canvas meanwhile: its
    // text is copied for the read a slice per turn, then read (readOnPool).
    void readOffThread(const ScreenshotItemPtr& item);
    void readOnPool(const ScreenshotItemPtr& item, std::string text);
    // Does what that read left to the window's thread a slice at a time, then shows the drawing.
    void finishOffThreadRead(const ScreenshotItemPtr& item, ReadDocument read);
    // A record whose screenshot file has gone, or does not decode, opens all the same (its drawing
    // stays and is stored as before); the user is told which file is missing or unreadable. A
    // picture painted of the record's drawing is noted (drawingPicture_).
    void lookAtScreenshotFile(const ScreenshotItemPtr& item);
    // The kept start page, still shown, becomes the record that keeps it: `text` is what the record
    // holds, written from the page at `revision`.
    void adoptStartPage(const ScreenshotItemPtr& item, const std::string& text, std::uint64_t page,
                        std::uint64_t revision);
    // The record's picture painted again from its drawing, before a store of it begins, when it is
    // a picture of that drawing and the drawing changed since it was stored; none otherwise.
    std::optional<QImage> paintDrawingPicture(const ScreenshotItemPtr& item);
    // Writes the picture once the store has written the drawing (a store that writes nothing leaves
    // the picture as it is); completes when that is done.
    ResultFuture<Unit> repaintOnceStored(const ScreenshotItemPtr& item, const ThreadReply<DrawingStore::Outcome>& storing,
                                         QImage picture);

    // Copy, cut and paste, drops and exports, over this screen's state.
    EditorClipboard clipboard_{state, interactor};
    DrawingStore store_{*state->drawController, [this](const ScreenshotItemPtr& item, std::string text) {
                            return interactor->saveScreenshotData(item, std::move(text));
                        }};
    // Moves on with each record opened: a read that another opening overtook is not shown.
    std::uint64_t opening_ = 0;
    QTimer saveTimer_;
    ScopedSubscription newScreenshots_;
    ScopedSubscription updates_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Work of this screen done a slice at a time on the window's thread; it stops when the screen goes.
    ReplyChannelOwner replies_;
    ScreenshotItemPtr unreadableDocument_;
    // When the start page's drawing last changed: the date of the record that keeps it, before the
    // capture that makes the page go.
    QDateTime startPageChangedAt_ = QDateTime::currentDateTime();
    ScopedSubscription startPageSteps_;
    // The last keep of the start page, the drawing it keeps (none again once it failed) and the
    // page it keeps (DrawableController::documentNumber).
    std::optional<ResultFuture<ScreenshotItemPtr>> keeping_;
    std::optional<std::string> keptStartPage_;
    std::uint64_t keptPage_ = 0;
    // The open record when its picture is one painted of its drawing (ScreenshotFiles::isDrawingPicture).
    ScreenshotItemPtr drawingPicture_;
    // The repaint of that picture the last store began, if any.
    std::optional<ResultFuture<Unit>> repainting_;
};

} // namespace vandrel
