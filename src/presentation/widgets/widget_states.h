#pragma once

#include "presentation/common/app_widget_state_property.h"

#include <QObject>

#include <memory>
#include <optional>

class QWidget;

namespace vandrel {

// The interaction states of one control (hovered, focused, pressed, disabled, selected), shared by
// the control and, when its user supplies the controller, by that user. Changes are told at once
// through changed(): a control repaints or restyles from it.
class WidgetStatesController : public QObject {
    Q_OBJECT
public:
    explicit WidgetStatesController(QObject* parent = nullptr) : QObject(parent) {}

    const WidgetStates& states() const { return states_; }
    bool has(WidgetState state) const { return states_.has(state); }
    bool isHovered() const { return has(WidgetState::hovered); }

    // Adds or removes one state; answers whether the set changed (and then tells the listeners).
    bool update(WidgetState state, bool on);

signals:
    void changed();

private:
    WidgetStates states_;
};

// The state bookkeeping of an interactive control: the arguments given are compared with the set,
// in the order focused, hovered, pressed, enabled, selected; enabled writes the disabled state as
// its negation. Answers whether anything changed (the control then repaints).
struct StateUpdate {
    std::optional<bool> focused;
    std::optional<bool> hovered;
    std::optional<bool> pressed;
    std::optional<bool> enabled;
    std::optional<bool> selected;
};

class WidgetStatesMixin {
public:
    // `control` is the widget whose states these are.
    explicit WidgetStatesMixin(QWidget* control);
    virtual ~WidgetStatesMixin();
    WidgetStatesMixin(const WidgetStatesMixin&) = delete;
    WidgetStatesMixin& operator=(const WidgetStatesMixin&) = delete;

    virtual WidgetStatesController& statesController() const = 0;
    const WidgetStates& states() const { return statesController().states(); }

    bool updateState(const StateUpdate& update);

    // A state property of the own theme when that has one, else of the default theme, resolved for
    // the current states. None when neither has one or none of its members applies.
    template <class T>
    std::optional<T> resolves(const AppWidgetStateProperty<T>* defaults, const AppWidgetStateProperty<T>* own) const
    {
        const AppWidgetStateProperty<T>* property = own && !isEmpty(*own) ? own : defaults;
        return property ? property->resolve(states()) : std::nullopt;
    }

    template <class T>
    static bool isEmpty(const AppWidgetStateProperty<T>& p)
    {
        return !p.base && !p.hovered && !p.focused && !p.pressed && !p.disabled && !p.selected && !p.idle &&
               !p.focusedHovered;
    }

private:
    class PointerWatch;

    // Qt tells a control that the pointer left only when the pointer moves or leaves the window: a
    // window maximised, restored or hidden under a still pointer, or a control moved away from
    // under it, would keep the hovered look. While hovered, the control and its window are watched,
    // and after any change of their place, size, state or visibility the hovered state is dropped
    // when the pointer is no longer over the control.
    void followPointer();
    void checkPointer();

    QWidget* control_;
    std::unique_ptr<PointerWatch> pointerWatch_;
};

} // namespace vandrel
