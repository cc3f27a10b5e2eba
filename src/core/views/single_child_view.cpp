/*
 * Holds one child in a layout without margins and swaps it for another. The old child leaves the
 * layout and is hidden at once, while its deletion waits for the event loop.
 */
#include "core/views/single_child_view.h"

#include <QVBoxLayout>

namespace vandrel {

SingleChildView::SingleChildView(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

SingleChildView::~SingleChildView() = default;

void SingleChildView::replaceChild(std::unique_ptr<QWidget> next)
{
    if (child_) {
        layout_->removeWidget(child_);
        child_->hide();
        child_->deleteLater();
        child_ = nullptr;
    }
    if (!next)
        return;
    child_ = next.release();
    layout_->addWidget(child_); // takes ownership through the parent
    if (isVisible())
        child_->show();
}

} // namespace vandrel
