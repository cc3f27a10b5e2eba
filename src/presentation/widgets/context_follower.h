#pragma once

#include "core/observable.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace vandrel {

// Keeps a widget following an observable of the window it sits in (found from the widget through
// its context, such as the window's configuration): `apply` runs with the value at once and after
// every change. When the widget is moved or shown under another context it follows the observable
// found there, and the fallback value while there is none. It lives as a child of the widget.
template <class T>
class ContextFollower : public QObject {
public:
    using Find = std::function<Observable<T>*(QWidget* context)>;
    using Apply = std::function<void(const T& value)>;

    ContextFollower(QWidget* owner, Find find, Apply apply, T fallback)
        : QObject(owner), owner_(owner), find_(std::move(find)), apply_(std::move(apply)),
          fallback_(std::move(fallback))
    {
        owner->installEventFilter(this);
        follow();
    }

    Observable<T>* followed() const { return followed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == owner_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
            if (find_(owner_) != followed_)
                follow();
        return false;
    }

private:
    void follow()
    {
        subscription_.reset();
        followed_ = find_(owner_);
        if (!followed_) {
            apply_(fallback_);
            return;
        }
        apply_(followed_->peek());
        subscription_ = ScopedSubscription(
            followed_->addListenerValue(Callback<void(const T&)>([this](const T& value) { apply_(value); })));
    }

    QWidget* owner_;
    Find find_;
    Apply apply_;
    T fallback_;
    Observable<T>* followed_ = nullptr;
    ScopedSubscription subscription_;
};

} // namespace vandrel
