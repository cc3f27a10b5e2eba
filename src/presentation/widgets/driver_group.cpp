#include "presentation/widgets/driver_group.h"

#include "presentation/widgets/control_support.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vandrel {

namespace {

// The group's label, cut short with an ellipsis when the group is narrower than its text (a long
// translation in a half-width group).
class GroupLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

DriverGroup::DriverGroup(const QString& label, QWidget* child, QWidget* parent)
    : QWidget(parent), label_(new GroupLabel(label, this)), child_(child)
{
    applyTextStyle(label_, themeOf(this).fieldTheme.groupLabelStyle);
    label_->setMinimumHeight(QFontMetrics(label_->font()).height());
    // A label longer than the group's share of its row is cut short rather than widening the row
    // past the panel.
    label_->setSizePolicy(QSizePolicy::Ignored, label_->sizePolicy().verticalPolicy());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);
    layout->addWidget(label_);
    child_->setParent(this);
    layout->addWidget(child_);
}

} // namespace vandrel
