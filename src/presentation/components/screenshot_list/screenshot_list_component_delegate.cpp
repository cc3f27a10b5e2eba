/*
 * Paints the rows of the history: day headers as wrapped text, records as tiles with a preview or
 * a status sign and two chips. The delegate keeps no record data; for each row it asks the grid
 * for the entry, rectangle, look and theme, then hands them to the header or tile painter. The
 * grid must therefore outlive it. Header measuring and header painting share flags and margins and
 * have to change together.
 */
#include "presentation/components/screenshot_list/screenshot_list_component_delegate.h"

#include "presentation/common/datetime_format.h"
#include "presentation/components/screenshot_list/screenshot_list_component_grid.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace vandrel {

QString ScreenshotListComponentHeader::text(const DatetimeTranslation& texts, const QDate& day)
{
    // Just the first character is raised, so "monday, 3 may" becomes "Monday, 3 may". A text of
    // one character or none is raised whole.
    const QString date = formatDate(texts, day);
    if (date.size() < 2)
        return date.toUpper();
    return date.left(1).toUpper() + date.mid(1);
}

namespace {
// Used both for measuring and for drawing: with different flags the text could wrap into more
// lines than height() allowed for.
constexpr int kHeaderFlags = Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap;
}

// Text that fits the width takes one line; wider text is wrapped in a practically endless
// rectangle and its height rounded up. With a line height of 16.3, one line gives 17 and two lines
// measuring 32.6 give 33, each plus kAbove and kBelow.
double ScreenshotListComponentHeader::height(const TextStyle& style, const QString& text, double width)
{
    const QFontMetricsF metrics(style.qfont());
    const double oneLine = std::ceil(metrics.height());
    double lines = oneLine;
    if (metrics.horizontalAdvance(text) > width)
        lines = std::max(oneLine, std::ceil(metrics.boundingRect(QRectF(0, 0, width, 1e6), kHeaderFlags, text).height()));
    return kAbove + lines + kBelow;
}

void ScreenshotListComponentHeader::paint(QPainter& painter, const QRectF& rect, const QString& text,
                                          const TextStyle& style)
{
    painter.setFont(style.qfont());
    painter.setPen(qcolor(style.color));
    const QRectF lines(rect.left(), rect.top() + kAbove, rect.width(), rect.height() - kAbove - kBelow);
    painter.drawText(lines, kHeaderFlags, text);
}

// Both renderers are made once here and reused by each paint call.
ScreenshotListComponentGridItem::ScreenshotListComponentGridItem()
    : loading_(vectorRenderer(AppVectorAsset::loading)), failed_(vectorRenderer(AppVectorAsset::loadingFailed))
{
}

ScreenshotListComponentGridItem::~ScreenshotListComponentGridItem() = default;

// A button theme without padding leaves the whole tile to the content.
QRectF ScreenshotListComponentGridItem::contentRect(const QRectF& tile, const AppButtonIconTheme& button)
{
    return tile.marginsRemoved(button.padding.value_or(QMarginsF()));
}

void ScreenshotListComponentGridItem::paint(QPainter& painter, const QRectF& tile, const ScreenshotTileLook& look,
                                            const AppButtonIconTheme& button,
                                            const ScreenshotListComponentTheme& theme) const
{
    // The button's shape, its border inside the tile.
    const std::optional<Color> background = button.backgroundColor.resolve(look.states);
    // A border needs both a colour for these states and a positive width. Without a colour the
    // width counts as 0, so the box is not inset.
    std::optional<Color> border = button.borderColor.resolve(look.states);
    const double borderWidth = border ? button.borderWidth.value_or(0.0) : 0.0;
    if (borderWidth <= 0.0)
        border.reset();
    paintRoundedBox(painter, tile.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth),
                    button.radius.value_or(0.0), background, border, borderWidth);

    const QRectF content = contentRect(tile, button);
    const QRectF icon(content.center() - QPointF(kIconSide / 2, kIconSide / 2), QSizeF(kIconSide, kIconSide));
    switch (look.thumbnail) {
    case ScreenshotThumbnails::Status::loaded:
        if (look.image && !look.image->isNull()) {
            const QSizeF pixels = look.image->deviceIndependentSize();
            // Scales up as well as down, keeping proportions: a 1600x900 image in a 160x96 content
            // area becomes 160x90, centred with 3 free above and below.
            const QSizeF fitted = pixels.scaled(content.size(), Qt::KeepAspectRatio);
            const QRectF target(content.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            // The source rectangle is in the pixmap's own pixels, unlike the size used above, so
            // rect() covers the whole image at any pixel ratio.
            painter.drawPixmap(target, *look.image, QRectF(look.image->rect()));
        }
        break;
    case ScreenshotThumbnails::Status::loading:
        paintVector(painter, *loading_, icon, kLoadingColor);
        break;
    case ScreenshotThumbnails::Status::failed:
        paintVector(painter, *failed_, icon, kFailedColor);
        break;
    case ScreenshotThumbnails::Status::none: {
        // A problem is shown only in this state; a loaded, loading or failed thumbnail takes
        // precedence over it.
        if (look.problem) {
            paintProblem(painter, content, look.problemText, theme);
            break;
        }
        // No preview yet: a turning arc.
        painter.save();
        QPen pen(qcolor(kLoadingColor), 2.0);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF arc(content.center() - QPointF(9, 9), QSizeF(18, 18));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The minus makes a growing turn run clockwise: 0.25 gives -1440, a quarter turn. The span
        // of 270 degrees leaves a quarter open.
        painter.drawArc(arc, static_cast<int>(-look.spinnerTurn * 360 * 16), 270 * 16);
        painter.restore();
        break;
    }
    }

    // The chips come last so that they lie over the preview: time at the top, size at the bottom.
    paintChip(painter, content, look.time, look.timeOpacity, true, theme);
    paintChip(painter, content, look.size, look.sizeOpacity, false, theme);
}

void ScreenshotListComponentGridItem::paintProblem(QPainter& painter, const QRectF& content, const QString& text,
                                                   const ScreenshotListComponentTheme& theme) const
{
    // The icon, and under it the words, as many lines as they need; the pair centred in the tile.
    const QFont font = theme.chipTextStyle.qfont();
    const QFontMetricsF metrics(font);
    // At least 1, so that a very narrow tile still gives a valid width to wrap in.
    const double width = std::max(1.0, content.width() - 2 * kChipInset);
    constexpr int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRectF words = metrics.boundingRect(QRectF(0, 0, width, 1e4), flags, text);
    const double gap = text.isEmpty() ? 0.0 : 4.0;
    // Half the height of icon, gap and words above the centre. A block taller than the content
    // starts above its top edge.
    const double top = content.center().y() - (kIconSide + gap + words.height()) / 2;
    const QRectF icon(content.center().x() - kIconSide / 2, top, kIconSide, kIconSide);
    paintVector(painter, *failed_, icon, kProblemColor);
    if (text.isEmpty())
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(qcolor(kProblemColor));
    // Words that do not fit are cut at the content's edge; the restore below lifts the clip again
    // for later painting.
    painter.setClipRect(content);
    painter.drawText(QRectF(content.left() + kChipInset, icon.bottom() + gap, width, words.height()), flags, text);
    painter.restore();
}

void ScreenshotListComponentGridItem::paintChip(QPainter& painter, const QRectF& content, const QString& text,
                                                double opacity, bool top,
                                                const ScreenshotListComponentTheme& theme) const
{
    if (opacity <= 0.0 || text.isEmpty())
        return;
    const QSizeF textSize = QFontMetricsF(theme.chipTextStyle.qfont()).size(Qt::TextSingleLine, text);
    // Padding and border on both sides: 3 and 1 give 8, so a text of 40.2x13.5 gets a chip of
    // 49x22 after rounding up.
    const double edge = 2 * (theme.chipPadding + theme.chipBorderWidth);
    const QSizeF size(std::ceil(textSize.width() + edge), std::ceil(textSize.height() + edge));
    // The chip is anchored at the right, so a longer text grows leftwards.
    const double x = content.right() - kChipInset - size.width();
    const double y = top ? content.top() + kChipInset : content.bottom() - kChipInset - size.height();
    painter.save();
    painter.setOpacity(opacity);
    paintLabelBox(painter, QRectF(QPointF(x, y), size), theme.chipRadius, theme.chipBackgroundColor,
                  theme.chipBorderColor, theme.chipBorderWidth, theme.chipTextStyle, text);
    painter.restore();
}

ScreenshotListComponentDelegate::ScreenshotListComponentDelegate(ScreenshotListComponentGrid& grid) : grid_(grid) {}

void ScreenshotListComponentDelegate::paint(QPainter* painter, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    const int row = index.row();
    const ScreenshotListEntry entry = grid_.records().entry(row);
    // The place comes from the grid and not from the style option, which is ignored. It may differ
    // from the rowRect() that sizeHint() reports.
    const QRectF rect = grid_.shownRect(row);
    if (entry.isHeader()) {
        ScreenshotListComponentHeader::paint(*painter, rect, grid_.headerText(row), grid_.theme().groupHeaderStyle);
        return;
    }
    tile_.paint(*painter, rect, grid_.lookOf(entry), grid_.tileButton(), grid_.theme());
}

QSize ScreenshotListComponentDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return grid_.rowRect(index.row()).size().toSize();
}

} // namespace vandrel
