/*
 * Grabs key combinations on the root window and calls the handlers registered for them. Requests
 * for the same keysym and X modifiers share one set of server grabs: the first request makes them
 * and the release of the last one removes them. Key events arrive through the connection's
 * dispatch, are matched by key code and modifiers with the lock keys ignored, and are filtered for
 * auto-repeat before the handlers run.
 */
#include "platform/x11/x11_key_grabber.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

namespace vandrel {

namespace {

// Owns xcb's keysym table for the length of a lookup. Copying is barred because two owners would
// free it twice.
struct KeySymbols {
    explicit KeySymbols(xcb_connection_t* c) : symbols(xcb_key_symbols_alloc(c)) {}
    ~KeySymbols()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
    }
    KeySymbols(const KeySymbols&) = delete;
    KeySymbols& operator=(const KeySymbols&) = delete;

    // Several keys may carry the same keysym, so the result is a list. It is empty when the table
    // could not be allocated or no key has the keysym, and repeats are dropped so that no key is
    // grabbed twice.
    std::vector<uint8_t> keycodes(uint32_t keysym) const
    {
        std::vector<uint8_t> codes;
        if (!symbols)
            return codes;
        xcb_keycode_t* list = xcb_key_symbols_get_keycode(symbols, keysym);
        for (xcb_keycode_t* p = list; p && *p != XCB_NO_SYMBOL; ++p) {
            if (std::find(codes.begin(), codes.end(), *p) == codes.end())
                codes.push_back(*p);
        }
        std::free(list);
        return codes;
    }

    xcb_key_symbols_t* symbols;
};

constexpr uint16_t kLockMask = XCB_MOD_MASK_LOCK;
// Every modifier bit a key event's state can carry (the rest are pointer buttons).
constexpr uint16_t kKeyModifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL |
                                      XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                      XCB_MOD_MASK_5;

} // namespace

X11KeyGrabber::X11KeyGrabber(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection))
{
    // The masks are read before the handler is added, as the handler needs them to ignore Num
    // Lock.
    masks_ = masks();
    handlerId_ = connection_->addEventHandler([this](const xcb_generic_event_t* event) { return onEvent(event); });
}

X11KeyGrabber::~X11KeyGrabber()
{
    connection_->removeEventHandler(handlerId_);
    if (!connection_->isUsable())
        return; // the server drops a client's grabs when it goes
    for (const auto& entry : combinations_)
        ungrab(entry.second);
    // Ungrab requests only sit in xcb's buffer until it is flushed, and no round trip follows here
    // to send them.
    if (!combinations_.empty())
        xcb_flush(connection_->connection());
}

// Finds which of Mod1 to Mod5 carry Alt, Super and Num Lock on this server, since the assignment
// is configurable. The lowest matching row wins. Alt and Super fall back to Mod1 and Mod4 when no
// row matches; Num Lock gets a fallback only when the mapping cannot be read at all.
X11KeyGrabber::Masks X11KeyGrabber::masks()
{
    Masks result;
    xcb_connection_t* c = connection_->connection();
    auto* reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply)
        return {XCB_MOD_MASK_1, XCB_MOD_MASK_4, XCB_MOD_MASK_2};
    const KeySymbols symbols(c);
    const std::vector<uint8_t> altCodes = [&] {
        auto codes = symbols.keycodes(XK_Alt_L);
        for (auto code : symbols.keycodes(XK_Meta_L))
            codes.push_back(code);
        return codes;
    }();
    const std::vector<uint8_t> superCodes = symbols.keycodes(XK_Super_L);
    const std::vector<uint8_t> numLockCodes = symbols.keycodes(XK_Num_Lock);
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    // Rows 0..2 are Shift, Lock and Control; rows 3..7 are Mod1..Mod5.
    for (int row = 3; row < 8; ++row) {
        // The row number is also the bit number: row 4 gives 1 << 4 = 0x10, which is Mod2.
        const auto mask = static_cast<uint16_t>(1u << row);
        for (int i = 0; i < perModifier; ++i) {
            // The map is one flat array: with 4 key codes per modifier, row 4 starts at index 16.
            // Unused places hold 0.
            const uint8_t code = map[row * perModifier + i];
            if (!code)
                continue;
            auto has = [code](const std::vector<uint8_t>& codes) {
                return std::find(codes.begin(), codes.end(), code) != codes.end();
            };
            if (has(altCodes) && !result.alt)
                result.alt = mask;
            if (has(superCodes) && !result.meta)
                result.meta = mask;
            if (has(numLockCodes) && !result.numLock)
                result.numLock = mask;
        }
    }
    // The map points into the reply, so the reply can be freed only after the loop.
    std::free(reply);
    if (!result.alt)
        result.alt = XCB_MOD_MASK_1;
    if (!result.meta)
        result.meta = XCB_MOD_MASK_4;
    return result;
}

uint16_t X11KeyGrabber::toXModifiers(uint16_t modifiers, const Masks& masks) const
{
    uint16_t x = 0;
    if (modifiers & shift)
        x |= XCB_MOD_MASK_SHIFT;
    if (modifiers & control)
        x |= XCB_MOD_MASK_CONTROL;
    if (modifiers & alt)
        x |= masks.alt;
    if (modifiers & meta)
        x |= masks.meta;
    return x;
}

// A grab matches the modifier state exactly, so each state of Caps Lock and Num Lock needs its
// own. Control (4) with Num Lock on Mod2 (16) gives 4, 6, 20 and 22. If the Num Lock mask is 0,
// duplicates drop out and 4 and 6 remain.
std::vector<uint16_t> X11KeyGrabber::lockVariants(uint16_t xModifiers, const Masks& masks) const
{
    std::vector<uint16_t> variants;
    for (uint16_t extra : {uint16_t(0), kLockMask, masks.numLock, uint16_t(kLockMask | masks.numLock)}) {
        const auto variant = static_cast<uint16_t>(xModifiers | extra);
        if (std::find(variants.begin(), variants.end(), variant) == variants.end())
            variants.push_back(variant);
    }
    return variants;
}

// Returns an id for release(). A combination already held just gains a handler, with no new server
// grab.
int X11KeyGrabber::grab(uint32_t keysym, uint16_t modifiers, PressHandler onPress)
{
    connection_->checkAlive();
    // Read afresh, as the modifier map may have changed since the last call.
    masks_ = masks();
    const uint16_t xModifiers = toXModifiers(modifiers, masks_);
    // The key holds the resolved X bits rather than the caller's flags, which is the form the
    // event handler compares with.
    const auto key = std::make_pair(keysym, xModifiers);
    auto existing = combinations_.find(key);
    if (existing == combinations_.end()) {
        xcb_connection_t* c = connection_->connection();
        Combination combination;
        combination.keycodes = KeySymbols(c).keycodes(keysym);
        combination.variants = lockVariants(xModifiers, masks_);
        if (combination.keycodes.empty())
            throw X11KeyNotMappedError();
        // The requests are all sent before any is checked, which avoids waiting for the server
        // after each: two key codes with four variants make eight requests.
        std::vector<xcb_void_cookie_t> cookies;
        for (uint8_t keycode : combination.keycodes) {
            for (uint16_t variant : combination.variants) {
                cookies.push_back(xcb_grab_key_checked(c, 1, connection_->root(), variant, keycode,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        int refusedWith = 0;
        for (const auto& cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
                // The first error decides what is thrown, but the loop goes on so that every
                // cookie is checked and every error freed.
                if (!refusedWith)
                    refusedWith = error->error_code;
                std::free(error);
            }
        }
        if (refusedWith) {
            // Ungrabbing only removes our own grabs, so the variants that did succeed go again.
            ungrab(combination);
            connection_->sync();
            if (refusedWith == XCB_ACCESS)
                throw X11KeyInUseError();
            throw X11Error("Key grab failed with X error " + std::to_string(refusedWith));
        }
        // Stored only once all grabs have succeeded, so a failure above leaves no entry behind.
        existing = combinations_.emplace(key, std::move(combination)).first;
    }
    const int id = nextId_++;
    existing->second.handlers.emplace(id, std::move(onPress));
    grabs_.emplace(id, key);
    connection_->sync();
    return id;
}

// An unknown or already released id is ignored. Other handlers of the same combination keep the
// server grab alive.
void X11KeyGrabber::release(int id)
{
    auto grab = grabs_.find(id);
    if (grab == grabs_.end())
        return;
    // Looked up before the erase below, which destroys the key it reads.
    auto combination = combinations_.find(grab->second);
    grabs_.erase(grab);
    if (combination == combinations_.end())
        return;
    combination->second.handlers.erase(id);
    if (combination->second.handlers.empty()) {
        // Without a usable connection no request is sent, but the local entry still goes.
        if (connection_->isUsable()) {
            ungrab(combination->second);
            connection_->sync();
        }
        combinations_.erase(combination);
    }
}

// Only queues the requests; the caller must flush or sync to send them.
void X11KeyGrabber::ungrab(const Combination& combination)
{
    xcb_connection_t* c = connection_->connection();
    for (uint8_t keycode : combination.keycodes) {
        for (uint16_t variant : combination.variants)
            xcb_ungrab_key(c, keycode, connection_->root(), variant);
    }
}

bool X11KeyGrabber::onEvent(const xcb_generic_event_t* event)
{
    // The top bit merely marks events sent by another client, so it is masked off.
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout, so this cast serves both.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (type == XCB_KEY_RELEASE) {
        // Whatever modifiers are still down: Control may go up before Print. Only the release of a
        // press we took is ours: once the grab is gone the key belongs to our windows again.
        const auto held = keys_.find(key->detail);
        if (held == keys_.end() || !held->second.down)
            return false;
        held->second.down = false;
        held->second.releasedAt = key->time;
        return true;
    }
    // Drops pointer buttons and lock keys: Control with Num Lock on Mod2 and the left button held
    // is 0x114, which leaves 0x04.
    const auto state = static_cast<uint16_t>(key->state & kKeyModifierBits & ~(kLockMask | masks_.numLock));
    for (auto& [keysymAndModifiers, combination] : combinations_) {
        if (keysymAndModifiers.second != state)
            continue;
        if (std::find(combination.keycodes.begin(), combination.keycodes.end(), key->detail) ==
            combination.keycodes.end())
            continue;
        KeyState& held = keys_[key->detail];
        // A press while the key is down (a release lost with a grab counts for no more than a
        // second), or at the very time of the last release, is the server's auto-repeat.
        const bool repeat = (held.down && key->time - held.pressedAt < kRepeatWindowMs) ||
                            (held.releasedAt && *held.releasedAt == key->time);
        held.down = true;
        // Updated on repeats too, so the window is measured from the latest press and a key held
        // for long keeps counting as repeating.
        held.pressedAt = key->time;
        if (!repeat) {
            // Copies: a handler may release its own grab.
            std::vector<PressHandler> handlers;
            for (const auto& entry : combination.handlers)
                handlers.push_back(entry.second);
            // Releasing the last grab in a handler erases this combination, so nothing after this
            // loop may use it.
            for (const auto& handler : handlers)
                handler();
        }
        // Repeats are taken as well, so they do not reach the application's windows.
        return true;
    }
    return false;
}

} // namespace vandrel
