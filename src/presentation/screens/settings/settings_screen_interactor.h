#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable.h"
#include "entities/locale.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace vandrel {

class IAppConfiguration;

// What the Settings screen needs of the rest of the program.
class ISettingsScreenInteractor : public SviperInteractor {
public:
    virtual IObservable<std::optional<Locale>>& localeObs() = 0;
    virtual IObservable<std::optional<QString>>& screenshotDirectoryObs() = 0;
    // Stores the language; the whole window follows at once.
    virtual void setLocale(Locale locale) = 0;
    // The system's folder picker; the chosen folder, or none when it was cancelled.
    virtual QCoro::Task<std::optional<QString>> selectDirectory(QString title, std::optional<QString> start) = 0;
    virtual void setScreenshotDirectory(QString path) = 0;
    // Starts adding the folder's images that are not in the history yet; not waited for.
    virtual void findScreenshots(QString path) = 0;
};

class SettingsScreenInteractor : public ISettingsScreenInteractor {
public:
    explicit SettingsScreenInteractor(IAppConfiguration& configuration);

    IObservable<std::optional<Locale>>& localeObs() override;
    IObservable<std::optional<QString>>& screenshotDirectoryObs() override;
    void setLocale(Locale locale) override;
    QCoro::Task<std::optional<QString>> selectDirectory(QString title, std::optional<QString> start) override;
    void setScreenshotDirectory(QString path) override;
    void findScreenshots(QString path) override;

private:
    IAppConfiguration& configuration_;
};

} // namespace vandrel
