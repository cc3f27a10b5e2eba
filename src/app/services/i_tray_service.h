#pragma once

#include "core/callback.h"
#include "entities/app_image_asset.h"
#include "entities/tray_menu_item.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace vandrel {

class ITrayService {
public:
    virtual ~ITrayService() = default;
    virtual QCoro::Task<void> setIcon(AppImageAsset asset) = 0;
    // Replaces the context menu: one entry per item, in order.
    virtual QCoro::Task<void> setItems(std::vector<TrayMenuItem> items) = 0;
    // The callback of a left click on the icon.
    virtual void setOnClick(VoidCallback callback) = 0;
    virtual QCoro::Task<void> destroy() = 0;
};

// The tray of a window that has none (capture windows).
class TrayServiceEmpty : public ITrayService {
public:
    QCoro::Task<void> setIcon(AppImageAsset) override { co_return; }
    QCoro::Task<void> setItems(std::vector<TrayMenuItem>) override { co_return; }
    void setOnClick(VoidCallback) override {}
    QCoro::Task<void> destroy() override { co_return; }
};

} // namespace vandrel
