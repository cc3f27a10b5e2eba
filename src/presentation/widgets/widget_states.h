#pragma once

#include "presentation/common/app_widget_state_property.h"

#include <QObject>

#include <optional>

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
    virtual ~WidgetStatesMixin() = default;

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
};

} // namespace vandrel
