#pragma once

class QWidget;

namespace vandrel {

// A screen's focus home: the widget that holds the screen's keyboard while none of its controls is
// in use: the screen itself, or what its focus proxy names (the editor's canvas). A control that is
// done with the keyboard (a typed value committed, a choice made from a list, a press on a panel's
// header) hands it home, so the keys the screen answers (its shortcuts, Escape closing a dialog)
// work again; clearing the focus instead would leave the keyboard with no one to answer.
void setFocusHome(QWidget* screen);
bool isFocusHome(const QWidget* widget);

// The nearest focus home at or above the widget; none when no screen above it is one.
QWidget* focusHomeOf(const QWidget* widget);

// Gives the keyboard to the control's focus home. Without a home (or one that cannot take the
// keyboard now: hidden, disabled), the control only lets go of it when it or a widget inside it
// has it.
void handKeyboardHome(QWidget* control);

} // namespace vandrel
