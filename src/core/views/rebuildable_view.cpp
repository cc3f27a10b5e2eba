/*
 * Builds a view's single child on first polish and updates or replaces it when a rebuild is asked
 * for. Requests travel as a posted event, with the dirty flag letting one through at a time.
 * Failures during event handling go through reportFailures, while a direct ensureBuilt() throws to
 * its caller.
 */
#include "core/views/rebuildable_view.h"

#include "core/views/report_failures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace vandrel {

namespace {
const QEvent::Type kRebuildEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

RebuildableView::RebuildableView(QWidget* parent) : SingleChildView(parent) {}

RebuildableView::~RebuildableView() = default;

void RebuildableView::ensureBuilt()
{
    if (built_)
        return;
    replaceChild(build());
    // Reached only if build() returned, so a failed first build can be tried again.
    built_ = true;
}

void RebuildableView::markNeedsBuild()
{
    if (!built_ || dirty_)
        return;
    dirty_ = true;
    QCoreApplication::postEvent(this, new QEvent(kRebuildEvent));
}

void RebuildableView::rebuild()
{
    // Cleared before building, so a request made during the build posts a fresh event instead of
    // being swallowed.
    dirty_ = false;
    if (updateChild())
        return;
    replaceChild(build());
}

bool RebuildableView::event(QEvent* event)
{
    if (event->type() == kRebuildEvent) {
        reportFailures([this] {
            if (dirty_)
                rebuild();
        });
        return true;
    }
    if (event->type() == QEvent::Polish)
        reportFailures([this] { ensureBuilt(); });
    return SingleChildView::event(event);
}

BuilderView::BuilderView(WidgetBuilder builder, QWidget* parent)
    : RebuildableView(parent), builder_(std::move(builder))
{
}

std::unique_ptr<QWidget> BuilderView::build()
{
    return builder_(this);
}

BuilderView* fillWithBuilder(QWidget* host, WidgetBuilder builder)
{
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new BuilderView(std::move(builder));
    layout->addWidget(content);
    content->ensureBuilt();
    return content;
}

} // namespace vandrel
