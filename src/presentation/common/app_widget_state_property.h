#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace vandrel {

// The interaction states of a control.
enum class WidgetState : std::uint8_t { hovered, focused, pressed, selected, disabled };

// A set of interaction states.
class WidgetStates {
public:
    WidgetStates() = default;
    WidgetStates(std::initializer_list<WidgetState> states)
    {
        for (WidgetState s : states)
            add(s);
    }
    bool has(WidgetState s) const { return (bits_ & bit(s)) != 0; }
    void add(WidgetState s) { bits_ |= bit(s); }
    void remove(WidgetState s) { bits_ &= static_cast<std::uint8_t>(~bit(s)); }
    // Adds or removes; answers whether the set changed.
    bool set(WidgetState s, bool on)
    {
        const std::uint8_t before = bits_;
        on ? add(s) : remove(s);
        return bits_ != before;
    }
    bool empty() const { return bits_ == 0; }
    bool operator==(const WidgetStates&) const = default;

private:
    static std::uint8_t bit(WidgetState s) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(s)); }
    std::uint8_t bits_ = 0;
};

// A value per interaction state; every member may be missing.
template <class T>
struct AppWidgetStateProperty {
    std::optional<T> base;
    std::optional<T> hovered;
    std::optional<T> focused;
    std::optional<T> pressed;
    std::optional<T> disabled;
    std::optional<T> selected;
    std::optional<T> idle;
    std::optional<T> focusedHovered;

    // The same value in every state.
    static AppWidgetStateProperty all(const T& value)
    {
        AppWidgetStateProperty property;
        property.base = value;
        return property;
    }

    // First rule that applies: disabled, selected, pressed, focused-and-hovered; then hovered or
    // focused (each standing in for the other when missing); otherwise idle, else base. None when
    // no member applies.
    std::optional<T> resolve(const WidgetStates& states) const
    {
        if (disabled && states.has(WidgetState::disabled))
            return disabled;
        if (selected && states.has(WidgetState::selected))
            return selected;
        if (pressed && states.has(WidgetState::pressed))
            return pressed;
        if (focusedHovered && states.has(WidgetState::focused) && states.has(WidgetState::hovered))
            return focusedHovered;
        if (focused || hovered) {
            if (states.has(WidgetState::hovered))
                return hovered ? hovered : focused;
            if (states.has(WidgetState::focused))
                return focused ? focused : hovered;
        }
        return idle ? idle : base;
    }

    bool operator==(const AppWidgetStateProperty&) const = default;
};

} // namespace vandrel
