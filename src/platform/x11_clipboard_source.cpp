#include "platform/x11_clipboard_source.h"

#include "platform/x11_reply.h"

#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vandrel {

namespace {

using XEvent = XReply<xcb_generic_event_t>;
using Clock = std::chrono::steady_clock;

// The X types each format is read from, the first offered one taken.
std::vector<QByteArray> typesOf(ClipFormat format)
{
    switch (format) {
    case ClipFormat::png:
        return {"image/png"};
    case ClipFormat::jpeg:
        return {"image/jpeg"};
    case ClipFormat::plainText:
        return {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"};
    case ClipFormat::fileUri:
        return {"text/uri-list"};
    case ClipFormat::html:
        return {"text/html"};
    }
    return {};
}

constexpr ClipFormat kReadFormats[] = {ClipFormat::png, ClipFormat::jpeg, ClipFormat::plainText, ClipFormat::fileUri,
                                       ClipFormat::html};

// A list of formats is a few dozen atoms; a longer one is not read.
constexpr qint64 kMaxTargetsBytes = qint64(4) << 10;

// The longest the thread goes without running its events while the parts of a value come one
// after another without a pause: a frame at 60 Hz.
constexpr auto kLongestSlice = std::chrono::milliseconds(16);

// One value asked of the owner.
struct Transfer {
    QByteArray bytes;
    // The size of the value's items in bits (8, 16 or 32).
    int format = 0;
    ClipProblem problem = ClipProblem::none;
    QString error;
};

class X11ClipSource final : public IClipSource, public std::enable_shared_from_this<X11ClipSource> {
public:
    X11ClipSource(const QByteArray& display, ClipWaits waits) : waits_(waits)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
        if (xcb_connection_has_error(connection_))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return;
        // The window the owner writes the values on; it tells of each new value (the parts of a
        // large one).
        window_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        const std::vector<xcb_atom_t> atoms = internAtoms({"CLIPBOARD", "TARGETS", "INCR", "VANDREL_CLIPBOARD"});
        clipboard_ = atoms[0];
        targets_ = atoms[1];
        incr_ = atoms[2];
        property_ = atoms[3];
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
        // The wait for an answer is a timer that the arriving events end early: a coroutine cannot
        // wait on the notifier's own signal, whose private tag argument it would have to take.
        wake_.setSingleShot(true);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
            takeEvents();
            if (wake_.isActive())
                wake_.start(0);
        });
    }

    ~X11ClipSource() override
    {
        // The last answer may end the paste inside the notifier's own signal: it goes once that
        // has returned, and tells of nothing more.
        if (notifier_) {
            notifier_->setEnabled(false);
            QObject::disconnect(notifier_.get(), nullptr, nullptr, nullptr);
            notifier_.release()->deleteLater();
        }
        xcb_disconnect(connection_);
    }

    X11ClipSource(const X11ClipSource&) = delete;
    X11ClipSource& operator=(const X11ClipSource&) = delete;

    QCoro::Task<ClipOffer> formats() override
    {
        // The source lives until the answer is taken, whoever still holds it.
        const std::shared_ptr<X11ClipSource> self = shared_from_this();
        if (offer_) {
            ClipOffer known = *offer_;
            co_return known;
        }
        ClipOffer offer;
        if (!usable()) {
            offer.problem = ClipProblem::noAnswer;
            co_return offer;
        }
        const XReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
        if (owner && owner->owner != XCB_WINDOW_NONE) {
            QCoro::Task<Transfer> asking = transfer(targets_, QStringLiteral("TARGETS"), kMaxTargetsBytes);
            const Transfer list = co_await asking;
            if (list.problem == ClipProblem::noAnswer || list.problem == ClipProblem::tooSlow) {
                offer.problem = list.problem;
                co_return offer;
            }
            // A list refused, too long or of anything but atoms tells nothing of what is offered;
            // a list of atoms none of which has a name neither.
            if (list.problem != ClipProblem::none || list.format != 32 || !takeOffer(list.bytes, offer)) {
                offer = ClipOffer();
                offer.problem = ClipProblem::badList;
            }
        }
        offer_ = offer;
        co_return offer;
    }

    QCoro::Task<ClipRead> read(ClipFormat format, qint64 maxBytes) override
    {
        const std::shared_ptr<X11ClipSource> self = shared_from_this();
        if (!offer_) {
            QCoro::Task<ClipOffer> asking = formats();
            co_await asking;
        }
        const auto chosen = chosen_.find(format);
        if (chosen == chosen_.end())
            co_return ClipRead::failed(mimeTypeOf(format) + QStringLiteral(" is not offered"), ClipProblem::notOffered);
        const QByteArray type = chosen->second.second;
        QCoro::Task<Transfer> reading = transfer(chosen->second.first, QString::fromLatin1(type), maxBytes);
        Transfer value = co_await reading;
        if (value.problem != ClipProblem::none)
            co_return ClipRead::failed(value.error, value.problem);
        // The old type of text, in Latin-1.
        if (type == "STRING")
            value.bytes = QString::fromLatin1(value.bytes).toUtf8();
        co_return ClipRead::of(std::move(value.bytes));
    }

private:
    bool usable() const { return window_ != XCB_WINDOW_NONE && !xcb_connection_has_error(connection_); }

    std::vector<xcb_atom_t> internAtoms(std::initializer_list<const char*> names) const
    {
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const char* name : names)
            cookies.push_back(xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name));
        std::vector<xcb_atom_t> atoms;
        for (const xcb_intern_atom_cookie_t& cookie : cookies) {
            const XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
            atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
        }
        return atoms;
    }

    // The formats of the owner's list of atoms: every type named, and for each format we read the
    // first type that carries it. False when the list names atoms and none of them has a name.
    bool takeOffer(const QByteArray& list, ClipOffer& offer)
    {
        const auto* atoms = reinterpret_cast<const xcb_atom_t*>(list.constData());
        const qsizetype count = list.size() / qsizetype(sizeof(xcb_atom_t));
        std::vector<xcb_get_atom_name_cookie_t> cookies;
        for (qsizetype i = 0; i < count; ++i)
            cookies.push_back(xcb_get_atom_name(connection_, atoms[i]));
        std::map<QByteArray, xcb_atom_t> named;
        for (qsizetype i = 0; i < count; ++i) {
            const XReply<xcb_get_atom_name_reply_t> reply(
                xcb_get_atom_name_reply(connection_, cookies[static_cast<std::size_t>(i)], nullptr));
            if (!reply)
                continue;
            const QByteArray name(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
            offer.types.push_back(QString::fromLatin1(name));
            named.emplace(name, atoms[i]);
        }
        for (ClipFormat format : kReadFormats)
            for (const QByteArray& type : typesOf(format))
                if (const auto found = named.find(type); found != named.end()) {
                    chosen_.emplace(format, std::make_pair(found->second, type));
                    offer.formats.push_back(format);
                    break;
                }
        return count == 0 || !offer.types.isEmpty();
    }

    // Asks the owner for the value of `target` and takes it, in parts when it comes so, within
    // waits_.valueMs as a whole.
    QCoro::Task<Transfer> transfer(xcb_atom_t target, QString name, qint64 maxBytes)
    {
        Transfer got;
        // Asked from the thread's events.
        ranEvents_ = Clock::now();
        const Clock::time_point whole = ranEvents_ + std::chrono::milliseconds(waits_.valueMs);
        // What came before this request answers none of it.
        takeEvents();
        events_.clear();
        xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        QCoro::Task<XEvent> answering = nextEvent(target, whole);
        const XEvent answer = co_await answering;
        if (!answer) {
            gaveUp(name, whole, got);
            co_return got;
        }
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get())->property == XCB_ATOM_NONE) {
            got.problem = ClipProblem::noData;
            got.error = QStringLiteral("the owner gave no %1").arg(name);
            co_return got;
        }
        XReply<xcb_get_property_reply_t> value = takeProperty(maxBytes);
        if (value && value->type == incr_) {
            // The announcement holds the least size of the value: a larger one than the read takes
            // is refused before a part comes, a smaller one makes room for the value at once.
            const qint64 least = xcb_get_property_value_length(value.get()) == 4
                                     ? *static_cast<const uint32_t*>(xcb_get_property_value(value.get()))
                                     : 0;
            if (least > maxBytes) {
                tooLarge(name, maxBytes, got);
                co_return got;
            }
            got.bytes.reserve(least);
            // Taking the announcement asked for the first part; each part is a new value of the
            // property, taken the same way, and an empty one ends the value.
            for (;;) {
                QCoro::Task<XEvent> waiting = nextEvent(XCB_ATOM_NONE, whole);
                const XEvent part = co_await waiting;
                if (!part) {
                    gaveUp(name, whole, got);
                    co_return got;
                }
                const XReply<xcb_get_property_reply_t> chunk = takeProperty(maxBytes - got.bytes.size());
                if (!append(chunk.get(), name, maxBytes, got))
                    co_return got;
                if (xcb_get_property_value_length(chunk.get()) == 0) {
                    // Room made ahead that the value did not take goes back.
                    got.bytes.squeeze();
                    co_return got;
                }
            }
        }
        append(value.get(), name, maxBytes, got);
        co_return got;
    }

    // Why the owner's answer or the next part did not come: it took longer than an answer may, or
    // the value as a whole did.
    void gaveUp(const QString& name, Clock::time_point whole, Transfer& got) const
    {
        if (Clock::now() >= whole) {
            got.problem = ClipProblem::tooSlow;
            got.error = QStringLiteral("%1 did not come whole within %2 ms: %3 bytes came")
                            .arg(name)
                            .arg(waits_.valueMs)
                            .arg(got.bytes.size());
        } else {
            got.problem = ClipProblem::noAnswer;
            got.error = got.bytes.isEmpty() ? QStringLiteral("no answer to the request for %1 within %2 ms")
                                                  .arg(name)
                                                  .arg(waits_.answerMs)
                                            : QStringLiteral("no part of %1 within %2 ms after %3 bytes")
                                                  .arg(name)
                                                  .arg(waits_.answerMs)
                                                  .arg(got.bytes.size());
        }
        got.bytes = QByteArray();
    }

    static void tooLarge(const QString& name, qint64 maxBytes, Transfer& got)
    {
        got.problem = ClipProblem::tooLarge;
        got.error = QStringLiteral("%1 of more than %2 bytes").arg(name).arg(maxBytes);
        got.bytes = QByteArray();
    }

    // Reads and deletes the property the owner wrote, up to one unit more than `maxBytes`.
    XReply<xcb_get_property_reply_t> takeProperty(qint64 maxBytes) const
    {
        const qint64 units = std::min<qint64>(std::max<qint64>(maxBytes, 0) / 4 + 1, UINT32_MAX);
        return XReply<xcb_get_property_reply_t>(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, static_cast<uint32_t>(units)),
            nullptr));
    }

    // Adds the property's value to what came; false when it failed instead.
    static bool append(const xcb_get_property_reply_t* value, const QString& name, qint64 maxBytes, Transfer& got)
    {
        if (!value) {
            got.problem = ClipProblem::noData;
            got.error = QStringLiteral("the value of %1 is gone").arg(name);
            got.bytes = QByteArray();
            return false;
        }
        const int length = xcb_get_property_value_length(value);
        if (value->bytes_after > 0 || got.bytes.size() + length > maxBytes) {
            tooLarge(name, maxBytes, got);
            return false;
        }
        // Room is made ahead, doubling up to the limit: growing by reserve moves the block without
        // copying it, where append's own growth would copy it into a new one and hold the value
        // twice over for a moment.
        const qsizetype needed = got.bytes.size() + length;
        if (needed > got.bytes.capacity())
            got.bytes.reserve(std::min<qint64>(std::max<qint64>(needed, got.bytes.capacity() * 2), maxBytes));
        got.bytes.append(static_cast<const char*>(xcb_get_property_value(value)), length);
        if (length > 0 || got.format == 0)
            got.format = value->format;
        return true;
    }

    // The next answer to a request for `target`, or with none the next part of a value; none when
    // the owner lets waits_.answerMs pass, the value's time runs out at `whole` or the connection
    // breaks. Whatever came already, the thread's events run at least every kLongestSlice.
    QCoro::Task<XEvent> nextEvent(xcb_atom_t target, Clock::time_point whole)
    {
        const Clock::time_point deadline = std::min(Clock::now() + std::chrono::milliseconds(waits_.answerMs), whole);
        if (Clock::now() - ranEvents_ >= kLongestSlice) {
            wake_.start(0);
            co_await wake_;
            ranEvents_ = Clock::now();
        }
        for (;;) {
            takeEvents();
            while (!events_.empty()) {
                XEvent event = std::move(events_.front());
                events_.pop_front();
                if (target != XCB_ATOM_NONE ? isAnswer(*event, target) : isNewPart(*event))
                    co_return event;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (xcb_connection_has_error(connection_) || left.count() <= 0)
                co_return XEvent();
            wake_.start(left);
            co_await wake_;
            ranEvents_ = Clock::now();
        }
    }

    bool isAnswer(const xcb_generic_event_t& event, xcb_atom_t target) const
    {
        if ((event.response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        return notify.requestor == window_ && notify.selection == clipboard_ && notify.target == target;
    }

    bool isNewPart(const xcb_generic_event_t& event) const
    {
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        return notify.window == window_ && notify.atom == property_ && notify.state == XCB_PROPERTY_NEW_VALUE;
    }

    // Everything the server has sent, also what came in while a reply was read.
    void takeEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            events_.emplace_back(event);
    }

    const ClipWaits waits_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer wake_;
    // When the thread last ran its events during a read.
    Clock::time_point ranEvents_;
    std::deque<XEvent> events_;
    std::optional<ClipOffer> offer_;
    // For each format offered, the type it is read from.
    std::map<ClipFormat, std::pair<xcb_atom_t, QByteArray>> chosen_;
};

} // namespace

std::shared_ptr<IClipSource> openX11ClipSource(const QByteArray& display, ClipWaits waits)
{
    return std::make_shared<X11ClipSource>(display, waits);
}

} // namespace vandrel
