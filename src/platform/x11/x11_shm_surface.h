#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <qwindowdefs.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace vandrel {

struct ShmSegment;
class X11Connection;

// A window's back buffer in memory the X server shares: painted here, then put on the window by the
// server without going through the socket, and without Qt's backing store, which a window makes anew
// each time it is shown. A screen-sized buffer made anew costs its page faults on both sides (about
// 100 ms at 3840 x 2160); so when a surface goes, its segment waits for the next window of the same
// size for two minutes, and is freed after that. Once the program has gone idle (FreedMemory) its
// pages are the server's alone: an idle program does not carry it in its resident memory; as a
// capture begins (FreedMemory::takeBack) they are mapped back off the UI thread. For the
// UI thread only.
class X11ShmSurface {
public:
    // Whether surfaces can be made: the application runs on xcb and the server offers MIT-SHM.
    static bool available();
    // A surface for the application's window (whose pixel size is `pixels`); none when the server
    // cannot reach our memory.
    static std::unique_ptr<X11ShmSurface> create(WId window, QSize pixels);
    // The same on a connection of its own.
    static std::unique_ptr<X11ShmSurface> create(const std::shared_ptr<X11Connection>& connection, WId window,
                                                 QSize pixels);

    ~X11ShmSurface();
    X11ShmSurface(const X11ShmSurface&) = delete;
    X11ShmSurface& operator=(const X11ShmSurface&) = delete;

    // The buffer to paint into, once the server has read what was last put from it.
    QImage& image();
    // Puts the parts of the buffer inside `region` on the window.
    void present(const QRegion& region);

private:
    X11ShmSurface(std::shared_ptr<X11Connection> connection, std::unique_ptr<ShmSegment> segment, WId window,
                  QSize pixels, std::uint8_t depth);
    void waitForServer();

    std::shared_ptr<X11Connection> connection_;
    std::unique_ptr<ShmSegment> segment_;
    std::uint32_t window_;
    std::uint32_t gc_ = 0;
    std::uint8_t depth_;
    QImage image_;
    // The round trip sent after the last put: its reply means the server has read the buffer.
    std::optional<unsigned> pending_;
};

} // namespace vandrel
