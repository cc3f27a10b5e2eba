/*
 * Lays a panel's footer widgets out in one fixed-height row and paints the strip behind them,
 * taking height and colours from the footer theme.
 */
#include "presentation/widgets/footer_panel.h"

#include "presentation/widgets/control_support.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vandrel {

FooterPanel::FooterPanel(const std::vector<QWidget*>& children, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(static_cast<int>(themeOf(parent).footerPanel.height));
    auto* row = new QHBoxLayout(this);
    // The one-pixel top margin keeps the children off the border line that paintEvent draws there.
    row->setContentsMargins(0, 1, 0, 0);
    row->setSpacing(0);
    // A stretch goes on each side that should stay empty, so centring gets both.
    if (alignment & (Qt::AlignRight | Qt::AlignHCenter))
        row->addStretch(1);
    for (QWidget* child : children)
        row->addWidget(child);
    if (alignment & (Qt::AlignLeft | Qt::AlignHCenter))
        row->addStretch(1);
}

void FooterPanel::paintEvent(QPaintEvent*)
{
    const FooterPanelTheme& theme = themeOf(this).footerPanel;
    QPainter painter(this);
    painter.fillRect(rect(), qcolor(theme.backgroundColor));
    painter.fillRect(QRect(0, 0, width(), 1), qcolor(theme.topBorderColor));
}

} // namespace vandrel
