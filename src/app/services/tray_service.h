#pragma once

#include "app/services/i_tray_service.h"
#include "app/services/tray_icon.h"

#include <QString>

#include <memory>

namespace vandrel {

// The main window's notification-area icon: a left click runs the click callback, a right click
// opens the menu the application flow supplies.
class TrayService : public ITrayService, public ITrayIconListener {
public:
    // Asset paths resolve in assetFolder.
    static QCoro::Task<std::shared_ptr<TrayService>> build(QString assetFolder);
    TrayService(std::unique_ptr<ITrayIcon> icon, QString assetFolder);
    ~TrayService() override;

    QCoro::Task<void> setIcon(AppImageAsset asset) override;
    QCoro::Task<void> setItems(std::vector<TrayMenuItem> items) override;
    void setOnClick(VoidCallback callback) override { onClick_ = std::move(callback); }
    QCoro::Task<void> destroy() override;

    void onTrayIconMouseDown() override;
    void onTrayIconRightMouseDown() override;

private:
    std::unique_ptr<ITrayIcon> icon_;
    QString assetFolder_;
    VoidCallback onClick_;
};

} // namespace vandrel
