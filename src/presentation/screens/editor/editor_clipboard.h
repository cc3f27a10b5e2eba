#pragma once

#include "core/async/reply_channel.h"
#include "draw/drawables/drawable.h"
#include "platform/clipboard.h"
#include "presentation/screens/editor/editor_screen_interactor.h"
#include "presentation/screens/editor/editor_screen_state.h"
#include "presentation/screens/editor/paste_failure.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// The most images one paste or drop brings and the most text it adds (UTF-8 bytes); the rest is
// skipped, with a debug line. More is a mistake or an attack: each image is a file read and
// copied, and the text is laid out at once, on the UI thread (64 KiB take about three times a
// short text's frame, a mebibyte over a second).
inline constexpr std::size_t kMaxPastedImages = kMaxClipLinks;
inline constexpr qsizetype kMaxPastedTextBytes = qsizetype(64) << 10;
// The most bytes of a text or a list of links read from the clipboard; a text is then cut as above.
inline constexpr qint64 kMaxClipTextBytes = qint64(64) << 20;
// The most bytes of images one paste or drop copies into the temporary folder; the images past it
// are skipped, with a debug line. Without it a hundred links to one large file write gigabytes.
inline constexpr qint64 kMaxPastedBytes = qint64(1) << 30;

// The blocks, failing (AppExcept "FileReadExcept") as soon as more than `maxBytes` have come: a
// file may grow after it was checked.
ByteChunks cappedChunks(ByteChunks chunks, qint64 maxBytes);

// Where a pasted image of `image` size lands on a frame of `frame` size: scaled down by one factor
// until both sides fit (never up), and centred.
QRectF pastedImageRect(const QSizeF& image, const QSizeF& frame);

// The editor's copy, cut and paste, drops and exports.
//
// Copied drawables stay in this window only: a copy or a cut remembers them (shared with the
// document or the undo history, so they stay valid after both let them go) and clears the system
// clipboard; a paste with nothing the editor takes on the clipboard adds clones of them as they are
// then. A copy with nothing selected puts the page on the clipboard as an image instead.
//
// A paste asks the clipboard once for its formats and then reads the one it takes, both without
// holding the UI thread (another program may answer late or never); a paste while one still waits
// for the clipboard does nothing. Pasted and dropped images are checked, read, decoded and copied
// off the UI thread; only what decodes is copied, and once all are copied they land together at
// their sizes, one undo step, and show their images from the next frame on. A paste or drop that
// adds nothing says why (the state's pasteError).
class EditorClipboard {
public:
    EditorClipboard(std::shared_ptr<EditorScreenState> state, std::shared_ptr<IEditorScreenInteractor> interactor)
        : state_(std::move(state)), interactor_(std::move(interactor))
    {
    }

    void onCopy();
    void onCut();
    void onPaste();
    // Each dropped item in order, `at` being the drop point on the canvas view.
    void onFilesDropped(const std::vector<std::unique_ptr<IClipReader>>& items, const QPointF& at);

    // The page as a PNG and a JPEG on the system clipboard, which is emptied at once: the page is
    // painted a slice at a time and encoded off the UI thread, and offered once both forms are made,
    // so that neither the copy nor another program's read of it holds the window. A failure shows
    // in the state's exportError.
    void exportToClipboard();
    // The page as a PNG file where the user chooses: the dialog opens at once, the page is painted
    // once a name is chosen and encoded and written off the UI thread (the state's fileExport says
    // which); a press while one is under way does nothing. A failure shows in the state's
    // exportError.
    void exportToFile();

    // None before the first copy or cut.
    const std::optional<DrawableList>& copiedDrawables() const { return copied_; }

    // An image of a paste: the bytes of the clipboard's image (of the MIME type), or a linked file.
    struct PastedImage {
        QString file;
        QByteArray bytes;
        QString type;
        // A linked file's size when it was checked; the bytes' size for the clipboard's image.
        qint64 size = 0;
    };
    // The images of one paste or drop, read after the paste has returned.
    struct Paste {
        std::vector<PastedImage> images;
        std::size_t skippedLinks = 0;
        // What a list of links also offers as text: added when no linked file is an image. A drop's
        // is read with the drop; the clipboard's is read from `textSource` only then.
        std::optional<QString> text;
        std::shared_ptr<IClipSource> textSource;
        QPointF textAt;
        // Why the first item not taken was not: told when nothing lands.
        std::optional<PasteFailure> failure;
    };

private:
    std::shared_ptr<EditorScreenState> state_;
    std::shared_ptr<IEditorScreenInteractor> interactor_;
    std::optional<DrawableList> copied_;
    // The pasted images' checks report back through it; they are dropped once the editor has gone.
    ReplyChannelOwner replies_;
    // Whether a paste still waits for the clipboard.
    std::shared_ptr<bool> reading_ = std::make_shared<bool>(false);
    // Moves on with every write of the clipboard: a copy of the page still being made gives way.
    std::shared_ptr<std::uint64_t> copies_ = std::make_shared<std::uint64_t>(0);
};

// An image of a paste that is not taken: the debug line, and why in the user's terms.
struct PasteRefusal {
    std::string line;
    PasteFailure why;
};

// What a paste takes of its images, in order: each checked without reading it whole (a linked file
// must be a regular file within the size cap whose header declares an image we read), and the first
// ones whose bytes stay within `maxBytes` together taken.
struct CheckedPaste {
    std::vector<EditorClipboard::PastedImage> taken;
    std::vector<PasteRefusal> refused;
    // Taken no more: past `maxBytes`.
    std::size_t skipped = 0;
};
CheckedPaste checkPastedImages(std::vector<EditorClipboard::PastedImage> images, qint64 maxBytes);

// A taken image read whole and decoded: its bytes (what is copied) and its image (what the brush
// shows), or why it is refused (a file that has grown since it was checked is).
struct DecodedPastedImage {
    QByteArray bytes;
    QImage image;
    // Empty when taken.
    std::string refusal;
    PasteFailure failure;
};
DecodedPastedImage decodePastedImage(const EditorClipboard::PastedImage& image);

} // namespace vandrel
