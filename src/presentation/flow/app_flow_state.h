#pragma once

#include "core/observable_value.h"
#include "core/result.h"
#include "presentation/flow/app_flow_interactor.h"

namespace vandrel {

// What the application flow watches, all owned by the window's repositories.
class AppFlowState : public SviperState {
public:
    explicit AppFlowState(IAppFlowInteractor& interactor)
        : localeObs(interactor.localeObs()), cursorShowObs(interactor.cursorShowObs()),
          hotKeysObs(interactor.hotKeysObs()), hotKeyStream(interactor.hotKeyStream()),
          windowEventStream(interactor.windowEventStream())
    {
    }

    Observable<std::optional<Locale>>& localeObs;
    // False while the application wants the mouse cursor hidden.
    Observable<bool>& cursorShowObs;
    ObservableList<AppHotKeyItem>& hotKeysObs;
    // One event per press of a registered global hot key.
    ObservableValue<AppHotKeyOperation>& hotKeyStream;
    // What other windows send this one, and notices of windows it made that have gone.
    SingleListenerStream<WindowEvent>& windowEventStream;
    // One event per capture cycle that begins, before the window leaves the screen.
    ObservableValue<Unit> captureBegins;
};

} // namespace vandrel
