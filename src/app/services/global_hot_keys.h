#pragma once

#include "entities/physical_key.h"
#include "platform/x11/x11_connection.h"

#include <functional>
#include <memory>
#include <optional>

namespace vandrel {

// A system-wide key combination: the main key and the four modifiers that can be registered.
struct HotKeyDefinition {
    PhysicalKey key;
    bool alt = false;
    bool shift = false;
    bool control = false;
    bool meta = false;

    bool operator==(const HotKeyDefinition&) const = default;
};

// The desktop's global hot-key facility.
class IGlobalHotKeys {
public:
    virtual ~IGlobalHotKeys() = default;
    // Registers the combination; onPress runs on the UI thread at each press. Answers a handle, or
    // none when the desktop refuses the combination (another program holds it, the keyboard has no
    // such key, or there are no global keys here): a refusal is an ordinary answer, not a failure.
    // Throws only when the desktop itself fails.
    virtual std::optional<int> create(const HotKeyDefinition& definition, std::function<void()> onPress) = 0;
    virtual void release(int handle) = 0;
};

// Global hot keys as key grabs on the X root window.
class X11GlobalHotKeys : public IGlobalHotKeys {
public:
    explicit X11GlobalHotKeys(std::shared_ptr<X11Connection> connection);
    ~X11GlobalHotKeys() override;

    std::optional<int> create(const HotKeyDefinition& definition, std::function<void()> onPress) override;
    void release(int handle) override;

private:
    std::unique_ptr<class X11KeyGrabber> grabber_;
};

// Where there is no X server (another platform of Qt): every registration is refused.
class UnavailableGlobalHotKeys : public IGlobalHotKeys {
public:
    std::optional<int> create(const HotKeyDefinition&, std::function<void()>) override { return std::nullopt; }
    void release(int) override {}
};

// The facility of the running application: X11 when Qt runs on xcb.
std::shared_ptr<IGlobalHotKeys> makeGlobalHotKeys();

} // namespace vandrel
