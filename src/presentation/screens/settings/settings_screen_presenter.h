#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/screens/settings/settings_screen_interactor.h"
#include "presentation/screens/settings/settings_screen_router.h"
#include "presentation/screens/settings/settings_screen_state.h"

#include <qcoro/qcorotask.h>

namespace vandrel {

struct Translation;

using SettingsScreenConfiguration =
    SviperConfiguration<SettingsScreenState, ISettingsScreenInteractor, ISettingsScreenRouter>;

// The Settings screen's logic. Every change takes effect at once; there is no Apply step.
class SettingsScreenPresenter : public SviperPresenter<SettingsScreenConfiguration> {
public:
    explicit SettingsScreenPresenter(SettingsScreenConfiguration configuration)
        : SviperPresenter(std::move(configuration))
    {
    }

    void onLanguageChanged(const Locale& locale) { interactor->setLocale(locale); }

    // Lets the user pick a folder, then asks whether to add its images to the history. The question
    // takes this screen's place, so the rest runs after the screen has closed: it holds what it
    // needs itself. Cancelling the picker or the question stores nothing.
    QCoro::Task<void> chooseScreenshotDirectory(const Translation& texts);

    void close() { router->close(); }
};

} // namespace vandrel
