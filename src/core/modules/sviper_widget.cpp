#include "core/modules/sviper_widget.h"

#include "core/views/inherited_value.h"
#include "core/views/report_failures.h"

#include <QEvent>

namespace vandrel {

SviperViewBase::SviperViewBase(QWidget* parent) : QWidget(parent) {}

SviperViewBase::~SviperViewBase()
{
    dispose();
}

void SviperViewBase::dispose()
{
    if (presenter_)
        presenter_->dispose();
}

void SviperViewBase::contextAvailable(SviperWidgetBase& module)
{
    if (presenter_)
        return;
    presenter_ = module.buildConfiguration(*this);
    init();
}

SviperWidgetBase::SviperWidgetBase(QWidget* parent) : SingleChildView(parent) {}

SviperWidgetBase::~SviperWidgetBase()
{
    // The presenter goes first, while the module's widget is still whole.
    delete view_;
}

void SviperWidgetBase::attach()
{
    if (!view_) {
        auto view = buildView();
        view_ = view.get();
        replaceChild(std::move(view));
    }
    view_->contextAvailable(*this);
}

void SviperWidgetBase::updateInput()
{
    if (!view_ || !view_->presenterBase())
        return; // the configuration step reads the input when it runs
    SviperPresenterBase& presenter = *view_->presenterBase();
    applyInput(presenter);
    presenter.didUpdateInput();
}

bool SviperWidgetBase::event(QEvent* event)
{
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show)
        attachWhenPlaced(event->type() == QEvent::Polish);
    return SingleChildView::event(event);
}

namespace {

// Whether a view above the widget provides a scoped value: none does while the widget's tree is
// still being put together.
bool hasScopeAbove(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const InheritedValueBase*>(w))
            return true;
    return false;
}

} // namespace

void SviperWidgetBase::attachWhenPlaced(bool onlyPolished)
{
    // Polished before it has its place (a page shown while its parents are still being put
    // together, in a window that stays hidden): again once the tree is whole. Without a scope above
    // it, the attempt would fail; it is not made (a failed attempt unwinds through the whole start).
    if (onlyPolished && !retryQueued_ && !hasScopeAbove(this)) {
        retryLater();
        return;
    }
    reportFailures([this] {
        try {
            attach();
        } catch (const MissingInheritedValueException&) {
            if (retryQueued_)
                throw;
            retryLater();
        }
    });
}

void SviperWidgetBase::retryLater()
{
    retryQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { attachWhenPlaced(); }, Qt::QueuedConnection);
}

} // namespace vandrel
