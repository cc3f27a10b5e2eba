#pragma once

#include "platform/x11/x11_connection.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <atomic>
#include <memory>

namespace vandrel {

// Copies a rectangle of the root window into an opaque QImage::Format_RGB32. With MIT-SHM the
// server writes straight into a shared segment that becomes the image's own memory; the segment
// returns to the grabber when the image is released and serves the next grab, which saves the page
// faults of a fresh 33 MB buffer (2-4 ms warm against 100+ ms for a new segment at 3840x2160).
// Once the program has gone idle (FreedMemory), the spare is paged in on the server's side only: an
// idle program does not carry a screenful in its resident memory; as a capture begins
// (FreedMemory::takeBack) it is mapped back on helper threads while the capture window is made.
// Without MIT-SHM (a remote server) the plain GetImage reply is wrapped instead.
class X11ScreenGrabber {
public:
    enum class Method { automatic, sharedMemory, getImage };

    explicit X11ScreenGrabber(std::shared_ptr<X11Connection> connection, Method method = Method::automatic);
    ~X11ScreenGrabber();
    X11ScreenGrabber(const X11ScreenGrabber&) = delete;
    X11ScreenGrabber& operator=(const X11ScreenGrabber&) = delete;

    // The size of the root window.
    QSize rootSize() const;
    // Grabs the part of the root window inside `area`; the rest of the image is black. Throws
    // X11Error.
    QImage grab(const QRect& area);

    bool usesSharedMemory() const;
    // Grabs the root once and lets the image go, so the next grab finds its segment made and paged
    // in on the server's side (the first grab of a 4K screen costs 100-600 ms, a warm one 2-5 ms). Safe on
    // another thread while grabs run (one that comes before the segment is ready makes its own).
    void warmUp();

private:
    struct Pool;
    struct Lease;
    QImage grabShared(const QRect& area);
    QImage grabPlain(const QRect& area);

    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<Pool> pool_;
    // Parks the spare once the program has gone idle, and maps it back as a capture begins.
    std::shared_ptr<void> keeper_;
    // How the root window's pixels lie in a ZPixmap image: fixed for the connection's life.
    QImage::Format format_ = QImage::Format_Invalid;
    int bytesPerPixel_ = 0;
    bool swapBytes_ = false; // the server's byte order is not ours
    // Read and cleared by grabs on any thread (the warm-up's worker included).
    std::atomic<bool> sharedMemory_ = false;
};

} // namespace vandrel
