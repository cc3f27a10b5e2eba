#pragma once

#include "core/callback.h"
#include "draw/controller/draw_mode_base.h"
#include "draw/models/draw_text.h"
#include "platform/clipboard.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace vandrel {

class TextDrawable;

// Editing a text in place on the canvas. The caret and the selection are painted over the text
// under the view and node transform (so they turn and scale with it); the characters go into the
// text as they are typed, laid out by the text itself. A primary tap anywhere or Escape ends the
// editing: an emptied text is removed, and a changed one is recorded as one undo step. A paste
// inserts the clipboard's text at the caret once it has come; the canvas goes on meanwhile.
class DrawModeText final : public DrawModeBase, public LifeTracked {
public:
    DrawModeText(DrawController& controller, std::shared_ptr<TextDrawable> text);
    ~DrawModeText() override;

    const std::shared_ptr<TextDrawable>& text() const { return text_; }
    // The characters being edited.
    const QString& content() const { return content_; }
    int cursorPosition() const { return cursor_; }
    const QString& preedit() const { return preedit_; }
    int anchorPosition() const { return anchor_; }
    void setCursor(int position, bool keepAnchor = false);
    // Replaces the selection with `characters`.
    void insert(const QString& characters);
    // Ends the editing and returns to selecting.
    void cancelEdit();

    bool onPointerTap(const DrawPointerTapEvent& event) override;
    bool onKeyPress(QKeyEvent& event) override;
    bool onInputMethod(QInputMethodEvent& event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool acceptsTextInput() const override { return true; }
    void paintOverlay(QPainter& painter, const CanvasPaintContext& context) override;
    void dispose() override;

private:
    // Reads the clipboard's text and inserts it, unless the editing has ended by then.
    QCoro::Task<void> paste(std::shared_ptr<IClipSource> clipboard);
    void write();
    void removeSelection();
    // From the text's block frame to the canvas view, as last painted.
    QTransform blockToView() const;

    std::shared_ptr<TextDrawable> text_;
    DrawText original_;
    QString content_;
    int cursor_ = 0;
    int anchor_ = 0;
    // The text an input method is composing, shown at the caret until it is committed.
    QString preedit_;
    bool ended_ = false;
    bool attached_ = true;
    QTransform lastSceneToView_;
};

} // namespace vandrel
