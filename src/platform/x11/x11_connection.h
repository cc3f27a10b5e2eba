#pragma once

#include "platform/x11/x11_error.h"

#include <QByteArray>
#include <QObject>

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace vandrel {

// One connection to an X server: Qt's own when the application runs on xcb, or one of our own
// (tests, benchmarks, or a Qt platform other than xcb). Events reach the handlers on the thread
// that made the connection: through Qt's native event filter for Qt's connection, through a socket
// notifier for ours.
class X11Connection : public QObject {
    Q_OBJECT
public:
    // Answers true when the event is ours and nobody else should see it.
    using EventHandler = std::function<bool(const xcb_generic_event_t*)>;

    ~X11Connection() override;

    // Qt's connection, or none when the application does not run on xcb.
    static std::shared_ptr<X11Connection> fromApplication();
    // A connection of our own to the given display (empty: $DISPLAY). Throws X11Error.
    static std::shared_ptr<X11Connection> open(const QByteArray& display = {});

    xcb_connection_t* connection() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }

    int addEventHandler(EventHandler handler);
    void removeEventHandler(int id);

    // A round trip: every request sent before has been handled by the server. Events that arrived
    // meanwhile are handed to the handlers on the next loop turn.
    void sync();
    // Throws X11Error when the connection has broken down.
    void checkAlive() const;
    // Whether requests may still be sent: Qt's connection goes away with the application object,
    // and clean-up code that runs late must not touch it then.
    bool isUsable() const;

    // Hands one event to the handlers; answers whether one took it.
    bool dispatch(const xcb_generic_event_t* event);

private:
    X11Connection(xcb_connection_t* connection, int screenNumber, bool owned);
    void readEvents();
    void scheduleQueuedEvents();

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    bool owned_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<class X11NativeEventFilter> filter_;
    std::map<int, EventHandler> handlers_;
    int nextHandlerId_ = 1;
    bool drainScheduled_ = false;
};

// The message of an X protocol error, e.g. "BadAccess (10) for request 33".
std::string describeXError(const xcb_generic_error_t& error);

} // namespace vandrel
