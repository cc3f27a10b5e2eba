/*
 * Shows a notification-area icon from an image file and passes its clicks to one listener. setIcon
 * creates the QSystemTrayIcon on first use, or again after destroy, and otherwise only swaps the
 * picture. The menu is a separate QMenu, not attached to the icon, and opens at the cursor through
 * popUpContextMenu.
 */
#include "app/services/tray_icon.h"

#include "core/except.h"

#include <QCursor>
#include <QIcon>
#include <QFileInfo>
#include <QImageReader>

namespace vandrel {

QtTrayIcon::QtTrayIcon() : menu_(std::make_unique<QMenu>()) {}

QtTrayIcon::~QtTrayIcon() = default;

void QtTrayIcon::setIcon(const QString& path)
{
    // The format named by the file's suffix: guessing it from the content would load and ask every
    // image plug-in of the system.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    // Checked before icon_ is touched, so an unreadable file leaves the current icon showing.
    if (image.isNull())
        throw AppExcept("TrayIconExcept", "The tray icon cannot be read: " + reader.errorString().toStdString());
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        // Connected once per QSystemTrayIcon. listener_ is read at each click, so it can be set,
        // changed or cleared afterwards.
        connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (!listener_)
                return;
            if (reason == QSystemTrayIcon::Trigger)
                listener_->onTrayIconMouseDown();
            else if (reason == QSystemTrayIcon::Context)
                listener_->onTrayIconRightMouseDown();
        });
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable() && !absenceLogged_) {
        absenceLogged_ = true;
        logger_.warning("The desktop has no notification area; the tray icon waits for one");
    }
    icon_->setIcon(QIcon(QPixmap::fromImage(image)));
    icon_->show();
}

void QtTrayIcon::setContextMenu(std::vector<TrayIconMenuEntry> entries)
{
    // Deletes the old actions, which the menu owns, and their connections and callbacks with them.
    menu_->clear();
    for (TrayIconMenuEntry& entry : entries) {
        QAction* action = menu_->addAction(entry.label);
        action->setEnabled(!entry.disabled);
        connect(action, &QAction::triggered, this, [onClick = std::move(entry.onClick)] {
            if (onClick)
                onClick();
        });
    }
}

void QtTrayIcon::popUpContextMenu()
{
    menu_->popup(QCursor::pos());
}

void QtTrayIcon::destroy()
{
    // The menu outlives the icon, so an open one must be hidden separately.
    menu_->hide();
    icon_.reset();
}

} // namespace vandrel
