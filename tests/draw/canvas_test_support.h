/*
 * Drives canvas code without a window or real time: frames run when a test asks for them, timers
 * fire when the clock is advanced, and mouse events are built from a position and a buttons value.
 * MouseScript stamps each event with ManualClock's time and hands it straight to the handler, and
 * its wait moves that same clock, so timers and event times agree. RecordingMode keeps what
 * reaches a mode, for checks on order and content. Frames and clock are independent: advancing the
 * clock runs no frame, and running a frame moves no time.
 */
#pragma once

#include "draw/controller/draw_controller.h"
#include "draw/controller/draw_mode_base.h"
#include "draw/controller/gesture_clock.h"
#include "draw/models/draw_theme.h"
#include "platform/frame_scheduler.h"
#include "platform/microtask_queue.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vandrel::test {

// Frames drawn by hand, with the queued deliveries run before and after each.
class ManualFrames final : public IFrameScheduler {
public:
    void requestFrame() override { frames_.requestFrame(); }
    void scheduleAfterNextFrame(std::function<void()> callback) override
    {
        frames_.scheduleAfterNextFrame(std::move(callback));
    }

    // The first flush lets deliveries queued by the test ask for this frame; the second finishes
    // work queued during the frame before the caller checks anything.
    void runFrame()
    {
        flushMicrotasks();
        frames_.runFrame();
        flushMicrotasks();
    }
    // Frames until nothing waits any more (at most `limit`); answers how many ran.
    int runUntilIdle(int limit = 1000)
    {
        int frames = 0;
        flushMicrotasks();
        // The count is read again each round because a frame may schedule the next one. A chain
        // that never stops ends at the limit, so an answer equal to the limit can mean that work
        // still waits.
        while (frames_.pendingCount() > 0 && frames < limit) {
            runFrame();
            ++frames;
        }
        return frames;
    }
    std::size_t pendingCount() const { return frames_.pendingCount(); }

private:
    ManualFrameScheduler frames_;
};

// A canvas theme with the light interface's colours.
inline DrawTheme canvasTheme()
{
    DrawTheme theme;
    theme.backgroundColor = Color::fromArgb32(0xFFEEEEEE);
    theme.pageShadowFillColor = Color::white().withAlpha(0.4);
    theme.pageShadowOutlineColor = Color::fromArgb32(0xFF999999);
    theme.gridColor = Color::fromArgb32(0xFFCCCCCC);
    return theme;
}

// A clock moved by hand; timers fire as it passes them.
class ManualClock final : public IGestureClock {
public:
    std::int64_t nowMs() const override { return now; }
    TimerId startTimer(std::int64_t delayMs, std::function<void()> callback) override
    {
        const TimerId id = next++;
        // Stores an absolute due time: with now at 1000, a delay of 300 is due at 1300, so
        // advance(299) leaves it waiting and one more millisecond fires it.
        timers[id] = {now + delayMs, std::move(callback)};
        return id;
    }
    void cancelTimer(TimerId id) override { timers.erase(id); }
    void advance(std::int64_t ms)
    {
        // Time jumps the whole distance before any timer runs, so a callback reads the final time,
        // not its own due time, and a timer it starts counts from there.
        now += ms;
        for (bool fired = true; fired;) {
            fired = false;
            // Among the timers that are due, the lowest id fires first, whatever their due times.
            for (auto it = timers.begin(); it != timers.end(); ++it) {
                if (it->second.first <= now) {
                    // The callback is moved out and its entry erased before the call, so it may
                    // start or cancel timers freely. The scan then begins again, because such
                    // changes can invalidate the iterator; a timer started with no delay fires
                    // within the same advance.
                    auto callback = std::move(it->second.second);
                    timers.erase(it);
                    callback();
                    fired = true;
                    break;
                }
            }
        }
    }

    // Assigning this directly moves the time but fires nothing; timers run only through advance.
    std::int64_t now = 1000;
    TimerId next = 1;
    std::map<TimerId, std::pair<std::int64_t, std::function<void()>>> timers;
};

// A mode that writes down every event it receives (and then routes it as every mode does).
class RecordingMode final : public DrawModeBase {
public:
    explicit RecordingMode(DrawController& controller, std::shared_ptr<ICursorPainter> cursor = nullptr)
        : DrawModeBase(controller), cursor_(std::move(cursor))
    {
    }

    bool onHover(const DrawPointerHoverEvent& e) override
    {
        log.push_back("hover");
        hovers.push_back(e);
        return DrawModeBase::onHover(e);
    }
    bool onPointerDown(const DrawPointerDownEvent& e) override
    {
        // The button's value becomes part of the text, so a value of 1 is logged as "down 1".
        // Answers false without calling DrawModeBase, as onPointerTap does.
        log.push_back("down " + std::to_string(e.button.value()));
        downs.push_back(e);
        return false;
    }
    bool onPointerTap(const DrawPointerTapEvent& e) override
    {
        log.push_back("tap " + std::to_string(e.button.value()));
        taps.push_back(e);
        return false;
    }
    bool onScroll(const DrawPointerScrollEvent& e) override
    {
        log.push_back("scroll");
        return DrawModeBase::onScroll(e);
    }
    bool onPanZoomStart(const DrawPointerPanZoomStartEvent& e) override
    {
        log.push_back("start " + std::to_string(e.button.value()));
        starts.push_back(e);
        return DrawModeBase::onPanZoomStart(e);
    }
    bool onPanZoomMove(const DrawPointerPanZoomMoveEvent& e) override
    {
        log.push_back("move " + std::to_string(e.button.value()));
        moves.push_back(e);
        return DrawModeBase::onPanZoomMove(e);
    }
    bool onPanZoomEnd(const DrawPointerPanZoomStartEndEvent& e) override
    {
        log.push_back("end " + std::to_string(e.button.value()));
        ends.push_back(e);
        return DrawModeBase::onPanZoomEnd(e);
    }
    std::shared_ptr<ICursorPainter> defaultCursor() override { return cursor_; }
    void dispose() override { ++disposed; }

    // One list across all kinds of event, which keeps their relative order; the vectors below hold
    // the full events by kind. Scrolls appear here only.
    std::vector<std::string> log;
    std::vector<DrawPointerHoverEvent> hovers;
    std::vector<DrawPointerDownEvent> downs;
    std::vector<DrawPointerTapEvent> taps;
    std::vector<DrawPointerPanZoomStartEvent> starts;
    std::vector<DrawPointerPanZoomMoveEvent> moves;
    std::vector<DrawPointerPanZoomStartEndEvent> ends;
    int disposed = 0;

private:
    std::shared_ptr<ICursorPainter> cursor_;
};

// A cursor that paints nothing: enough to tell one from another.
class NamedCursor final : public ICursorPainter {
public:
    void paint(QPainter&, const QPointF&) override {}
    // A one by one rectangle whose top left corner is the pointer position, so the bounds are not
    // empty although nothing is painted.
    QRectF bounds(const QPointF& position) const override { return {position, QSizeF(1, 1)}; }
};

// One mouse pointer, its events stamped by the clock.
class MouseScript {
public:
    // Both are kept by reference and must outlive the script.
    MouseScript(EventHandler& handler, ManualClock& clock) : handler_(handler), clock_(clock) {}

    void press(QPointF at, int buttons) { send(RawPointerType::down, at, buttons); }
    void move(QPointF to, int buttons) { send(RawPointerType::move, to, buttons); }
    // Sends no buttons, so a release stands for the last button going up.
    void release(QPointF at) { send(RawPointerType::up, at, 0); }
    void wait(std::int64_t ms) { clock_.advance(ms); }

private:
    void send(RawPointerType type, QPointF at, int buttons)
    {
        RawPointerEvent event;
        event.type = type;
        event.position = at;
        event.buttons = buttons;
        event.timeStamp = clock_.nowMs();
        handler_.onPointerEvent(event);
    }

    EventHandler& handler_;
    ManualClock& clock_;
};

} // namespace vandrel::test
