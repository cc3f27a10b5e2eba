#pragma once

#include "core/observable_value.h"
#include "entities/app_hot_key_item.h"

#include <qcoro/qcorotask.h>

namespace vandrel {

class IAppHotKeyService {
public:
    virtual ~IAppHotKeyService() = default;
    // True when the system accepted the hot key.
    virtual QCoro::Task<bool> setHotKey(AppHotKeyItem item) = 0;
    virtual QCoro::Task<void> unsetHotKey(AppHotKeyOperation operation) = 0;
    virtual QCoro::Task<void> unregisterAll() = 0;
    // One event per press of a registered hot key; listening only. A press nobody listens to is
    // lost.
    virtual ObservableValueBase<const AppHotKeyOperation&>& hotKeyOperationStream() = 0;
};

} // namespace vandrel
