/*
 * Holds the application's settings as observables backed by rows of text. load fills them from the
 * database, passing theme, layout and hot keys through readers that turn unusable text into a
 * default. The setters go the other way and turn the new value into text for the same row. The hot
 * keys share one row, so changing one of them writes the whole list again.
 */
#include "data/app_repository.h"

#include "core/logger.h"
#include "data/setting_writer.h"

#include <QLocale>

namespace vandrel {

namespace {

// None goes through to the deserializer, which gives system without a warning; only text it
// rejects is logged.
AppThemeType readTheme(const std::optional<QString>& text)
{
    try {
        return deserializeAppThemeType(text ? std::optional(text->toStdString()) : std::nullopt);
    } catch (const std::exception& error) {
        Logger::w(std::string("The stored theme is not readable, the system theme is used: ") + error.what());
        return AppThemeType::system;
    }
}

// Checks only that the text parses as JSON, not what the layout contains. None means that no
// layout is stored and is not logged.
std::optional<std::string> readLayout(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    std::string layout = text->toStdString();
    if (!JsonValue::accept(layout)) {
        Logger::w("The stored layout is not JSON, the default layout is used");
        return std::nullopt;
    }
    return layout;
}

std::vector<AppHotKeyItem> readHotKeys(const std::optional<QString>& text)
{
    if (!text)
        return {};
    try {
        // Bad items are reported and skipped by the reader; a text that is no list gives none.
        return AppHotKeyItem::listFromJson(Json(JsonValue(text->toStdString())));
    } catch (const std::exception& error) {
        Logger::w(std::string("The stored hot keys are not readable, none are set: ") + error.what());
        return {};
    }
}

// None stays none, so two missing infos compare equal in setUpdateInfo.
std::optional<QString> shortVersion(const std::optional<UpdateInfo>& info)
{
    return info ? std::optional(info->shortVersionString) : std::nullopt;
}

} // namespace

AppRepository::AppRepository(std::shared_ptr<SettingsDAO> dao) : dao_(std::move(dao)) {}

// Uses this object again after each co_await, so the repository must outlive the returned task.
QCoro::Task<void> AppRepository::load()
{
    themeObs.setValue(readTheme(co_await dao_->getSettings(AppSettings::theme)));

    const auto locale = co_await dao_->getSettings(AppSettings::locale);
    localeObs.setValue(locale ? Locale::deserialize(locale->toStdString()) : platformLocale());

    tempDirectoryObs.setValue(co_await dao_->getSettings(AppSettings::tempDirectory));
    screenshotDirectoryObs.setValue(co_await dao_->getSettings(AppSettings::screenshotDirectory));
    layoutConfigurationObs.setValue(readLayout(co_await dao_->getSettings(AppSettings::layoutConfiguration)));
    hotKeysObs.setValue(readHotKeys(co_await dao_->getSettings(AppSettings::hotKeys)));
}

ThreadReply<void> AppRepository::setTheme(AppThemeType theme)
{
    themeObs.setValue(theme);
    return store(AppSettings::theme, QString::fromUtf8(name(theme)));
}

ThreadReply<void> AppRepository::setLocale(Locale locale)
{
    // The text is taken first because the next step moves the locale away.
    const QString text = QString::fromStdString(locale.serialize());
    localeObs.setValue(std::move(locale));
    return store(AppSettings::locale, text);
}

ThreadReply<void> AppRepository::setTempDirectory(QString path)
{
    tempDirectoryObs.setValue(path);
    return store(AppSettings::tempDirectory, path);
}

ThreadReply<void> AppRepository::setScreenshotDirectory(QString path)
{
    screenshotDirectoryObs.setValue(path);
    return store(AppSettings::screenshotDirectory, path);
}

ThreadReply<void> AppRepository::setLayoutConfiguration(std::string text)
{
    const QString value = QString::fromStdString(text);
    layoutConfigurationObs.setValue(std::move(text));
    // A separator drag stores the layout at every step: only the newest text needs writing.
    return storeLatestSetting(*dao_, AppSettings::layoutConfiguration, value);
}

void AppRepository::setUpdateInfo(std::optional<UpdateInfo> info)
{
    // An info with the same short version is dropped whatever else it holds, and listeners hear
    // nothing.
    if (shortVersion(info) == shortVersion(updateInfoObs.peek()))
        return;
    updateInfoObs.setValue(std::move(info));
}

ThreadReply<void> AppRepository::setHotKey(AppHotKeyItem item)
{
    const std::string id = item.id();
    // Removal comes before adding: the new item has the same id, so the other order would remove
    // it too.
    hotKeysObs.removeWhere([&id](const AppHotKeyItem& existing) { return existing.id() == id; });
    hotKeysObs.add(std::move(item));
    return storeHotKeys();
}

ThreadReply<void> AppRepository::unsetHotKey(AppHotKeyOperation operation)
{
    // The operation's name is compared with the items' ids, so an item is found only if its id is
    // that name.
    const std::string id = name(operation);
    hotKeysObs.removeWhere([&id](const AppHotKeyItem& existing) { return existing.id() == id; });
    return storeHotKeys();
}

ThreadReply<void> AppRepository::storeHotKeys()
{
    return store(AppSettings::hotKeys, QString::fromStdString(AppHotKeyItem::listToJson(hotKeysObs.peek()).dump()));
}

ThreadReply<void> AppRepository::store(AppSettings key, QString value)
{
    return storeSetting(*dao_, key, std::move(value));
}

Locale AppRepository::platformLocale()
{
    // QLocale gives names such as "de_DE", language and territory joined by an underscore, and
    // Locale::deserialize must accept that form.
    return Locale::deserialize(QLocale::system().name().toStdString());
}

} // namespace vandrel
