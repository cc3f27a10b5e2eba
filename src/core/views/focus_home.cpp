/*
 * Marks widgets as focus homes with a dynamic property and finds the nearest marked one by walking
 * up the parents, so a control can return the keyboard there.
 */
#include "core/views/focus_home.h"

#include <QVariant>
#include <QWidget>

namespace vandrel {

namespace {

constexpr char kFocusHome[] = "vandrelFocusHome";

} // namespace

void setFocusHome(QWidget* screen)
{
    if (screen)
        screen->setProperty(kFocusHome, true);
}

bool isFocusHome(const QWidget* widget)
{
    return widget && widget->property(kFocusHome).toBool();
}

QWidget* focusHomeOf(const QWidget* widget)
{
    // A window is itself tested but ends the walk, so a dialog never hands its focus to the screen
    // that owns it.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (isFocusHome(w))
            return const_cast<QWidget*>(w);
    return nullptr;
}

void handKeyboardHome(QWidget* control)
{
    if (!control)
        return;
    if (QWidget* home = focusHomeOf(control); home && home->isVisible() && home->isEnabled()) {
        home->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* focus = control->window()->focusWidget();
    if (focus && (focus == control || control->isAncestorOf(focus)))
        focus->clearFocus();
}

} // namespace vandrel
