/*
 * Draws a short text in a rounded, bordered box sized to fit it. The theme fixes the font once, at
 * construction, and the size hint and the painting both build on that same theme. The chip lets
 * mouse events through to whatever lies beneath it.
 */
#include "presentation/widgets/app_chip.h"

#include "presentation/widgets/control_support.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vandrel {

AppChipTheme AppChipTheme::of(const ScreenshotListComponentTheme& theme)
{
    return AppChipTheme{theme.chipTextStyle,        theme.chipPadding,     theme.chipBackgroundColor,
                        theme.chipBorderWidth,      theme.chipBorderColor, theme.chipRadius};
}

AppChip::AppChip(QString label, AppChipTheme theme, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), theme_(std::move(theme))
{
    setFont(theme_.textStyle.qfont());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize AppChip::sizeHint() const
{
    // Padding and border count on both sides: with padding 3 and border 1 the edge is 8, so a text
    // 30.2 wide asks for 39 pixels.
    const QSizeF text = QFontMetricsF(font()).size(Qt::TextSingleLine, label_);
    const double edge = 2 * (theme_.padding + theme_.borderWidth);
    return QSize(static_cast<int>(std::ceil(text.width() + edge)), static_cast<int>(std::ceil(text.height() + edge)));
}

void AppChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLabelBox(painter, QRectF(rect()), theme_.radius, theme_.backgroundColor, theme_.borderColor,
                  theme_.borderWidth, theme_.textStyle, label_);
}

} // namespace vandrel
