/*
 * Keeps preferences in QSettings under "<group>/<key>", opening a settings object of its own for
 * each call.
 */
#include "analytics_base/settings_preference_store.h"

#include "core/except.h"

#include <QSettings>

#include <memory>

namespace vandrel {

namespace {

std::unique_ptr<QSettings> open(const QString& fileName)
{
    if (fileName.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

} // namespace

SettingsPreferenceStore::SettingsPreferenceStore(QString group, QString fileName)
    : group_(std::move(group)), fileName_(std::move(fileName))
{
}

std::optional<QString> SettingsPreferenceStore::value(const QString& key) const
{
    auto settings = open(fileName_);
    const QVariant stored = settings->value(group_ + "/" + key);
    // An absent key gives nullopt, while a stored empty text comes back as an empty string;
    // callers have to allow for both.
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

void SettingsPreferenceStore::setValue(const QString& key, const QString& value)
{
    auto settings = open(fileName_);
    settings->setValue(group_ + "/" + key, value);
    // setValue alone may only change memory. The status is read after sync so that it covers the
    // write to the file too.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw AppExcept("PreferenceStoreExcept", "The preference could not be stored");
}

} // namespace vandrel
