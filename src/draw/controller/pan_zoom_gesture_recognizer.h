#pragma once

#include "draw/controller/gesture_recognizer.h"
#include "draw/controller/velocity_tracker.h"

#include <QPointF>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vandrel {

struct PanZoomStartDetails {
    // Where the gesture began (the focal point when the pointer set last changed).
    QPointF localStartPoint;
    QPointF focalPoint;
    QPointF localFocalPoint;
    int pointerCount = 0;
    // The buttons held when the first pointer of the gesture went down.
    int buttons = 0;
};

struct PanZoomUpdateDetails {
    // The focal point's movement since the previous update.
    QPointF focalPointDelta;
    QPointF focalPoint;
    QPointF localFocalPoint;
    double scale = 1.0;
    double horizontalScale = 1.0;
    double verticalScale = 1.0;
    double rotation = 0.0;
    int pointerCount = 0;
    std::int64_t sourceTimeStamp = 0;
    int initialButtons = 0;
    // The buttons of the event that caused the update.
    int buttons = 0;
};

struct PanZoomEndDetails {
    // Pixels per second, zero unless the release was a fling.
    QPointF velocity;
    double scaleVelocity = -1.0;
    int pointerCount = 0;
    int buttons = 0;
};

// Recognises a drag of the canvas (and, in general, a pan with pinch zoom and rotation of several
// pointers or of a trackpad) and reports it as a start, updates and an end. It claims a press once
// the focal point moved past the slop (2 pixels for a mouse), and it keeps the buttons held when the
// first pointer went down, so the canvas can route a drag by its button. Positions are in the
// canvas view's coordinates (global and local are the same here).
class PanZoomGestureRecognizer final : public GestureRecognizer {
public:
    enum class State { ready, possible, accepted, started };

    // Accepts the given device kinds (none: every kind) with any buttons.
    PanZoomGestureRecognizer(GestureArena& arena, std::set<PointerDeviceKind> supportedKinds);

    std::function<void(const PanZoomStartDetails&)> onStart;
    std::function<void(const PanZoomUpdateDetails&)> onUpdate;
    std::function<void(const PanZoomEndDetails&)> onEnd;

    // A press of an accepted pointer; a trackpad pan-zoom start.
    void addPointer(const RawPointerEvent& down);
    void addPointerPanZoom(const RawPointerEvent& start);
    void handleEvent(const RawPointerEvent& event) override;
    void acceptGesture(int pointer) override;
    void rejectGesture(int pointer) override;

    State state() const { return state_; }
    int pointerCount() const { return static_cast<int>(pointerQueue_.size() + pointerPanZooms_.size()); }

protected:
    void didStopTrackingLastPointer(int pointer) override;

private:
    struct PanZoomPointer {
        QPointF position;
        QPointF pan;
        double scale = 1.0;
        double rotation = 0.0;
    };
    struct Line {
        QPointF first;
        int firstId;
        QPointF second;
        int secondId;
    };

    double pointerScaleFactor() const;
    double pointerHorizontalScaleFactor() const;
    double pointerVerticalScaleFactor() const;
    double scaleFactor() const;
    double horizontalScaleFactor() const;
    double verticalScaleFactor() const;
    double computeRotationFactor() const;
    double panZoomScaleProduct() const;

    void update();
    void updateLines();
    bool reconfigure(int pointer);
    void advanceStateMachine(bool mayStart, const RawPointerEvent& event);
    void dispatchOnStartIfNeeded();
    void forget(int pointer);

    State state_ = State::ready;
    QPointF initialFocalPoint_;
    std::optional<QPointF> currentFocalPoint_;
    double initialSpan_ = 0, currentSpan_ = 0;
    double initialHorizontalSpan_ = 0, currentHorizontalSpan_ = 0;
    double initialVerticalSpan_ = 0, currentVerticalSpan_ = 0;
    QPointF localFocalPoint_;
    std::optional<Line> initialLine_;
    std::optional<Line> currentLine_;
    std::map<int, QPointF> pointerLocations_;
    std::vector<int> pointerQueue_;
    std::map<int, VelocityTracker> velocityTrackers_;
    std::optional<VelocityTracker> scaleVelocityTracker_;
    QPointF delta_;
    std::map<int, PanZoomPointer> pointerPanZooms_;
    double initialPanZoomScaleFactor_ = 1.0;
    double initialPanZoomRotationFactor_ = 0.0;
    int initialButtons_ = 0;
};

} // namespace vandrel
