#pragma once

#include "draw/drawables/drawable.h"
#include "platform/clipboard.h"
#include "presentation/screens/editor/editor_screen_interactor.h"
#include "presentation/screens/editor/editor_screen_state.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

// Where a pasted image of `image` size lands on a frame of `frame` size: scaled down by one factor
// until both sides fit (never up), and centred.
QRectF pastedImageRect(const QSizeF& image, const QSizeF& frame);

// The editor's copy, cut and paste, drops and exports.
//
// Copied drawables stay in this window only: a copy or a cut remembers them (shared with the
// document or the undo history, so they stay valid after both let them go) and clears the system
// clipboard; a paste with nothing the editor takes on the clipboard adds clones of them as they are
// then. A copy with nothing selected puts the page on the clipboard as an image instead.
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

    // The page as a PNG (and JPEG) on the system clipboard, encoded when another program first asks.
    void exportToClipboard();
    // The page as a PNG file where the user chooses. A failure shows in the state's exportError.
    void exportToFile();

    // None before the first copy or cut.
    const std::optional<DrawableList>& copiedDrawables() const { return copied_; }

private:
    // Takes what the item offers onto the page: a text at once, at `at` (a point of the canvas
    // view); an image, or linked image files, go to `images`. False when it offers none of them.
    bool paste(const IClipReader& reader, const QPointF& at, std::vector<ByteChunks>& images);
    // Each image a temporary file, then a rectangle filled with it, one after the other.
    void addImages(std::vector<ByteChunks> images);
    void showExportError(std::exception_ptr error);

    std::shared_ptr<EditorScreenState> state_;
    std::shared_ptr<IEditorScreenInteractor> interactor_;
    std::optional<DrawableList> copied_;
};

} // namespace vandrel
