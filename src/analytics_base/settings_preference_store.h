#pragma once

#include "analytics_base/measurement_client.h"

#include <QString>

namespace vandrel {

// The preference store over QSettings (the user's configuration folder), under a group of its own.
class SettingsPreferenceStore : public IPreferenceStore {
public:
    // An empty file name means the application's default settings file.
    explicit SettingsPreferenceStore(QString group, QString fileName = {});

    std::optional<QString> value(const QString& key) const override;
    void setValue(const QString& key, const QString& value) override;

private:
    QString group_;
    QString fileName_;
};

} // namespace vandrel
