/*
 * Keeps the desktop's colour preference current from two sources on the session bus: one
 * asynchronous read at the start and the portal's change signal. Both pass through fromPortalValue
 * and setScheme, which emits changed() only for a new, known scheme.
 */
#include "platform/system_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace vandrel {

namespace {
const char* const kService = "org.freedesktop.portal.Desktop";
const char* const kPath = "/org/freedesktop/portal/desktop";
const char* const kInterface = "org.freedesktop.portal.Settings";
const char* const kGroup = "org.freedesktop.appearance";
const char* const kKey = "color-scheme";
} // namespace

SystemColorScheme::SystemColorScheme(bool readPortal)
{
    if (!readPortal)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the read is sent, so that a change in between is not missed.
    bus.connect(kService, kPath, kInterface, "SettingChanged", this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Read");
    read << QString(kGroup) << QString(kKey);
    // Asynchronous: a missing portal must not hold up the start.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    // The watcher is a child of this object, so the reply cannot reach a destroyed one. An error,
    // such as no answer within 2000 ms, leaves the scheme as it was.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        QDBusPendingReply<QVariant> reply = *call;
        if (!reply.isError())
            setScheme(fromPortalValue(reply.value()));
        call->deleteLater();
    });
}

void SystemColorScheme::setScheme(Scheme scheme)
{
    // An unknown value never replaces a known one: after dark, an unreadable value leaves dark in
    // place.
    if (scheme == scheme_ || scheme == Scheme::unknown)
        return;
    scheme_ = scheme;
    emit changed();
}

SystemColorScheme::Scheme SystemColorScheme::fromPortalValue(const QVariant& value)
{
    QVariant v = value;
    // The portal wraps the value in one or two variants.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = v.toUInt(&ok);
    // toUInt also converts text such as "1", so the type is checked too and only real integers
    // count.
    if (!ok || (v.userType() != QMetaType::UInt && v.userType() != QMetaType::Int))
        return Scheme::unknown;
    if (number == 1)
        return Scheme::dark;
    if (number == 2)
        return Scheme::light;
    return Scheme::unknown;
}

void SystemColorScheme::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // The signal reports other settings as well; only this group and key matter.
    if (group == kGroup && key == kKey)
        setScheme(fromPortalValue(value.variant()));
}

} // namespace vandrel
