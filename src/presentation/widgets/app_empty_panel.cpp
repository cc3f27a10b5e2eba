/*
 * Shows a message centred in its area, wrapped at words. The style is looked up at each paint, so
 * a repaint picks up the current theme.
 */
#include "presentation/widgets/app_empty_panel.h"

#include "presentation/widgets/control_support.h"

#include <QPainter>

namespace vandrel {

AppEmptyPanel::AppEmptyPanel(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {}

void AppEmptyPanel::paintEvent(QPaintEvent*)
{
    const TextStyle& style = themeOf(this).emptyBlock.textStyle;
    QPainter painter(this);
    painter.setFont(style.qfont());
    painter.setPen(qcolor(style.color));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

} // namespace vandrel
