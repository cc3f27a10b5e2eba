/*
 * Builds the children of a scrolling list only as far down as the viewport needs them. Polish,
 * show, resize and scroll events lead to fillViewport, which appends children in position order
 * and adds their heights to builtExtent_ until that reaches the wanted depth. Built children stay,
 * so scrolling back up builds nothing new. A builder's exception is reported, not thrown into the
 * event loop.
 */
#include "core/views/simple_list_view.h"

#include "core/views/report_failures.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vandrel {

SimpleListView::SimpleListView(IndexedWidgetBuilder itemBuilder, int itemCount, IndexedWidgetBuilder separatorBuilder,
                               QMargins inset, QWidget* parent)
    : QScrollArea(parent), itemBuilder_(std::move(itemBuilder)), separatorBuilder_(std::move(separatorBuilder)),
      itemCount_(std::max(0, itemCount))
{
    auto* content = new QWidget;
    contentLayout_ = new QVBoxLayout(content);
    contentLayout_->setContentsMargins(inset);
    contentLayout_->setSpacing(0);
    contentLayout_->addStretch(1); // the list starts at the top
    builtExtent_ = inset.top();
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { reportFailures([this] { fillViewport(); }); });
}

QWidget* SimpleListView::builtChild(int position) const
{
    if (position < 0 || position >= builtChildCount())
        return nullptr;
    return built_[static_cast<std::size_t>(position)];
}

std::unique_ptr<QWidget> SimpleListView::buildChild(int position)
{
    // Position 5 is separator (5 - 1) / 2 = 2. Without a separator builder an empty widget takes
    // the place, so item positions stay the same.
    if (position % 2 == 0)
        return itemBuilder_(this, position / 2);
    return separatorBuilder_ ? separatorBuilder_(this, (position - 1) / 2) : std::make_unique<QWidget>();
}

void SimpleListView::fillViewport()
{
    // Builders look values up through the list, so nothing is built before it is in its tree.
    if (filling_ || !testAttribute(Qt::WA_WState_Polished))
        return;
    // Adding a child can resize the content and lead back here through an event. The flag stops
    // that nested run, and the rollback clears it even when a builder throws.
    const QScopedValueRollback<bool> filling(filling_, true);

    // Scrolled to 300 in a viewport 600 high, children are built until they reach 300 + 600 + 250
    // = 1150.
    const int needed = verticalScrollBar()->value() + viewport()->height() + kBuildAhead;
    const int width = viewport()->width();
    while (builtChildCount() < childCount() && builtExtent_ < needed) {
        auto next = buildChild(builtChildCount());
        if (!next)
            next = std::make_unique<QWidget>();
        QWidget* child = next.release();
        // The stretch stays the last layout item, so a new child goes in just before it.
        const int index = contentLayout_->count() - 1;
        contentLayout_->insertWidget(index, child);
        built_.push_back(child);
        child->ensurePolished();
        // Measured as the layout will place it (size hint bounded by the minimum and maximum).
        QLayoutItem* item = contentLayout_->itemAt(index);
        builtExtent_ += item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
}

bool SimpleListView::event(QEvent* event)
{
    // The base class goes first: its handling of Polish sets the attribute that fillViewport
    // checks.
    const bool handled = QScrollArea::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show)
        reportFailures([this] { fillViewport(); });
    return handled;
}

void SimpleListView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    reportFailures([this] { fillViewport(); });
}

} // namespace vandrel
