#pragma once

#include "draw/drawables/drawable.h"
#include "draw/extensions/text_align_vertical_extension.h"
#include "draw/models/draw_text.h"
#include "draw/models/text_block.h"

#include <optional>

namespace vandrel {

struct TextArgs {
    TextAlignVertical alignment = TextAlignVertical::top();
    // None: opaque black.
    std::shared_ptr<FillPainter> fillPainter = nullptr;
    Pt position = Pt();
    QSizeF size = QSizeF(0.0, 0.0);
    // None: no characters, in the default style.
    std::optional<DrawText> text = std::nullopt;
    TextAlign textAlign = TextAlign::left;
};

// Text laid out in its box and painted with its fill painter, so a colour, gradient or image fills
// the glyphs. A stored size of 0 x 0 (or any size not positive both ways) makes the node take the
// size of its text; a stored width wraps the lines at it.
class TextDrawable : public Drawable {
public:
    explicit TextDrawable(ConstructKey key, TextArgs args = {});

    DrawableType drawableType() const override { return DrawableType::text; }

    const DrawText& text() const { return text_.peek(); }
    void setText(const DrawText& text) { text_.setValue(text); }
    Observable<DrawText>& textObs() { return text_; }
    TextAlignVertical verticalAlignment() const { return verticalAlignment_.peek(); }
    void setVerticalAlignment(TextAlignVertical align) { verticalAlignment_.setValue(align); }
    Observable<TextAlignVertical>& verticalAlignmentObs() { return verticalAlignment_; }
    TextAlign textAlign() const { return textAlign_.peek(); }
    void setTextAlign(TextAlign align) { textAlign_.setValue(align); }
    Observable<TextAlign>& textAlignObs() { return textAlign_; }

    // The stored size when it is positive both ways, else the laid-out text's.
    QSizeF size() const override;
    // The bounds: they are the reported box, refreshed whenever the layout or the stored size
    // changes it.
    IObservableBase& reportedSizeObs() override { return boundsObs(); }
    // The laid-out box and its lines (in the block's frame), as of the last refresh.
    const Recto& textRect() const { return textRect_; }
    const std::vector<TextLineMetrics>& lineMetrics() const { return block_.lines(); }
    // The laid-out block (the text editor places its caret by it).
    const TextBlock& block() const { return block_; }
    // Where the block's top-left corner lies in the node's frame: flush left, placed vertically by
    // the alignment in the reported size.
    QPointF placement() const;

    void draw(DrawCanvas& canvas) override;
    // A line under each laid-out line.
    void drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint) override;
    // The glyphs in the shadow's colour, blurred by its blur.
    void drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow) override;
    // The box and the laid-out block, grown for glyphs that pass their line boxes.
    Recto paintBounds() const override;
    // A point above the baseline of a laid-out line, within its ink, hits; nothing hits a node
    // without a parent.
    void hitTest(const Pt& point, DrawableList& results) override;
    void readJson(const JsonRecord& record) override;

protected:
    // "text", "textAlign", "textVAlign", then the node keys.
    void writeFields(JsonWriter& out) const override;
    // Lays the text out again (held while a read away from the windows' thread makes the node).
    void onRepaint() override;
    // The base list without the fill (the text's colour is its own driver), then colour, style
    // and the two alignments.
    std::vector<std::shared_ptr<DriverBase>> buildDrivers() override;

private:
    // Whether the stored size is positive both ways (else the text sizes the node).
    bool sizedByItsBox() const;
    void layOut();

    Observable<DrawText> text_;
    Observable<TextAlignVertical> verticalAlignment_;
    Observable<TextAlign> textAlign_;
    TextBlock block_;
    Recto textRect_;
    // The layout waits for the read that made the node to be started.
    bool layoutHeld_ = false;
};

} // namespace vandrel
