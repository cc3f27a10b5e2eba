/*
 * Maps a HotKeyDefinition to a key grab on X11 and picks the implementation for the running
 * desktop. create looks up a keysym for the USB HID usage, folds the four flags into one modifier
 * mask and passes both to the grabber; the handle it answers is what release takes back.
 */
#include "app/services/global_hot_keys.h"

#include "platform/x11/hid_keysym_table.h"
#include "platform/x11/x11_key_grabber.h"
#include "screen_capture/x11_errors.h"

namespace vandrel {

X11GlobalHotKeys::X11GlobalHotKeys(std::shared_ptr<X11Connection> connection)
    : grabber_(std::make_unique<X11KeyGrabber>(std::move(connection)))
{
}

// Defined here because the header only forward-declares X11KeyGrabber, and unique_ptr needs the
// complete type to delete it.
X11GlobalHotKeys::~X11GlobalHotKeys() = default;

std::optional<int> X11GlobalHotKeys::create(const HotKeyDefinition& definition, std::function<void()> onPress)
{
    const auto keysym = keysymForHidUsage(static_cast<uint32_t>(definition.key.usbHidUsage));
    if (!keysym)
        return std::nullopt; // no X11 key stands for it
    uint16_t modifiers = 0;
    if (definition.alt)
        modifiers |= X11KeyGrabber::alt;
    if (definition.shift)
        modifiers |= X11KeyGrabber::shift;
    if (definition.control)
        modifiers |= X11KeyGrabber::control;
    if (definition.meta)
        modifiers |= X11KeyGrabber::meta;
    return withAppErrors([&]() -> std::optional<int> {
        // These two exceptions mean a refusal, so they end in nullopt; any other leaves this
        // lambda for withAppErrors.
        try {
            return grabber_->grab(*keysym, modifiers, std::move(onPress));
        } catch (const X11KeyInUseError&) {
        } catch (const X11KeyNotMappedError&) {
        }
        return std::nullopt;
    });
}

void X11GlobalHotKeys::release(int handle)
{
    withAppErrors([&] { grabber_->release(handle); });
}

std::shared_ptr<IGlobalHotKeys> makeGlobalHotKeys()
{
    if (auto connection = X11Connection::fromApplication())
        return std::make_shared<X11GlobalHotKeys>(std::move(connection));
    return std::make_shared<UnavailableGlobalHotKeys>();
}

} // namespace vandrel
