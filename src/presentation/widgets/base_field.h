#pragma once

#include "presentation/common/theme_records.h"
#include "presentation/widgets/widget_states.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace vandrel {

// The frame of every input control: a box of the theme's height with a background, a border and
// rounded corners whose colours follow the states (hovered while the pointer is over an enabled
// field, focused while the field or anything in it has the keyboard focus, disabled). Subclasses put
// their content into contentLayout(); the border never overlaps it.
//
// Theme values come from the field's own theme where it gives them (a state property that has a
// value), else from the application's base-field theme in force. A field may be made before it is
// placed in its window (under no theme or language yet): it takes its looks and texts again when it
// is first shown, when it moves, and whenever the window's theme or language changes (which the
// window's palette and locale, changing with them, tell every widget in it).
class BaseField : public QWidget, public WidgetStatesMixin {
public:
    explicit BaseField(QWidget* parent = nullptr);
    ~BaseField() override;

    void setBaseTheme(std::optional<BaseFieldTheme> theme);
    // The theme in force.
    BaseFieldTheme fieldTheme() const;
    WidgetStatesController& statesController() const override { return controller_; }

    // The colours for the current states.
    std::optional<Color> backgroundColor() const;
    std::optional<Color> borderColor() const;

    QSize sizeHint() const override;

protected:
    QHBoxLayout* contentLayout() const { return content_; }
    // Called when the keyboard focus enters or leaves the field; sets the focused state by default.
    virtual void onFocusChanged(bool hasFocus);
    // Called after any state change, for subclasses that restyle their content.
    virtual void onStatesChanged() {}
    // Takes the looks and the texts of the window the field is in now. Subclasses restyle their
    // content and call this first.
    virtual void restyle();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();

    std::optional<BaseFieldTheme> own_;
    mutable WidgetStatesController controller_;
    QHBoxLayout* content_;
    QMetaObject::Connection focusWatch_;
};

} // namespace vandrel
