#pragma once

#include "core/except.h"
#include "core/result.h"
#include "data/database_repair.h"
#include "entities/color.h"
#include "entities/locale.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vandrel {

// A drawing made while no screenshot was open (on the editor's start page) could not be kept as a
// record of its own; the message says why, the source is the failure itself.
class StartPageNotKeptExcept : public AppExcept {
public:
    explicit StartPageNotKeptExcept(const std::exception_ptr& cause)
        : AppExcept("StartPageNotKeptExcept", errorMessage(cause), cause)
    {
    }

    // Whether the failure is one.
    static bool isOne(const std::exception_ptr& error);
};

// What the application actions need from their window and from the layers above the domain (the
// UI kit's translations, theme and analytics events). The start-up fills it in; tests give their
// own. A missing entry does nothing (or gives the fallback its comment names).
struct AppEnvironment {
    // Asks the window for a frame and runs the callback once it has been drawn (on the next loop
    // turn while the window is hidden).
    std::function<void(std::function<void()>)> afterNextFrame;
    // The language of the translations.
    std::function<void(const std::optional<Locale>&)> setTranslationLocale;
    // The window colour of the current theme; white when none is given.
    std::function<Color()> windowColor;
    // The application's name in the current language; "Vandrel" when none is given.
    std::function<QString()> appName;
    // Sends the start-up analytics event.
    std::function<void()> trackAppOpen;
    // Warms the screen grab off the UI thread, so the first capture does not pay for it.
    std::function<void()> warmUpCapture;
    // A large piece of work is over (a capture, a record shown in place of another): the memory it
    // freed goes back to the system soon.
    std::function<void()> returnFreedMemory;
    // A capture begins: memory given back while idle that it will use is mapped back meanwhile.
    std::function<void()> takeBackFreedMemory;
    // Notes that a step of the start is done (for measuring the start; nothing when not given).
    std::function<void(const char* step)> markStartup;
    // Tells the user that the damaged database file was moved aside and a fresh one started.
    std::function<void(const DatabaseRecoveryNotice&)> showDatabaseRecovery;
    // Ends the process with the code.
    std::function<void(int)> exitProcess;
    // Stores the work the window holds open (the editor's drawing) now, and tells how that went:
    // success when it is stored or there is nothing to store; StartPageNotKeptExcept when what could
    // not be stored is a drawing that no record holds yet. The editor gives it while it is there.
    std::function<QCoro::Task<Result<Unit>>()> storeOpenWork;
    // Expires when the window's engine ends; work that resumes later stops there. Never expires
    // when not given.
    std::weak_ptr<const void> windowAlive;
    bool hasWindowAlive = false;

    // Throws an expected error once the window has ended.
    void ensureWindowOpen() const;
    // A large piece of work is over: its memory goes back soon, and the step is noted.
    void workEnded(const char* step) const;
    // A capture begins.
    void captureBegins() const;
};

} // namespace vandrel
