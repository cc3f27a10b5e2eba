/*
 * Lays out text with QTextLayout on a line grid of its own: lines stand lineHeight() apart,
 * whatever the font's natural height. layout() builds the Qt layout, places the lines through
 * placeLines() and records their metrics and the total size. Drawing, caret and selection methods
 * then read that kept layout and multiply line numbers by the height of the kept style, so both
 * must come from the same layout() call. Without a layout, draw() does nothing and the queries
 * return simple fallbacks.
 */
#include "draw/models/text_block.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

// A device of 72 dots per inch, so that a font's point size is its size in units (QFont takes
// whole pixel sizes only). Text is laid out for it and painted under any transform.
class UnitDevice final : public QPaintDevice {
public:
    // Null because the device only supplies metrics; nothing is painted on it.
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // A point is 1/72 inch, so at 72 dots per inch a 12 point font measures 12 units.
            return 72;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this metric as a fixed-point integer, the ratio times this scale.
            return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0;
        default:
            return 1;
        }
    }
};

UnitDevice& unitDevice()
{
    static UnitDevice device;
    return device;
}

// Sizes the font engines can take: a size of nothing is drawn tiny, a huge one is capped.
double fontUnits(double size)
{
    // The negated comparison sends NaN to the lower bound together with zero and negative sizes.
    if (!(size > 0.01))
        return 0.01;
    return std::min(size, 4096.0);
}

Qt::Alignment qtAlignment(TextAlign align)
{
    switch (align) {
    // Start equals left and end equals right because layout() fixes the direction as left to
    // right; AlignAbsolute keeps Qt from mirroring them.
    case TextAlign::left:
    case TextAlign::start:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlign::right:
    case TextAlign::end:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case TextAlign::center:
        return Qt::AlignHCenter;
    case TextAlign::justify:
        return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
}

// The most a line may be wide when nothing wraps it.
constexpr double kUnboundedWidth = 1.0e6;

} // namespace

TextBlock::TextBlock() = default;

TextBlock::~TextBlock() = default;

QFont TextBlock::fontOf(const DrawTextStyle& style)
{
    QFont font(style.fontFamily());
    font.setPointSizeF(fontUnits(style.fontSize()));
    // Qt accepts weights from 1 to 1000 only.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(style.fontWeight(), 1, 1000)));
    font.setItalic(style.fontStyle() == DrawFontStyle::italic);
    // Hinting would fit glyphs to the pixels of one size, while this text is laid out once and
    // painted under any transform.
    font.setHintingPreference(QFont::PreferNoHinting);
    if (style.letterSpacing() != 0.0 && std::isfinite(style.letterSpacing()))
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing());
    if (style.wordSpacing() && std::isfinite(*style.wordSpacing()))
        font.setWordSpacing(*style.wordSpacing());
    if (const auto& decoration = style.decoration()) {
        for (HtmlTextDecoration d : *decoration) {
            // Each flag is combined with its earlier value, so a list with underline and
            // lineThrough sets both.
            font.setUnderline(font.underline() || d == HtmlTextDecoration::underline);
            font.setOverline(font.overline() || d == HtmlTextDecoration::overline);
            font.setStrikeOut(font.strikeOut() || d == HtmlTextDecoration::lineThrough);
        }
    }
    // Binds the font to the unit device; otherwise its point size would be resolved at another
    // resolution.
    return QFont(font, &unitDevice());
}

double TextBlock::lineHeight(const DrawTextStyle& style)
{
    // A font size of 16 with a height of 1.5 gives 24; negative or non-finite products give 0.
    const double h = style.fontSize() * style.height();
    return std::isfinite(h) ? std::max(0.0, h) : 0.0;
}

// Shares the line height in the proportion of ascent to descent. With ascent 12, descent 4 and a
// line height of 24, the baseline lies 12 * 24 / 16 = 18 below the line's top.
double TextBlock::baselineOffset(const DrawTextStyle& style)
{
    const QFontMetricsF metrics(fontOf(style), &unitDevice());
    const double natural = metrics.ascent() + metrics.descent();
    return natural > 0.0 ? metrics.ascent() * lineHeight(style) / natural : 0.0;
}

void TextBlock::layout(const DrawText& text, TextAlign align, std::optional<double> width, const Paint* foreground)
{
    style_ = text.style();
    clip_ = foreground ? foreground->clip : std::nullopt;

    // The layout breaks lines at the Unicode line separator only.
    QString characters = text.text();
    // One character replaces one character, so cursor positions in the layout match those in the
    // text.
    characters.replace(QChar('\n'), QChar::LineSeparator);

    layout_ = std::make_unique<QTextLayout>(characters, fontOf(style_), &unitDevice());
    QTextOption option(qtAlignment(align));
    option.setTextDirection(Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    const bool wraps = width.has_value();
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout_->setTextOption(option);
    if (foreground && foreground->brush.style() != Qt::NoBrush) {
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = static_cast<int>(characters.size());
        range.format.setForeground(foreground->brush);
        layout_->setFormats({range});
    }

    double lineWidth = 0.0;
    if (wraps) {
        // A negative width becomes 0, and an infinite or NaN width wraps at the unbounded limit.
        lineWidth = std::isfinite(*width) ? std::clamp(*width, 0.0, kUnboundedWidth) : kUnboundedWidth;
        placeLines(lineWidth);
    } else {
        // The first pass only finds the longest line. For right-aligned lines of widths 30 and 50,
        // the second pass uses 50, so the shorter line starts at x = 20 and not near the far end
        // of the unbounded width.
        placeLines(kUnboundedWidth);
        for (const TextLineMetrics& line : lines_)
            lineWidth = std::max(lineWidth, line.width);
        // Lines that are not flush left align within the longest one.
        if (align != TextAlign::left && align != TextAlign::start)
            placeLines(lineWidth);
    }
    // Empty text still takes the height of one line.
    const double lines = static_cast<double>(std::max<std::size_t>(1, lines_.size()));
    size_ = QSizeF(lineWidth, lines * lineHeight(style_));
}

// Needs layout_ to be set with its font and options. It can run again on the same layout, since it
// clears lines_ and beginLayout() starts the lines afresh.
void TextBlock::placeLines(double lineWidth)
{
    lines_.clear();
    const double height = lineHeight(style_);
    const double baseline = baselineOffset(style_);
    layout_->beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout_->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        const double top = i * height;
        // Qt positions a line by its top, so the ascent is taken off to put the baseline on the
        // grid. With height 24, baseline 18 and ascent 12, the second line is placed at 24 + 18 -
        // 12 = 30 and its baseline falls at 42.
        line.setPosition(QPointF(0.0, top + baseline - line.ascent()));
    }
    layout_->endLayout();
    // Read once every line is placed: the alignment offsets are known then.
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        const QRectF ink = line.naturalTextRect();
        lines_.push_back({ink.x(), line.naturalTextWidth(), i * height + baseline, baseline});
    }
}

void TextBlock::draw(QPainter& painter, const QPointF& topLeft) const
{
    if (!layout_)
        return;
    painter.save();
    if (clip_)
        painter.setClipPath(*clip_, Qt::IntersectClip);
    // The clip above is in the painter's coordinates; only the text is shifted by topLeft.
    layout_->draw(&painter, topLeft);
    painter.restore();
}

// --- editing ---------------------------------------------------------------------------------------

QRectF TextBlock::caretRect(int position) const
{
    // Computed before the layout check, so a missing layout still yields a caret of one line's
    // height.
    const double height = lineHeight(style_);
    if (!layout_ || layout_->lineCount() == 0)
        return {0.0, 0.0, 0.0, height};
    QTextLine line = layout_->lineForTextPosition(position);
    // A position that belongs to no line falls back to the last one.
    if (!line.isValid())
        line = layout_->lineAt(layout_->lineCount() - 1);
    return {line.cursorToX(position), line.lineNumber() * height, 0.0, height};
}

int TextBlock::positionAt(const QPointF& point) const
{
    if (!layout_ || layout_->lineCount() == 0)
        return 0;
    const double height = lineHeight(style_);
    const int index = height > 0.0 ? static_cast<int>(std::floor(point.y() / height)) : 0;
    const QTextLine line = layout_->lineAt(std::clamp(index, 0, layout_->lineCount() - 1));
    return line.xToCursor(point.x());
}

// Returns one box per line touched by the half-open range. For 3 to 8 over lines covering 0 to 5
// and 5 to 10, the boxes span 3 to 5 and 5 to 8.
std::vector<QRectF> TextBlock::selectionRects(int from, int to) const
{
    std::vector<QRectF> boxes;
    if (!layout_ || from >= to)
        return boxes;
    const double height = lineHeight(style_);
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        const int start = std::max(from, line.textStart());
        const int end = std::min(to, line.textStart() + line.textLength());
        if (start >= end)
            continue;
        const double x1 = line.cursorToX(start);
        const double x2 = line.cursorToX(end);
        // In right-to-left runs the end can lie left of the start, hence the minimum and the
        // absolute width.
        boxes.emplace_back(std::min(x1, x2), i * height, std::abs(x2 - x1), height);
    }
    return boxes;
}

int TextBlock::nextPosition(int position) const
{
    // Qt steps by valid cursor positions, so the caret does not stop inside a surrogate pair.
    return layout_ ? layout_->nextCursorPosition(position) : position;
}

int TextBlock::previousPosition(int position) const
{
    return layout_ ? layout_->previousCursorPosition(position) : position;
}

// For "ab", a break and "cd", the first line starts at 0 and ends at 3 with its separator, so the
// result is 0 and 2.
std::pair<int, int> TextBlock::lineBounds(int position) const
{
    if (!layout_ || layout_->lineCount() == 0)
        return {0, 0};
    QTextLine line = layout_->lineForTextPosition(position);
    if (!line.isValid())
        line = layout_->lineAt(layout_->lineCount() - 1);
    int end = line.textStart() + line.textLength();
    // A line ends before the separator that breaks it.
    const QString& text = layout_->text();
    if (end > line.textStart() && end <= text.size() && text.at(end - 1) == QChar::LineSeparator)
        --end;
    return {line.textStart(), end};
}

} // namespace vandrel
