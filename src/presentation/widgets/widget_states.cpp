#include "presentation/widgets/widget_states.h"

namespace vandrel {

bool WidgetStatesController::update(WidgetState state, bool on)
{
    if (!states_.set(state, on))
        return false;
    emit changed();
    return true;
}

bool WidgetStatesMixin::updateState(const StateUpdate& update)
{
    WidgetStatesController& controller = statesController();
    bool changed = false;
    const auto apply = [&](const std::optional<bool>& value, WidgetState state) {
        if (value && controller.has(state) != *value)
            changed = controller.update(state, *value) || changed;
    };
    apply(update.focused, WidgetState::focused);
    apply(update.hovered, WidgetState::hovered);
    apply(update.pressed, WidgetState::pressed);
    if (update.enabled)
        apply(!*update.enabled, WidgetState::disabled);
    apply(update.selected, WidgetState::selected);
    return changed;
}

} // namespace vandrel
