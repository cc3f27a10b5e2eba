/*
 * Wraps an xcb connection and passes its events to registered handlers. A borrowed connection is
 * fed by Qt's native event filter, while an owned one is read here whenever its socket becomes
 * readable. Both paths end in the same dispatch, which stops at the first handler that takes the
 * event. Waiting for a reply can move events into xcb's queue without the socket staying readable,
 * so a round trip on an owned connection also schedules a drain of that queue.
 */
#include "platform/x11/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

namespace vandrel {

class X11NativeEventFilter : public QAbstractNativeEventFilter {
public:
    explicit X11NativeEventFilter(X11Connection* owner) : owner_(owner) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        // Qt names the message format here; the cast below holds only for xcb events.
        if (eventType != "xcb_generic_event_t")
            return false;
        return owner_->dispatch(static_cast<const xcb_generic_event_t*>(message));
    }

private:
    X11Connection* owner_;
};

namespace {

// Walks the server's screens to the one with the given number, and gives null when there are
// fewer.
xcb_screen_t* screenOf(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem; xcb_screen_next(&it), ++i) {
        if (i == number)
            return it.data;
    }
    return nullptr;
}

const char* errorName(uint8_t code)
{
    static const char* const names[] = {"Success", "BadRequest", "BadValue", "BadWindow", "BadPixmap", "BadAtom",
                                        "BadCursor", "BadFont", "BadMatch", "BadDrawable", "BadAccess", "BadAlloc",
                                        "BadColor", "BadGC", "BadIDChoice", "BadName", "BadLength",
                                        "BadImplementation"};
    return code < std::size(names) ? names[code] : "X error";
}

} // namespace

std::string describeXError(const xcb_generic_error_t& error)
{
    return std::string(errorName(error.error_code)) + " (" + std::to_string(error.error_code) + ") for request " +
           std::to_string(error.major_code);
}

X11Connection::X11Connection(xcb_connection_t* connection, int screenNumber, bool owned)
    : connection_(connection), owned_(owned)
{
    screen_ = screenOf(connection_, screenNumber);
    // A screen number the server does not have falls back to the first screen.
    if (!screen_)
        screen_ = screenOf(connection_, 0);
    if (owned_) {
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    } else {
        filter_ = std::make_unique<X11NativeEventFilter>(this);
        QCoreApplication::instance()->installNativeEventFilter(filter_.get());
    }
}

X11Connection::~X11Connection()
{
    // The application object may already have gone, and then there is nothing to remove the filter
    // from.
    if (filter_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
    // The notifier goes before the disconnect, which closes the descriptor it watches.
    notifier_.reset();
    if (owned_)
        xcb_disconnect(connection_);
}

std::shared_ptr<X11Connection> X11Connection::fromApplication()
{
    auto* app = qGuiApp;
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    // The screen number is taken from $DISPLAY: ":0.1" gives screen 1, and a name that cannot be
    // parsed gives 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    return std::shared_ptr<X11Connection>(new X11Connection(x11->connection(), screen, false));
}

std::shared_ptr<X11Connection> X11Connection::open(const QByteArray& display)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    // xcb_connect hands back an object even when it fails, and that object must still be released
    // with xcb_disconnect.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        throw X11Error("Cannot connect to the X server " + display.toStdString());
    }
    return std::shared_ptr<X11Connection>(new X11Connection(connection, screen, true));
}

int X11Connection::addEventHandler(EventHandler handler)
{
    const int id = nextHandlerId_++;
    handlers_.emplace(id, std::move(handler));
    return id;
}

void X11Connection::removeEventHandler(int id)
{
    handlers_.erase(id);
}

// Handlers run in ascending id order, so the one added first is asked first. One added during the
// dispatch waits for the next event, because the ids are collected beforehand.
bool X11Connection::dispatch(const xcb_generic_event_t* event)
{
    // A handler may remove itself or others while it runs.
    std::vector<int> ids;
    ids.reserve(handlers_.size());
    for (const auto& entry : handlers_)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto it = handlers_.find(id);
        if (it == handlers_.end())
            continue;
        // A copy keeps the callable alive if the handler erases its own map entry while running.
        EventHandler handler = it->second;
        if (handler(event))
            return true;
    }
    return false;
}

void X11Connection::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        dispatch(event);
        // The event is freed once the handlers return, so a handler must copy what it wants to
        // keep.
        std::free(event);
    }
}

void X11Connection::scheduleQueuedEvents()
{
    // Replies read by xcb may have pulled events into its queue without waking the notifier.
    if (!owned_ || drainScheduled_)
        return;
    drainScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before draining, so a handler that calls sync() can schedule another turn.
        drainScheduled_ = false;
        // Takes only events already in xcb's queue; reading the socket is left to the notifier.
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
            dispatch(event);
            std::free(event);
        }
    });
}

void X11Connection::sync()
{
    // The server handles a client's requests in order, so the reply to this small query proves
    // that the earlier ones are done. The reply itself is not needed.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    scheduleQueuedEvents();
}

bool X11Connection::isUsable() const
{
    // For Qt's connection the application is asked first, since the stored pointer may be dangling
    // once the application object has gone.
    if (!owned_) {
        auto* app = qGuiApp;
        auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || x11->connection() != connection_)
            return false;
    }
    return xcb_connection_has_error(connection_) == 0;
}

void X11Connection::checkAlive() const
{
    if (xcb_connection_has_error(connection_))
        throw X11Error("The connection to the X server has broken down");
}

} // namespace vandrel
