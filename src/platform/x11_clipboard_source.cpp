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

// A list of formats is a few dozen atoms; more than this many are not looked at.
constexpr qint64 kMaxTargetsBytes = qint64(4) << 10;

// One value asked of the owner.
struct Transfer {
    QByteArray bytes;
    ClipProblem problem = ClipProblem::none;
    QString error;
};

class X11ClipSource final : public IClipSource, public std::enable_shared_from_this<X11ClipSource> {
public:
    explicit X11ClipSource(const QByteArray& display)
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
            if (list.problem == ClipProblem::noAnswer) {
                offer.problem = ClipProblem::noAnswer;
                co_return offer;
            }
            // An owner that cannot list its formats offers none we read.
            takeOffer(list.bytes, offer);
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
    // first type that carries it.
    void takeOffer(const QByteArray& list, ClipOffer& offer)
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
    }

    // Asks the owner for the value of `target` and takes it, in parts when it comes so.
    QCoro::Task<Transfer> transfer(xcb_atom_t target, QString name, qint64 maxBytes)
    {
        Transfer got;
        // What came before this request answers none of it.
        takeEvents();
        events_.clear();
        xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        QCoro::Task<XEvent> answering = nextEvent(target);
        const XEvent answer = co_await answering;
        if (!answer) {
            got.problem = ClipProblem::noAnswer;
            got.error = QStringLiteral("no answer to the request for %1 within %2 ms").arg(name).arg(kClipAnswerMs);
            co_return got;
        }
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get())->property == XCB_ATOM_NONE) {
            got.problem = ClipProblem::noData;
            got.error = QStringLiteral("the owner gave no %1").arg(name);
            co_return got;
        }
        XReply<xcb_get_property_reply_t> value = takeProperty(maxBytes);
        if (value && value->type == incr_) {
            // Taking the announcement asked for the first part; each part is a new value of the
            // property, taken the same way, and an empty one ends the value.
            for (;;) {
                QCoro::Task<XEvent> waiting = nextEvent(XCB_ATOM_NONE);
                const XEvent part = co_await waiting;
                if (!part) {
                    got.problem = ClipProblem::noAnswer;
                    got.error = QStringLiteral("no part of %1 within %2 ms after %3 bytes")
                                    .arg(name)
                                    .arg(kClipAnswerMs)
                                    .arg(got.bytes.size());
                    co_return got;
                }
                const XReply<xcb_get_property_reply_t> chunk = takeProperty(maxBytes - got.bytes.size());
                if (!append(chunk.get(), name, maxBytes, got) || xcb_get_property_value_length(chunk.get()) == 0)
                    co_return got;
            }
        }
        append(value.get(), name, maxBytes, got);
        co_return got;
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
            return false;
        }
        const int length = xcb_get_property_value_length(value);
        if (value->bytes_after > 0 || got.bytes.size() + length > maxBytes) {
            got.problem = ClipProblem::tooLarge;
            got.error = QStringLiteral("%1 of more than %2 bytes").arg(name).arg(maxBytes);
            got.bytes.clear();
            return false;
        }
        got.bytes.append(static_cast<const char*>(xcb_get_property_value(value)), length);
        return true;
    }

    // The next answer to a request for `target`, or with none the next part of a value; none when
    // the owner lets kClipAnswerMs pass or the connection breaks.
    QCoro::Task<XEvent> nextEvent(xcb_atom_t target)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClipAnswerMs);
        for (;;) {
            takeEvents();
            while (!events_.empty()) {
                XEvent event = std::move(events_.front());
                events_.pop_front();
                if (target != XCB_ATOM_NONE ? isAnswer(*event, target) : isNewPart(*event))
                    co_return event;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (xcb_connection_has_error(connection_) || left.count() <= 0)
                co_return XEvent();
            wake_.start(left);
            co_await wake_;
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

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer wake_;
    std::deque<XEvent> events_;
    std::optional<ClipOffer> offer_;
    // For each format offered, the type it is read from.
    std::map<ClipFormat, std::pair<xcb_atom_t, QByteArray>> chosen_;
};

} // namespace

std::shared_ptr<IClipSource> openX11ClipSource(const QByteArray& display)
{
    return std::make_shared<X11ClipSource>(display);
}

} // namespace vandrel
