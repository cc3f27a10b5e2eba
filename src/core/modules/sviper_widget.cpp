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
        attachWhenPlaced();
    return SingleChildView::event(event);
}

void SviperWidgetBase::attachWhenPlaced()
{
    reportFailures([this] {
        try {
            attach();
        } catch (const MissingInheritedValueException&) {
            // Polished before it has its place (a page shown while its parents are still being
            // put together, in a window that stays hidden): again once the tree is whole.
            if (retryQueued_)
                throw;
            retryQueued_ = true;
            QMetaObject::invokeMethod(this, [this] { attachWhenPlaced(); }, Qt::QueuedConnection);
        }
    });
}

} // namespace vandrel
