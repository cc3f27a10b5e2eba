/*
 * Stacks a styled label over one control, the common frame of the inspector's groups, and takes
 * ownership of that control.
 */
#include "presentation/screens/editor/inspector/driver_group.h"

#include "presentation/widgets/control_support.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace vandrel {

DriverGroup::DriverGroup(const QString& label, QWidget* child, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), child_(child)
{
    applyTextStyle(label_, themeOf(this).fieldTheme.groupLabelStyle);
    // Set after the style, whose font it measures. A group with an empty label still keeps a
    // line's height, so its control lines up with that of a titled group beside it.
    label_->setMinimumHeight(QFontMetrics(label_->font()).height());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);
    layout->addWidget(label_);
    child_->setParent(this);
    layout->addWidget(child_);
}

} // namespace vandrel
