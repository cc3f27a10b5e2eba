#pragma once

#include "app/services/global_hot_keys.h"
#include "app/services/i_app_hot_key_service.h"
#include "core/callback.h"

#include <memory>
#include <utility>
#include <vector>

namespace vandrel {

// Turns hot-key items into system-wide hot keys and reports their presses on a stream. One per
// window; at most one registration per operation.
class HotKeyService : public IAppHotKeyService, public LifeTracked {
public:
    explicit HotKeyService(std::shared_ptr<IGlobalHotKeys> hotKeys);
    ~HotKeyService() override;

    // A refused combination answers false and changes nothing. A new combination for an operation
    // that has one replaces it: the new one is registered first, then the older one is released,
    // so the operation never holds two keys and keeps its old one when the new one is refused.
    QCoro::Task<bool> setHotKey(AppHotKeyItem item) override;
    QCoro::Task<void> unsetHotKey(AppHotKeyOperation operation) override;
    QCoro::Task<void> unregisterAll() override;
    ObservableValueBase<const AppHotKeyOperation&>& hotKeyOperationStream() override { return stream_; }

    // The registration flags of an item: capsLock and fn have none.
    static HotKeyDefinition definitionOf(const AppHotKeyItem& item);
    bool isRegistered(AppHotKeyOperation operation) const;

private:
    std::shared_ptr<IGlobalHotKeys> hotKeys_;
    std::vector<std::pair<AppHotKeyOperation, int>> registered_; // in insertion order
    ObservableValue<AppHotKeyOperation> stream_;
};

} // namespace vandrel
