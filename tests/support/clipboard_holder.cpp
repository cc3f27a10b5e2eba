// Another program that takes the clipboard and answers as a test scripts it, for the tests of pastes:
//   clipboard_holder silent
//       answers no request at all, as a stopped process or a hung browser does;
//   clipboard_holder targets TYPE...
//       answers the list of formats (TARGETS and TYPE...) and nothing else;
//   clipboard_holder targets-in-format BITS TYPE...
//       the same list written as items of BITS (8 or 16) bits, which a list of atoms is not;
//   clipboard_holder targets-padded COUNT TYPE...
//       the same list among COUNT atoms in all (the rest repeat TARGETS);
//   clipboard_holder targets-refused
//       refuses the request for its list of formats (answers it with no property);
//   clipboard_holder parts TYPE BYTES PART_BYTES INTERVAL_MS ANNOUNCED
//       offers TYPE, and gives its value of BYTES bytes (a PNG signature, then zeros) in parts of
//       PART_BYTES (the INCR protocol), announcing ANNOUNCED bytes, each part INTERVAL_MS after the
//       reader took the one before.
// It says "holding" once it owns the CLIPBOARD selection, "asked <target>" for each request that
// reaches it and "sent <bytes>" when a reader has taken the whole value or gone away before, and
// ends when another program takes the selection or its standard input closes.
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t* c, const std::string& name)
{
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    const Owned<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return "?";
    return std::string(xcb_get_atom_name_name(reply.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s silent | targets TYPE... | targets-in-format 8|16 TYPE... | targets-padded COUNT TYPE... |\n"
                 "       targets-refused | parts TYPE BYTES PART_BYTES INTERVAL_MS ANNOUNCED\n",
                 program);
    return 2;
}

void notify(xcb_connection_t* c, const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

// A value on its way in parts: where it goes and how much of it has gone.
struct Transfer {
    xcb_window_t requestor = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    std::uint64_t sent = 0;
    // When the next part goes; none while the reader has not taken the last one.
    std::optional<Clock::time_point> next;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool listing = mode == "targets" || mode == "targets-in-format" || mode == "targets-padded";
    if (mode != "silent" && mode != "targets-refused" && !listing && mode != "parts")
        return usage(argv[0]);
    if ((mode == "targets-in-format" || mode == "targets-padded") && argc < 3)
        return usage(argv[0]);
    if (mode == "parts" && argc != 7)
        return usage(argv[0]);
    const int bits = mode == "targets-in-format" ? std::atoi(argv[2]) : 32;
    if (bits != 8 && bits != 16 && bits != 32)
        return usage(argv[0]);
    const std::size_t padded = mode == "targets-padded" ? std::strtoull(argv[2], nullptr, 10) : 0;
    const int firstType = mode == "targets" || mode == "parts" ? 2 : 3;
    const std::uint64_t total = mode == "parts" ? std::strtoull(argv[3], nullptr, 10) : 0;
    const std::size_t partBytes = mode == "parts" ? std::max<std::size_t>(1, std::strtoull(argv[4], nullptr, 10)) : 0;
    const auto interval = std::chrono::milliseconds(mode == "parts" ? std::atoll(argv[5]) : 0);
    const auto announced = static_cast<std::uint32_t>(mode == "parts" ? std::strtoull(argv[6], nullptr, 10) : 0);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    const xcb_atom_t targets = atom(c, "TARGETS");
    const xcb_atom_t incr = atom(c, "INCR");
    std::vector<xcb_atom_t> offered{targets};
    const int lastType = mode == "parts" ? firstType + 1 : argc;
    for (int i = firstType; i < lastType; ++i)
        offered.push_back(atom(c, argv[i]));
    const xcb_atom_t valueType = mode == "parts" ? offered.back() : xcb_atom_t(XCB_ATOM_NONE);
    if (offered.size() < padded)
        offered.insert(offered.end(), padded - offered.size(), targets);
    std::vector<char> part(partBytes, 0);
    const char signature[] = "\x89PNG\r\n\x1a\n";

    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    const Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
    if (!owner || owner->owner != window) {
        std::fprintf(stderr, "the clipboard was not taken\n");
        return 1;
    }
    say("holding");

    std::optional<Transfer> transfer;
    const auto endTransfer = [&] {
        say("sent " + std::to_string(transfer->sent));
        transfer.reset();
    };
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {0, POLLIN, 0}};
    for (;;) {
        while (const Owned<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            switch (event->response_type & 0x7f) {
            case XCB_DESTROY_NOTIFY:
                // The reader went away while the value was on its way.
                if (transfer &&
                    reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == transfer->requestor)
                    endTransfer();
                break;
            case XCB_SELECTION_CLEAR:
                return 0;
            case XCB_PROPERTY_NOTIFY: {
                const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                // The reader took the part before: the next one goes after the interval.
                if (transfer && changed->window == transfer->requestor && changed->atom == transfer->property &&
                    changed->state == XCB_PROPERTY_DELETE)
                    transfer->next = Clock::now() + interval;
                break;
            }
            case XCB_SELECTION_REQUEST: {
                const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
                say("asked " + atomName(c, request.target));
                if (request.target == targets && (listing || mode == "parts")) {
                    const std::size_t bytes = offered.size() * sizeof(xcb_atom_t);
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                        bits == 32 ? XCB_ATOM_ATOM : XCB_ATOM_INTEGER, static_cast<uint8_t>(bits),
                                        static_cast<uint32_t>(bytes / static_cast<std::size_t>(bits / 8)), offered.data());
                    notify(c, request, request.property);
                } else if (request.target == targets && mode == "targets-refused") {
                    notify(c, request, XCB_ATOM_NONE);
                } else if (request.target == valueType && valueType != XCB_ATOM_NONE && !transfer) {
                    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &events);
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, incr, 32, 1,
                                        &announced);
                    notify(c, request, request.property);
                    transfer = Transfer{request.requestor, request.property, 0, std::nullopt};
                }
                // Anything else: hung, the requestor waits for an answer that never comes.
                xcb_flush(c);
                break;
            }
            default:
                break;
            }
        }
        if (transfer && transfer->next && *transfer->next <= Clock::now()) {
            // The next part, or none: an empty part ends the value.
            const std::uint64_t left = total - transfer->sent;
            const auto length = static_cast<uint32_t>(std::min<std::uint64_t>(left, part.size()));
            // The value's bytes from `sent` on: the signature's where it reaches, zeros after it.
            for (std::size_t i = 0; i < length && i + transfer->sent < sizeof signature - 1; ++i)
                part[i] = signature[i + transfer->sent];
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer->requestor, transfer->property, valueType, 8, length,
                                part.data());
            xcb_flush(c);
            if (transfer->sent < sizeof signature - 1)
                std::fill_n(part.begin(), std::min<std::size_t>(length, sizeof signature - 1), 0);
            transfer->sent += length;
            transfer->next.reset();
            if (length == 0)
                endTransfer();
        }
        if (xcb_connection_has_error(c))
            return 1;
        int timeout = -1;
        if (transfer && transfer->next)
            timeout = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(*transfer->next - Clock::now()).count() + 1));
        if (poll(fds, 2, timeout) < 0)
            return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            if (read(0, buffer, sizeof buffer) <= 0)
                return 0;
        }
    }
}
