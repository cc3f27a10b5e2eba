/*
 * Lays out a run of child widgets in a box layout, top to bottom or left to right, with optional
 * separators. Items reach the layout through one delegate, a count plus a build function, so
 * generated items and ready-made children share the same path. The constructor builds no children:
 * the first polish event, or an explicit ensureBuilt(), makes the whole list, gives it to the
 * layout and closes with a stretch. RowBuilder only changes the orientation passed to the shared
 * constructor.
 */
#include "core/views/column_builder.h"

#include "core/views/report_failures.h"

#include <QBoxLayout>
#include <QEvent>

namespace vandrel {

namespace {

// Maps the cross-axis choice to a Qt flag on the axis the run does not use: end gives AlignRight
// in a column but AlignBottom in a row. Stretch gives no flag, which lets QBoxLayout fill the
// cell's whole cross extent with the child.
Qt::Alignment crossAlignment(Qt::Orientation orientation, CrossAxisAlignment alignment)
{
    const bool column = orientation == Qt::Vertical;
    switch (alignment) {
    case CrossAxisAlignment::start:
        return column ? Qt::AlignLeft : Qt::AlignTop;
    case CrossAxisAlignment::center:
        return column ? Qt::AlignHCenter : Qt::AlignVCenter;
    case CrossAxisAlignment::end:
        return column ? Qt::AlignRight : Qt::AlignBottom;
    case CrossAxisAlignment::stretch:
        break;
    }
    return {};
}

} // namespace

ColumnBuilder::ColumnBuilder(int itemCount, IndexedWidgetBuilder itemBuilder, IndexedWidgetBuilder separatorBuilder,
                             FlexOptions options, QWidget* parent)
    : ColumnBuilder(Qt::Vertical, builderDelegate(itemCount, std::move(itemBuilder)), std::move(separatorBuilder),
                    options, parent)
{
}

ColumnBuilder::ColumnBuilder(Qt::Orientation orientation, Delegate delegate, IndexedWidgetBuilder separatorBuilder,
                             FlexOptions options, QWidget* parent)
    : QWidget(parent), orientation_(orientation), delegate_(std::move(delegate)),
      separatorBuilder_(std::move(separatorBuilder)), options_(options),
      layout_(new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // A short run does not grow along its main axis; a long one takes what the parent offers.
    const auto mainPolicy = options_.mainAxisSize == MainAxisSize::min ? QSizePolicy::Maximum : QSizePolicy::Expanding;
    if (orientation_ == Qt::Vertical)
        setSizePolicy(QSizePolicy::Preferred, mainPolicy);
    else
        setSizePolicy(mainPolicy, QSizePolicy::Preferred);
}

std::unique_ptr<ColumnBuilder> ColumnBuilder::fixed(std::vector<std::unique_ptr<QWidget>> children,
                                                    IndexedWidgetBuilder separatorBuilder, FlexOptions options)
{
    return std::unique_ptr<ColumnBuilder>(new ColumnBuilder(Qt::Vertical, childDelegate(std::move(children)),
                                                            std::move(separatorBuilder), options, nullptr));
}

ColumnBuilder::Delegate ColumnBuilder::builderDelegate(int itemCount, IndexedWidgetBuilder itemBuilder)
{
    return {itemCount, std::move(itemBuilder)};
}

ColumnBuilder::Delegate ColumnBuilder::childDelegate(std::vector<std::unique_ptr<QWidget>> children)
{
    // std::function needs a copyable callable, which a lambda owning unique_ptrs is not, so the
    // vector sits behind a shared_ptr. Each slot is moved out when asked for, so an index yields
    // its widget once and null afterwards.
    auto held = std::make_shared<std::vector<std::unique_ptr<QWidget>>>(std::move(children));
    const int count = static_cast<int>(held->size());
    return {count, [held](QWidget*, int index) { return std::move((*held)[static_cast<std::size_t>(index)]); }};
}

std::vector<std::unique_ptr<QWidget>> ColumnBuilder::buildItemList()
{
    std::vector<std::unique_ptr<QWidget>> children;
    for (int i = 0; i < delegate_.count; ++i) {
        auto item = delegate_.build(this, i);
        // The separator gets the index of the item it precedes. The item's builder has already run
        // by then, so for index 1 the calls go item, separator while the layout order is
        // separator, item.
        if (separatorBuilder_ && i > 0)
            children.push_back(separatorBuilder_(this, i));
        children.push_back(std::move(item));
    }
    return children;
}

void ColumnBuilder::ensureBuilt()
{
    if (built_)
        return;
    auto children = buildItemList();
    // Set only after the list is complete, so a builder that throws leaves the column unbuilt and
    // the exception passes to the caller.
    built_ = true;
    const Qt::Alignment alignment = crossAlignment(orientation_, options_.crossAxisAlignment);
    // Null results from a builder are skipped and take no place; the layout makes the others
    // children of this widget.
    for (auto& child : children)
        if (child)
            layout_->addWidget(child.release(), 0, alignment);
    layout_->addStretch(1); // main-axis alignment: start
}

std::vector<QWidget*> ColumnBuilder::builtChildren() const
{
    std::vector<QWidget*> widgets;
    // The closing stretch is a layout item without a widget, so it is left out.
    for (int i = 0; i < layout_->count(); ++i)
        if (QWidget* w = layout_->itemAt(i)->widget())
            widgets.push_back(w);
    return widgets;
}

bool ColumnBuilder::event(QEvent* event)
{
    if (event->type() == QEvent::Polish)
        reportFailures([this] { ensureBuilt(); });
    return QWidget::event(event);
}

RowBuilder::RowBuilder(int itemCount, IndexedWidgetBuilder itemBuilder, IndexedWidgetBuilder separatorBuilder,
                       FlexOptions options, QWidget* parent)
    : ColumnBuilder(Qt::Horizontal, builderDelegate(itemCount, std::move(itemBuilder)), std::move(separatorBuilder),
                    options, parent)
{
}

RowBuilder::RowBuilder(Delegate delegate, IndexedWidgetBuilder separatorBuilder, FlexOptions options)
    : ColumnBuilder(Qt::Horizontal, std::move(delegate), std::move(separatorBuilder), options, nullptr)
{
}

std::unique_ptr<RowBuilder> RowBuilder::fixed(std::vector<std::unique_ptr<QWidget>> children,
                                              IndexedWidgetBuilder separatorBuilder, FlexOptions options)
{
    return std::unique_ptr<RowBuilder>(
        new RowBuilder(childDelegate(std::move(children)), std::move(separatorBuilder), options));
}

} // namespace vandrel
