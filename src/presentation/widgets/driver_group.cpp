#include "presentation/widgets/driver_group.h"

#include "presentation/widgets/control_support.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace vandrel {

DriverGroup::DriverGroup(const QString& label, QWidget* child, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), child_(child)
{
    applyTextStyle(label_, themeOf(this).fieldTheme.groupLabelStyle);
    label_->setMinimumHeight(QFontMetrics(label_->font()).height());
    // A label longer than the group's share of its row (a long translation in a half-width group)
    // goes on over more lines rather than widening the row past the panel; beside it, a shorter
    // label keeps its line at the top and the extra height, so the fields of a row stay level.
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label_->setSizePolicy(policy);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);
    layout->addWidget(label_, 1);
    child_->setParent(this);
    layout->addWidget(child_);
}

} // namespace vandrel
