#pragma once

#include "core/logger.h"

#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

// One entry of the tray icon's context menu.
struct TrayIconMenuEntry {
    QString label;
    bool disabled = false;
    std::function<void()> onClick;
};

class ITrayIconListener {
public:
    virtual ~ITrayIconListener() = default;
    virtual void onTrayIconMouseDown() = 0;
    virtual void onTrayIconRightMouseDown() = 0;
};

// The desktop's notification-area icon.
class ITrayIcon {
public:
    virtual ~ITrayIcon() = default;
    // Shows the icon from an image file; throws when the file cannot be read as an image.
    virtual void setIcon(const QString& path) = 0;
    virtual void setContextMenu(std::vector<TrayIconMenuEntry> entries) = 0;
    virtual void popUpContextMenu() = 0;
    virtual void destroy() = 0;
    virtual void setListener(ITrayIconListener* listener) = 0;
};

// The notification-area icon through Qt (XEmbed or StatusNotifier, whichever the desktop has).
// A desktop without a notification area is told once in the log; the icon appears if one starts
// later.
class QtTrayIcon : public QObject, public ITrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;

    void setIcon(const QString& path) override;
    void setContextMenu(std::vector<TrayIconMenuEntry> entries) override;
    void popUpContextMenu() override;
    void destroy() override;
    void setListener(ITrayIconListener* listener) override { listener_ = listener; }

    QSystemTrayIcon* icon() { return icon_.get(); }
    QMenu* menu() { return menu_.get(); }

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QMenu> menu_;
    ITrayIconListener* listener_ = nullptr;
    bool absenceLogged_ = false;
    Logger logger_{"TrayIcon"};
};

} // namespace vandrel
