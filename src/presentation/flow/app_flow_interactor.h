#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable.h"
#include "core/observable_list.h"
#include "core/observable_value.h"
#include "core/result.h"
#include "data/event_stream.h"
#include "entities/app_hot_key_item.h"
#include "entities/color.h"
#include "entities/locale.h"
#include "entities/tray_menu_item.h"
#include "entities/win_options.h"
#include "entities/window_event.h"
#include "presentation/flow/capture_screen_output.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace vandrel {

class IAppConfiguration;

// What the application flow asks of the rest of the program: each call is one domain action or one
// repository member of the window.
class IAppFlowInteractor : public SviperInteractor {
public:
    virtual void setupTrayMenu(std::vector<TrayMenuItem> items) = 0;
    virtual void exitApp() = 0;
    // Stores the work the window holds open (the editor's drawing) and tells how that went; success
    // when there is nothing to store.
    virtual QCoro::Task<Result<Unit>> storeOpenWork() = 0;
    // Applies the options (if any), restores, shows and focuses the window.
    virtual QCoro::Task<void> showApp(std::optional<WinOptions> options) = 0;
    virtual void checkUpdates() = 0;
    virtual QCoro::Task<void> setWindowOptions(WinOptions options) = 0;
    virtual void checkScreenCapturePermission() = 0;
    // Runs the callback once the window has drawn its next frame (on the next loop turn while it is
    // hidden).
    virtual void afterNextFrame(std::function<void()> callback) = 0;
    // Opens a capture window; its id once it has started, none when none started.
    virtual QCoro::Task<std::optional<int>> createCaptureWindow() = 0;
    // Saves the regions as screenshots; a region the screenshot folder cannot take goes to the
    // fallback folder.
    virtual QCoro::Task<Result<Unit>> saveScreenshots(std::vector<CapturedImage> images, QString fallbackFolder) = 0;
    // A folder in the application's data that keeps regions the screenshot folder cannot take.
    virtual QCoro::Task<QString> keptFolder() = 0;
    virtual void addColors(std::vector<Color> colors) = 0;
    // A capture cycle begins: the memory the program gave back while idle, which a capture uses, is
    // mapped back while the capture window is made.
    virtual void captureBegins() {}
    // The capture cycle is over: the hot key starts the next one (noted in the start-up trace), and
    // the capture's memory goes back to the system.
    virtual void captureEnded() {}

    virtual Observable<std::optional<Locale>>& localeObs() = 0;
    virtual Observable<bool>& cursorShowObs() = 0;
    virtual ObservableList<AppHotKeyItem>& hotKeysObs() = 0;
    virtual ObservableValue<AppHotKeyOperation>& hotKeyStream() = 0;
    virtual SingleListenerStream<WindowEvent>& windowEventStream() = 0;
};

// The interactor over the window's configuration.
class AppFlowInteractor : public IAppFlowInteractor {
public:
    explicit AppFlowInteractor(IAppConfiguration& configuration);

    void setupTrayMenu(std::vector<TrayMenuItem> items) override;
    void exitApp() override;
    QCoro::Task<Result<Unit>> storeOpenWork() override;
    QCoro::Task<void> showApp(std::optional<WinOptions> options) override;
    void checkUpdates() override;
    QCoro::Task<void> setWindowOptions(WinOptions options) override;
    void checkScreenCapturePermission() override;
    void afterNextFrame(std::function<void()> callback) override;
    QCoro::Task<std::optional<int>> createCaptureWindow() override;
    QCoro::Task<Result<Unit>> saveScreenshots(std::vector<CapturedImage> images, QString fallbackFolder) override;
    QCoro::Task<QString> keptFolder() override;
    void addColors(std::vector<Color> colors) override;
    void captureBegins() override;
    void captureEnded() override;

    Observable<std::optional<Locale>>& localeObs() override;
    Observable<bool>& cursorShowObs() override;
    ObservableList<AppHotKeyItem>& hotKeysObs() override;
    ObservableValue<AppHotKeyOperation>& hotKeyStream() override;
    SingleListenerStream<WindowEvent>& windowEventStream() override;

private:
    IAppConfiguration& configuration_;
};

} // namespace vandrel
