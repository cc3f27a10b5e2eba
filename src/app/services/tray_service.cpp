/*
 * Connects the application's menu items and image assets to an ITrayIcon. The service is also the
 * icon's listener: onTrayIconMouseDown runs onClick_, and onTrayIconRightMouseDown opens the menu
 * last passed on by setItems.
 */
#include "app/services/tray_service.h"

#include <QDir>

namespace vandrel {

QCoro::Task<std::shared_ptr<TrayService>> TrayService::build(QString assetFolder)
{
    co_return std::make_shared<TrayService>(std::make_unique<QtTrayIcon>(), std::move(assetFolder));
}

TrayService::TrayService(std::unique_ptr<ITrayIcon> icon, QString assetFolder)
    : icon_(std::move(icon)), assetFolder_(std::move(assetFolder))
{
    icon_->setListener(this);
}

TrayService::~TrayService()
{
    // The icon was given a plain pointer to this service, so it is cleared before the members are
    // destroyed.
    icon_->setListener(nullptr);
}

QCoro::Task<void> TrayService::setIcon(AppImageAsset asset)
{
    icon_->setIcon(QDir(assetFolder_).filePath(assetPath(asset)));
    co_return;
}

QCoro::Task<void> TrayService::setItems(std::vector<TrayMenuItem> items)
{
    std::vector<TrayIconMenuEntry> entries;
    entries.reserve(items.size());
    for (const TrayMenuItem& item : items) {
        // Copied into the lambda because items ends with this call while the menu entry lives on.
        // An item without a callback stays enabled and does nothing.
        VoidCallback callback = item.onSelected;
        entries.push_back({item.label, false, [callback] {
                               if (callback)
                                   callback();
                           }});
    }
    icon_->setContextMenu(std::move(entries));
    co_return;
}

QCoro::Task<void> TrayService::destroy()
{
    icon_->destroy();
    co_return;
}

void TrayService::onTrayIconMouseDown()
{
    if (onClick_)
        onClick_();
}

void TrayService::onTrayIconRightMouseDown()
{
    icon_->popUpContextMenu();
}

} // namespace vandrel
