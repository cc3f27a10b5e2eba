#pragma once

#include "draw/common/paint.h"
#include "draw/common/draw_enums.h"
#include "draw/models/draw_text.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace vandrel {

// One laid-out line, in the block's frame: where its ink starts, how wide it is, where its
// baseline lies and how far its box rises above that.
struct TextLineMetrics {
    double left = 0.0;
    double width = 0.0;
    double baseline = 0.0;
    double ascent = 0.0;
};

// A DrawText laid out with the toolkit's shaping and line breaking, the lines placed by our own
// rule (the toolkit has no line height): every line box is font size x height tall, its baseline
// at the font's ascent scaled by the same factor as the font's whole height (the extra or missing
// leading shared out between ascent and descent in proportion). Lines break only at line breaks,
// unless a width is given, when they wrap there.
class TextBlock {
public:
    TextBlock();
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // The font the style is set in: its family, its size in units (fractions kept), its CSS
    // weight, italic, letter and word spacing and its decorations, without hinting.
    static QFont fontOf(const DrawTextStyle& style);
    // The height of one line box: font size x height.
    static double lineHeight(const DrawTextStyle& style);
    // Where the baseline lies below the top of a line box.
    static double baselineOffset(const DrawTextStyle& style);

    // Lays the text out: wrapped to `width` when there is one (lines aligned within it), else at
    // its natural width (lines aligned within the longest). The glyphs take `foreground` (none:
    // the toolkit's default).
    void layout(const DrawText& text, TextAlign align, std::optional<double> width, const Paint* foreground);

    // The laid-out block: the given width (or the longest line's), by the lines' total height.
    QSizeF size() const { return size_; }
    const std::vector<TextLineMetrics>& lines() const { return lines_; }

    // Paints the block with its top-left corner at `topLeft`; nothing before it is laid out.
    void draw(QPainter& painter, const QPointF& topLeft) const;

    // --- editing (positions count characters of the laid-out text; frame: the block's) ---
    // The caret before a position: zero wide, as tall as its line box.
    QRectF caretRect(int position) const;
    // The position nearest to a point.
    int positionAt(const QPointF& point) const;
    // The boxes a selection of [from, to) covers, one per line it touches.
    std::vector<QRectF> selectionRects(int from, int to) const;
    // The neighbouring caret positions (whole characters, clusters kept together).
    int nextPosition(int position) const;
    int previousPosition(int position) const;
    // The first and the last position of the line holding a position.
    std::pair<int, int> lineBounds(int position) const;

private:
    void placeLines(double lineWidth);

    // Made by layout(), on the thread that lays the block out and paints it.
    std::unique_ptr<QTextLayout> layout_;
    DrawTextStyle style_;
    std::optional<QPainterPath> clip_;
    QSizeF size_;
    std::vector<TextLineMetrics> lines_;
};

} // namespace vandrel
