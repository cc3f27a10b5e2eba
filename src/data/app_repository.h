#pragma once

#include "core/observable.h"
#include "core/observable_list.h"
#include "core/observable_value.h"
#include "data/app_theme_type.h"
#include "data/settings_dao.h"
#include "entities/app_hot_key_item.h"
#include "entities/font_info.h"
#include "entities/locale.h"
#include "entities/package_info.h"
#include "entities/update_info.h"

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vandrel {

// The application-wide settings of one window as observables. A setter changes its observable
// first, then stores the row; the returned reply is the write, which the caller may await or not.
// A stored value that cannot be read falls back to its default with a logged report.
class AppRepository {
public:
    using Fonts = std::map<QString, FontInfo>;

    explicit AppRepository(std::shared_ptr<SettingsDAO> dao);

    Observable<AppThemeType> themeObs{AppThemeType::system};
    Observable<std::optional<Locale>> localeObs;
    Observable<std::optional<QString>> tempDirectoryObs;
    Observable<std::optional<QString>> screenshotDirectoryObs;
    // A new map is always news, as maps compare by identity.
    Observable<Fonts, NeverEqual<Fonts>> fontsObs;
    Observable<std::optional<std::string>> layoutConfigurationObs;
    ObservableList<AppHotKeyItem> hotKeysObs;
    Observable<bool> cursorShowObs{true};
    Observable<std::optional<PackageInfo>> packageInfoObs;
    Observable<std::optional<UpdateInfo>> updateInfoObs;

    // Every reported hot-key operation, to all listeners (none are kept for later listeners).
    ObservableValue<AppHotKeyOperation>& hotKeyOperationStream() { return hotKeyOperations_; }
    void addHotKeyOperation(AppHotKeyOperation operation) { hotKeyOperations_.addValue(operation); }

    // Reads the stored settings in turn, setting each observable as soon as its value is known.
    QCoro::Task<void> load();

    ThreadReply<void> setTheme(AppThemeType theme);
    ThreadReply<void> setLocale(Locale locale);
    ThreadReply<void> setTempDirectory(QString path);
    ThreadReply<void> setScreenshotDirectory(QString path);
    // Texts that come faster than the database writes them are coalesced: the last one is stored.
    ThreadReply<void> setLayoutConfiguration(std::string text);

    void setFonts(Fonts fonts) { fontsObs.setValue(std::move(fonts)); }
    void setCursorShow(bool show) { cursorShowObs.setValue(show); }
    void setPackageInfo(std::optional<PackageInfo> info) { packageInfoObs.setValue(std::move(info)); }
    // Only a different short version replaces the current information.
    void setUpdateInfo(std::optional<UpdateInfo> info);

    // Replaces the hot key of the item's operation (the new one goes last) and stores the list.
    ThreadReply<void> setHotKey(AppHotKeyItem item);
    // Removes the operation's hot keys and stores the list ("[]" when empty).
    ThreadReply<void> unsetHotKey(AppHotKeyOperation operation);

    // The locale of the desktop session.
    static Locale platformLocale();

private:
    ThreadReply<void> store(AppSettings key, QString value);
    ThreadReply<void> storeHotKeys();

    std::shared_ptr<SettingsDAO> dao_;
    ObservableValue<AppHotKeyOperation> hotKeyOperations_;
};

} // namespace vandrel
