#pragma once

#include "core/json.h"
#include "core/json_record.h"
#include "core/json_writer.h"
#include "core/observable.h"
#include "draw/common/paint.h"
#include "draw/common/draw_enums.h"

#include <QRectF>

#include <memory>
#include <optional>

namespace vandrel {

// The colour source of one fill or one stroke. A brush owns one paint and sets it up for the
// rectangle a drawable is about to paint; asked again for the same rectangle it hands out the same
// paint without any set-up. Brushes are held by shared pointers (their drivers need the owner).
// The brush is its own repaint observable: every setting of a kind is
// attached to it, and each delivery reconfigures the paint for the last rectangle before the
// painter and the drawable that follow it hear of the change.
class Brush : public ObservableModel<Brush>, public std::enable_shared_from_this<Brush> {
public:
    Brush();
    ~Brush() override;

    virtual BrushType painterType() const = 0;

    // The paint configured for rect, or none while the brush cannot paint (an image not loaded yet).
    Paint* getPaint(const QRectF& rect);
    // The rectangle of the last successful configuration; none before the first one and after a
    // failed one, so a paint over released resources is never handed out.
    const std::optional<QRectF>& lastRect() const { return lastRect_; }

    // {"type": name, then the kind's keys}.
    void writeJson(JsonWriter& out) const;
    JsonValue toJson() const;
    // Writes "type"; a kind calls it first, then writes its own keys.
    virtual void writeFields(JsonWriter& out) const;
    // A new brush of the same kind with the same settings.
    virtual std::shared_ptr<Brush> clone() const = 0;
    // Takes the settings of a record of its own kind in place, so that what holds the brush (an undo
    // step, a driver) goes on acting on the brush its painter shows. False, and nothing changes, for
    // a record of another kind, and for a kind whose settings are only ever replaced whole (a
    // gradient) when the record holds other settings than it has: its painter then takes a new brush.
    virtual bool restore(const JsonRecord& record);

    // Makes the brush notify (a resource it waited for has arrived).
    void repaint() { notifyListeners(); }

    // The brush of the kind named by "type"; an unknown or missing type gives a none brush.
    static std::shared_ptr<Brush> buildFromJson(const JsonRecord& record);
    static std::shared_ptr<Brush> buildFromJson(const JsonMap& map);

protected:
    // Whether the record's "type" names this brush's kind.
    bool isKindOf(const JsonRecord& record) const;
    // Puts the kind's colour or shader for rect into the paint; false while it cannot.
    virtual bool configurePaint(Paint& paint, const QRectF& rect) = 0;
    // Every delivery of the setting makes the brush notify.
    void attachSetting(ObservableCore& setting) { attachObservable(setting); }

private:
    void onRepaint();

    Paint paint_;
    std::optional<QRectF> lastRect_;
};

// Paints nothing visible: a fully transparent colour.
class NoneBrush final : public Brush {
public:
    BrushType painterType() const override { return BrushType::none; }
    std::shared_ptr<Brush> clone() const override { return std::make_shared<NoneBrush>(); }

protected:
    bool configurePaint(Paint& paint, const QRectF& rect) override;
};

// Exact comparison of two rectangles (QRectF's own == is fuzzy).
inline bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

} // namespace vandrel
