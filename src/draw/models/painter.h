#pragma once

#include "core/json.h"
#include "core/observable.h"
#include "draw/common/paint.h"
#include "draw/models/brush.h"

#include <QSizeF>

#include <memory>

namespace vandrel {

// One brush and the way it is applied. The painter owns its brush (a brush is never shared: its one
// paint would be configured for two users) and is its own repaint observable: it follows the brush
// observable and the current brush.
class Painter : public ObservableModel<Painter> {
public:
    explicit Painter(std::shared_ptr<Brush> brush);
    ~Painter() override;

    virtual PainterStyleType styleType() const = 0;

    const std::shared_ptr<Brush>& brush() const { return brush_.peek(); }
    // Changes of the old brush no longer reach the painter; changes of the new one do.
    void setBrush(std::shared_ptr<Brush> brush);
    Observable<std::shared_ptr<Brush>>& brushObs() { return brush_; }

    // {"type": "fill" or "stroke", "brush": the brush's map, then the kind's keys}.
    void writeJson(JsonWriter& out) const;
    JsonValue toJson() const;
    // "type" and "brush"; a kind calls it first, then writes its own keys.
    virtual void writeFields(JsonWriter& out) const;
    // Takes a record's settings and brush in place: the brush takes the record's (Brush::restore),
    // or a brush built from it replaces one of another kind. What holds the painter or its brush
    // (an undo step, a driver) goes on acting on the ones the drawable shows.
    virtual void restore(const JsonRecord& record);

protected:
    void attachSetting(ObservableCore& setting) { attachObservable(setting); }

private:
    Observable<std::shared_ptr<Brush>> brush_;
};

// Covers the drawable's area.
class FillPainter final : public Painter {
public:
    explicit FillPainter(std::shared_ptr<Brush> brush);
    // Over a none brush.
    FillPainter();

    PainterStyleType styleType() const override { return PainterStyleType::fill; }
    // The brush's paint for (0, 0, width, height) in fill style, or none.
    Paint* getPaint(const QSizeF& size);

    std::shared_ptr<FillPainter> clone() const;
    // The brush under "brush" (missing: a none brush).
    static std::shared_ptr<FillPainter> fromJson(const JsonRecord& record);
    static std::shared_ptr<FillPainter> fromJson(const JsonMap& map);
};

struct StrokeSettings {
    StrokeCap strokeCap = StrokeCap::round;
    StrokeJoin strokeJoin = StrokeJoin::round;
    StrokePosition strokePosition = StrokePosition::center;
    double strokeWidth = 1.0;
};

// Strokes the outline: its position relative to the outline, width, cap and join.
class StrokePainter final : public Painter {
public:
    explicit StrokePainter(std::shared_ptr<Brush> brush, StrokeSettings settings = {});
    // Over a none brush.
    StrokePainter();

    PainterStyleType styleType() const override { return PainterStyleType::stroke; }

    StrokePosition strokePosition() const { return strokePosition_.peek(); }
    void setStrokePosition(StrokePosition p) { strokePosition_.setValue(p); }
    Observable<StrokePosition>& strokePositionObs() { return strokePosition_; }
    // 0 while the brush is a none brush, whatever width is stored.
    double strokeWidth() const;
    // The width the stroke is drawn, placed, bounded and hit with: the stroke width, at most
    // kWidestDrawn. A stroke that wide already covers every page and every view around it, so a
    // wider one would look the same; what is computed from this width stays finite.
    double drawnWidth() const;
    static constexpr double kWidestDrawn = 1e12;
    double storedStrokeWidth() const { return strokeWidth_.peek(); }
    void setStrokeWidth(double w) { strokeWidth_.setValue(w); }
    StrokeCap strokeCap() const { return strokeCap_.peek(); }
    void setStrokeCap(StrokeCap c) { strokeCap_.setValue(c); }
    StrokeJoin strokeJoin() const { return strokeJoin_.peek(); }
    void setStrokeJoin(StrokeJoin j) { strokeJoin_.setValue(j); }

    // How far the stroke's centre line lies outside the outline: +w/2, 0, -w/2 for outside,
    // center, inside (w the drawn width).
    double adjustSize() const;
    // Where the fill ends: adjustSize - w/2, so the fill stops exactly where the stroke begins.
    double fillAdjustSize() const { return adjustSize() - drawnWidth() / 2.0; }

    // The brush's paint for the outer edge of the stroke in stroke style, or none.
    Paint* getPaint(const QSizeF& size);
    // Stroke style with this painter's width, cap and join.
    void configurePaint(Paint& paint) const;

    void writeFields(JsonWriter& out) const override;
    void restore(const JsonRecord& record) override;
    std::shared_ptr<StrokePainter> clone() const;
    // A missing "stroke_position" reads as inside (the constructor's default is center).
    static std::shared_ptr<StrokePainter> fromJson(const JsonRecord& record);
    static std::shared_ptr<StrokePainter> fromJson(const JsonMap& map);

private:
    static StrokeSettings settingsOf(const JsonRecord& record);

    Observable<StrokePosition> strokePosition_;
    Observable<double> strokeWidth_;
    Observable<StrokeCap> strokeCap_;
    Observable<StrokeJoin> strokeJoin_;
};

} // namespace vandrel
