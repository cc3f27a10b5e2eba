#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable.h"
#include "entities/locale.h"

#include <QString>

#include <optional>

namespace vandrel {

// What the Settings screen shows: the language and screenshot-folder settings, both owned by the
// application repository. The screen keeps no copy of its own.
class SettingsScreenState : public SviperState {
public:
    SettingsScreenState(IObservable<std::optional<Locale>>& locale, IObservable<std::optional<QString>>& screenshotDirectory)
        : locale(locale), screenshotDirectory(screenshotDirectory)
    {
    }

    // None: the interface follows the system's language.
    IObservable<std::optional<Locale>>& locale;
    // None: no folder chosen yet.
    IObservable<std::optional<QString>>& screenshotDirectory;
};

} // namespace vandrel
