#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QVariant>

namespace vandrel {

// The desktop's light or dark preference, read from the desktop portal's "color-scheme" setting and
// followed while it changes. Unknown when the portal cannot be read.
class SystemColorScheme : public QObject {
    Q_OBJECT
public:
    enum class Scheme { unknown, dark, light };

    // Starts reading (without waiting) when `readPortal` is true.
    explicit SystemColorScheme(bool readPortal = true);

    Scheme scheme() const { return scheme_; }
    void setScheme(Scheme scheme);

    // The portal's value: 1 prefers dark, 2 prefers light, anything else says nothing.
    static Scheme fromPortalValue(const QVariant& value);

signals:
    void changed();

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    Scheme scheme_ = Scheme::unknown;
};

} // namespace vandrel
