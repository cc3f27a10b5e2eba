/*
 * Keeps a table of operation and handle pairs in step with the desktop's registrations and turns
 * each press into an event on stream_. setHotKey registers before it touches the table, while
 * unsetHotKey, unregisterAll and the destructor work from the handles stored there.
 */
#include "app/services/hot_key_service.h"

#include <algorithm>

namespace vandrel {

HotKeyService::HotKeyService(std::shared_ptr<IGlobalHotKeys> hotKeys) : hotKeys_(std::move(hotKeys)) {}

HotKeyService::~HotKeyService()
{
    for (const auto& entry : registered_) {
        // The try sits inside the loop so that one failing release does not keep the later handles
        // from being released.
        try {
            hotKeys_->release(entry.second);
        } catch (...) {
            // The window is going away; the process ends its grabs anyway.
        }
    }
}

HotKeyDefinition HotKeyService::definitionOf(const AppHotKeyItem& item)
{
    HotKeyDefinition definition;
    definition.key = item.key;
    for (AppHotKeyModifier modifier : item.modifiers.value_or(std::vector<AppHotKeyModifier>{})) {
        switch (modifier) {
        case AppHotKeyModifier::alt: definition.alt = true; break;
        case AppHotKeyModifier::shift: definition.shift = true; break;
        case AppHotKeyModifier::control: definition.control = true; break;
        case AppHotKeyModifier::meta: definition.meta = true; break;
        // These two set no flag, so control+fn gives the same definition as control alone.
        case AppHotKeyModifier::capsLock:
        case AppHotKeyModifier::fn: break;
        }
    }
    return definition;
}

bool HotKeyService::isRegistered(AppHotKeyOperation operation) const
{
    return std::any_of(registered_.begin(), registered_.end(),
                       [operation](const auto& entry) { return entry.first == operation; });
}

QCoro::Task<bool> HotKeyService::setHotKey(AppHotKeyItem item)
{
    const AppHotKeyOperation operation = item.operation;
    // hotKeys_ is shared and may outlive this service, so the press callback does not capture
    // this. It checks the life token before it uses the raw pointer to stream_.
    const std::weak_ptr<const void> alive = lifeToken();
    ObservableValue<AppHotKeyOperation>* stream = &stream_;
    std::optional<int> created;
    try {
        created = hotKeys_->create(definitionOf(item), [alive, stream, operation] {
            if (!alive.expired())
                stream->addValue(operation);
        });
    } catch (...) {
        co_return false; // the desktop failed: its error has been logged where it was made
    }
    if (!created)
        co_return false;
    const int handle = *created;
    auto existing = std::find_if(registered_.begin(), registered_.end(),
                                 [operation](const auto& entry) { return entry.first == operation; });
    if (existing == registered_.end()) {
        registered_.emplace_back(operation, handle);
    } else {
        const int older = existing->second;
        // The table takes the new handle before the old one is released. When 7 replaces 3, the
        // entry already reads 7 if releasing 3 throws, so it still names the live registration.
        existing->second = handle;
        hotKeys_->release(older);
    }
    co_return true;
}

QCoro::Task<void> HotKeyService::unsetHotKey(AppHotKeyOperation operation)
{
    auto existing = std::find_if(registered_.begin(), registered_.end(),
                                 [operation](const auto& entry) { return entry.first == operation; });
    if (existing == registered_.end())
        co_return;
    // Copied first because erase invalidates the iterator. The entry is gone before the release,
    // so isRegistered answers false even if the release throws.
    const int handle = existing->second;
    registered_.erase(existing);
    hotKeys_->release(handle);
}

QCoro::Task<void> HotKeyService::unregisterAll()
{
    // A failing release stops here and leaves the table as it is.
    for (const auto& entry : registered_)
        hotKeys_->release(entry.second);
    registered_.clear();
    co_return;
}

} // namespace vandrel
