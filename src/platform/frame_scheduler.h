#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// Named only: the interface above the scheduler serves code that knows no widgets.
class QWidget;

namespace vandrel {

// Frames of one window, as the application sees them.
class IFrameScheduler {
public:
    virtual ~IFrameScheduler() = default;
    // Asks for a new frame of the window's view even when nothing changed.
    virtual void requestFrame() = 0;
    // Runs the callback once, after the window's next frame has been drawn.
    virtual void scheduleAfterNextFrame(std::function<void()> callback) = 0;
};

// Frames run by hand (offscreen rendering, tests and benchmarks): runFrame runs what waited for
// the next frame.
class ManualFrameScheduler final : public IFrameScheduler {
public:
    void requestFrame() override { ++requests_; }
    void scheduleAfterNextFrame(std::function<void()> callback) override { pending_.push_back(std::move(callback)); }

    // Runs the callbacks that were waiting when it began.
    void runFrame()
    {
        std::vector<std::function<void()>> now;
        now.swap(pending_);
        for (auto& callback : now)
            callback();
    }
    std::size_t pendingCount() const { return pending_.size(); }
    int requestCount() const { return requests_; }

private:
    std::vector<std::function<void()>> pending_;
    int requests_ = 0;
};

// Watches the paints of one engine view. "After the next frame" callbacks run after the view's next
// paint; while the window cannot paint (hidden, or not exposed) they run on the next loop turn
// instead, since no frame would ever come.
class FrameScheduler : public QObject, public IFrameScheduler {
public:
    explicit FrameScheduler(QWidget* view);
    ~FrameScheduler() override;

    void requestFrame() override;
    void scheduleAfterNextFrame(std::function<void()> callback) override;

    std::size_t pendingCount() const { return pending_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canPaint() const;
    void runSoon();
    void runPending();

    QPointer<QWidget> view_;
    std::vector<std::function<void()>> pending_;
    bool runQueued_ = false;
};

} // namespace vandrel
