/*
 * Replaces the surroundings of the capture screen for its tests: the grab, the window operations,
 * the sending of the result, the clock and the mouse. CaptureScreenHarness places a CaptureScreen
 * below the dark theme and shares the fake interactor and the manual clock with it, so a test sets
 * up the fake before start() and reads its counters and messages afterwards. Pointer and key()
 * deliver Qt events directly and then let queued work finish, so the effect can usually be checked
 * on the next line. The accessors for presenter, state and canvas go through the screen and are
 * valid only after start().
 */
#pragma once

#include "core/views/inherited_value.h"
#include "entities/image_extensions.h"
#include "entities/rect_int.h"
#include "presentation/common/app_theme.h"
#include "presentation/flow/capture_screen_output.h"
#include "presentation/screens/capture/capture_screen.h"
#include "presentation/screens/capture/capture_screen_interactor.h"
#include "support/test_support.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <memory>
#include <ostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel {

// Readable failure messages for the capture records.
inline void PrintTo(const CropItemBase& item, std::ostream* os)
{
    *os << item.id();
}
// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the
// namespace of the types they print.
inline void PrintTo(const CropItemPtr& item, std::ostream* os)
{
    *os << (item ? item->id() : std::string("null"));
}
inline void PrintTo(const RectInt& rect, std::ostream* os)
{
    *os << rect.toString();
}
inline void PrintTo(const PointInt& point, std::ostream* os)
{
    *os << point.toString();
}
inline void PrintTo(const Color& color, std::ostream* os)
{
    *os << color.toString();
}

} // namespace vandrel

namespace vandrel::test {

inline DisplayInfo display(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, bool primary)
{
    DisplayInfo d;
    d.name = primary ? QStringLiteral("PRIMARY") : QStringLiteral("OTHER");
    d.position = {x, y};
    d.size = {width, height};
    // The visible area equals the whole display, so no space is taken off for a taskbar or panel.
    d.visiblePosition = d.position;
    d.visibleSize = d.size;
    d.isPrimary = primary;
    return d;
}

// The capture screen's outside world: a screen grab that is there at once (or fails), the window
// operations and the messages sent, recorded.
class FakeCaptureInteractor : public ICaptureScreenInteractor {
public:
    // Matches the default image. A test that replaces displays or image has to keep the two
    // consistent, because screenshot pixels are counted from the left and top of all displays
    // together.
    std::vector<DisplayInfo> displays = {display(0, 0, 640, 400, true)};
    QImage image = patternImage(640, 400);
    bool grabFails = false;
    // The grab's image arrives when the test completes pendingGrab, as the real one does.
    bool grabLater = false;
    // Stays null until the screen asks for a grab while grabLater is set.
    std::shared_ptr<ResultCompleter<Screenshot>> pendingGrab;
    PointInt mouse{0, 0};

    int shows = 0;
    int hides = 0;
    int closes = 0;
    std::vector<std::string> sent;
    Observable<ColorFormatType> colorFormat{ColorFormatType::rgb255};
    Observable<bool> focus{false};

    ResultFuture<Screenshot> takeScreenshot() override
    {
        // Thrown from the call itself, before a future exists, so the screen meets an exception
        // and not a failed result. This check comes first and wins over grabLater.
        if (grabFails)
            throw std::runtime_error("no screen");
        if (grabLater) {
            pendingGrab = std::make_shared<ResultCompleter<Screenshot>>();
            // The future and pendingGrab share one completer, so completing it in the test
            // resolves what the screen is waiting for.
            return ResultFuture<Screenshot>(pendingGrab);
        }
        return ResultFuture<Screenshot>::completed(Result<Screenshot>::success(Screenshot(displays, image, image)));
    }
    PointInt getMousePosition() override { return mouse.copy(); }
    void showWindow() override { ++shows; }
    void hideWindow() override { ++hides; }
    void closeWindow() override { ++closes; }
    QCoro::Task<void> sendCaptureResult(std::string arguments) override
    {
        // Nothing is awaited and QCoro tasks start at once, so the message is recorded before the
        // call returns.
        sent.push_back(std::move(arguments));
        co_return;
    }
    Observable<ColorFormatType>& colorFormatObs() override { return colorFormat; }
    Observable<bool>& focusObs() override { return focus; }

    // The one message sent, read back.
    CaptureScreenOutput message() const
    {
        // Fails both when nothing was sent and when a result was sent twice, and guarantees that
        // front() exists.
        if (sent.size() != 1)
            throw std::logic_error(std::to_string(sent.size()) + " messages were sent");
        return CaptureScreenOutput::fromJsonString(sent.front());
    }
};

// The capture screen in a window of its own, with the dark theme above it and a clock the test
// moves.
struct CaptureScreenHarness {
    std::shared_ptr<FakeCaptureInteractor> interactor = std::make_shared<FakeCaptureInteractor>();
    std::shared_ptr<ManualCaptureClock> clock = std::make_shared<ManualCaptureClock>();
    std::unique_ptr<InheritedValue<const AppTheme>> root;
    CaptureScreen* screen = nullptr;

    void start()
    {
        auto page = std::make_unique<CaptureScreen>(interactor, clock);
        // Kept as a raw pointer because ownership of the page moves into root on the next line.
        screen = page.get();
        root = std::make_unique<InheritedValue<const AppTheme>>(AppTheme::dark(), std::move(page));
        // Gives the window the size of the image, so that canvas positions and screenshot pixels
        // are the same numbers in the tests.
        root->resize(interactor->image.size());
        root->show();
        screen->attach();
        root->activateWindow();
        // The result is ignored: where the window is never activated, start() still continues and
        // key() falls back to the focus node.
        waitFor([this] { return root->isActiveWindow(); });
        settle();
    }

    // A key press and release at the screen's focus node.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        // Uses the widget that holds the focus, as a real key press would, and the screen's focus
        // node when no widget has it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : screen->captureView()->focusNode();
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
        settle();
    }

    CaptureScreenPresenter& presenter() const { return *screen->presenter(); }
    CaptureScreenState& state() const { return *presenter().state; }
    CaptureCanvas& canvas() const { return *screen->captureView()->canvas(); }

    // Lets every animation run to its end.
    void finishAnimations()
    {
        // The clock moves only when told to, so it has to be advanced before tick() for the canvas
        // to see the later time.
        clock->advance(1000);
        canvas().tick();
        settle();
    }
};

} // namespace vandrel::test

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace vandrel::test {

// Synthetic pointer input at logical positions of the canvas (one logical pixel is one screenshot
// pixel offscreen).
struct Pointer {
    QWidget* target;
    // Stays in force for every following event until the test resets it, as does held.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    Qt::MouseButtons held = Qt::NoButton;

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button)
    {
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, modifiers);
        QCoreApplication::sendEvent(target, &event);
        settle();
    }
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Updated before sending, since Qt's button state for a press already includes the button
        // being pressed.
        held |= button;
        send(QEvent::MouseButtonPress, at, button);
    }
    // Qt expects NoButton as the cause of a move; the buttons still down travel in held, which
    // makes the move a drag.
    void move(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton); }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Removed before sending, since Qt's button state for a release no longer includes the
        // released button.
        held &= ~Qt::MouseButtons(button);
        send(QEvent::MouseButtonRelease, at, button);
    }
    // Always sends a move, even when both points are equal, which is how it differs from click().
    void drag(QPointF from, QPointF to)
    {
        press(from);
        move(to);
        release(to);
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        press(at, button);
        release(at, button);
    }
    // One wheel notch; down is toward the user.
    void wheel(bool down, bool horizontal = false)
    {
        // Qt counts wheel angles in eighths of a degree, so 120 is the usual notch of 15 degrees;
        // negative values turn toward the user.
        const QPoint delta = horizontal ? QPoint(down ? -120 : 120, 0) : QPoint(0, down ? -120 : 120);
        // The pixel delta is left empty, as with an ordinary mouse wheel, so the receiver has to
        // work from the angle.
        QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), delta, held, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
        settle();
    }
};

} // namespace vandrel::test
