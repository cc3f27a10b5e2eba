#pragma once

#include "platform/x11/x11_connection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

// Global key grabs on the root window. A combination is grabbed on every keycode that carries its
// keysym (Xvfb maps Print to two) and with every state of Caps Lock and Num Lock, since X matches
// the modifier state exactly. Every grab is checked at once, so a combination that another client
// holds is refused instead of silently never firing. Grabs of the same combination share the X grab
// and are counted, so releasing one leaves the others working.
class X11KeyGrabber {
public:
    enum Modifier : uint16_t { shift = 1, control = 2, alt = 4, meta = 8 };
    using PressHandler = std::function<void()>;

    explicit X11KeyGrabber(std::shared_ptr<X11Connection> connection);
    ~X11KeyGrabber();
    X11KeyGrabber(const X11KeyGrabber&) = delete;
    X11KeyGrabber& operator=(const X11KeyGrabber&) = delete;

    // Grabs keysym with the modifiers (a set of Modifier bits); onPress runs on each press (a key
    // held down runs it once: the server's auto-repeat presses are left out). Answers
    // the grab's id. Throws X11KeyInUseError, X11KeyNotMappedError or X11Error.
    int grab(uint32_t keysym, uint16_t modifiers, PressHandler onPress);
    // Ends a grab; unknown ids are ignored.
    void release(int id);

    // The X modifier masks of the current keyboard map.
    struct Masks {
        uint16_t alt = 0;
        uint16_t meta = 0;
        uint16_t numLock = 0;
    };
    Masks masks();

private:
    struct Combination {
        std::vector<uint8_t> keycodes;
        std::vector<uint16_t> variants; // the X modifiers with each Lock/NumLock state, as grabbed
        std::map<int, PressHandler> handlers;
    };

    uint16_t toXModifiers(uint16_t modifiers, const Masks& masks) const;
    std::vector<uint16_t> lockVariants(uint16_t xModifiers, const Masks& masks) const;
    void ungrab(const Combination& combination);
    bool onEvent(const xcb_generic_event_t* event);

    std::shared_ptr<X11Connection> connection_;
    int handlerId_ = 0;
    std::map<std::pair<uint32_t, uint16_t>, Combination> combinations_;
    std::map<int, std::pair<uint32_t, uint16_t>> grabs_;
    int nextId_ = 1;
    Masks masks_;
    // Auto-repeat sends either presses without releases or a release and a press with the same
    // time (server milliseconds); each grabbed key that was pressed keeps what tells them apart.
    struct KeyState {
        bool down = false;
        uint32_t pressedAt = 0;
        std::optional<uint32_t> releasedAt;
    };
    static constexpr uint32_t kRepeatWindowMs = 1000;
    std::map<uint8_t, KeyState> keys_;
};

} // namespace vandrel
