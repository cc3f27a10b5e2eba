#pragma once

#include "platform/channel_hub.h"
#include "platform/engine.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace vandrel {

class MultiWindowRegistry;

// Registers the multi-window plug-in with an engine (under the name "WindowManagerPlusPlugin").
void windowManagerPlusPluginRegisterWithRegistrar(PluginRegistrar& registrar);

// The native side of the multi-window channels of one engine, and the keeper of that engine's window.
// It answers the engine's calls on "window_manager_plus_v2" (initialisation), the static channel
// (new windows) and the window's own channel (everything else; a call carrying "windowId" acts on
// that window), and turns the window's events into "onEvent" calls to the engine. Values on the
// wire are physical pixels; the window works in Qt's logical pixels.
class MultiWindowPlugin : public QObject, public Plugin {
public:
    MultiWindowPlugin(PluginRegistrar& registrar, MultiWindowRegistry& registry);
    ~MultiWindowPlugin() override;

    int windowId() const { return engine_.id(); }
    Engine& engine() const { return engine_; }
    // The top-level window the engine's view sits in.
    QWidget* window() const;
    bool isInitialized() const { return initialized_; }

    // Shown normally, raised and focused (a second start of the program asks for it).
    void activate();

    // Settled state, for whoever inspects the window (tests among them).
    bool preventClose() const { return preventClose_; }
    bool isResizable() const { return resizable_; }
    bool hasShadow() const { return hasShadow_; }
    bool skipTaskbar() const { return skipTaskbar_; }
    bool visibleOnAllWorkspaces() const { return visibleOnAllWorkspaces_; }
    bool titleBarHidden() const { return titleBarHidden_; }
    double opacity() const { return opacity_; }
    // A move or resize has happened whose "moved" or "resized" is not sent yet.
    bool isSettling() const { return movedTimer_.isActive() || resizedTimer_.isActive(); }

    // Quiet time after the last move or resize before "moved" or "resized" is sent.
    void setSettleDelay(int milliseconds);

private:
    void handleInitChannel(MethodCall call, ReplyCallback reply);
    void handleStaticChannel(MethodCall call, ReplyCallback reply);
    void handleWindowChannel(MethodCall call, ReplyCallback reply);
    void perform(const MethodCall& call, const ReplyCallback& reply);
    bool handleTopLevelEvent(QWidget* window, QEvent* event);

    void sendEvent(const char* eventName);
    void setVisibleByRequest(bool visible);
    void applyVisibility();
    // Raises the shown window with the dialogs it has open above it; with `activate`, the keyboard
    // goes to the dialog it waits on, or to the window when it waits on none.
    void bringForward(bool activate);
    // The window given the keyboard while a dialog it waits on is open (a click on it: the window
    // manager and Qt activate what is clicked) hands it to that dialog, where typing is answered.
    void handKeyboardToItsDialog();
    // The shown top-level widgets that belong to the window, directly or through one another.
    static std::vector<QWidget*> shownDialogsOf(QWidget* window);
    // An overlay that keeps the window manager out (the capture screen) takes the user's input
    // whatever modal window is open.
    static void answerOverModalWindows(QWidget& overlay);
    // A window just hidden gives up the memory it keeps for drawing until it shows again.
    static void releaseHidden(QWidget& window);
    void applyNativeStates();
    // Gives the window the least size it was asked for, as far as the work area of its monitor
    // holds it. A window that this makes larger grows within that area, moved back in as far as it
    // must.
    void holdLeastSize();
    void setStateFlag(Qt::WindowState state, bool on);
    void setWindowFlag(Qt::WindowType type, bool on);
    double devicePixelRatio() const;

    Engine& engine_;
    MultiWindowRegistry& registry_;
    bool initialized_ = false;
    bool preventClose_ = false;
    bool wantVisible_ = false;
    bool resizable_ = true;
    bool hasShadow_ = true;
    bool skipTaskbar_ = false;
    bool visibleOnAllWorkspaces_ = false;
    bool titleBarHidden_ = true;
    double opacity_ = 1.0;
    // The least size asked for, in the window's pixels; the window holds it where the screen does.
    QSize askedMinimum_{0, 0};
    // The scale of the screen the window manager last heard the least size for.
    double leastSizeScale_ = 1.0;
    QTimer movedTimer_;
    QTimer resizedTimer_;
};

} // namespace vandrel
