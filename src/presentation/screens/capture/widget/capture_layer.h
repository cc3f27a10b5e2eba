#pragma once

#include <QPainter>
#include <QRegion>

#include <cstdint>

namespace vandrel {

class CaptureLayer;

// What a painted part of the capture screen reports to: the screen repaints what the layer covered
// and what it covers now, and keeps frames coming while the layer animates.
class CaptureLayerHost {
public:
    virtual ~CaptureLayerHost() = default;
    virtual void layerChanged(CaptureLayer& layer) = 0;
    // The time of the current frame, in milliseconds.
    virtual std::int64_t now() const = 0;
    // Screenshot pixels per logical pixel of the window.
    virtual double ratio() const = 0;
};

// A painted part of the capture screen (the frozen image, an item's view, the cursor, the lens).
// Everything is in screenshot pixels; the screen scales the painter to the window.
class CaptureLayer {
public:
    explicit CaptureLayer(CaptureLayerHost& host) : host_(host) {}
    virtual ~CaptureLayer() = default;
    CaptureLayer(const CaptureLayer&) = delete;
    CaptureLayer& operator=(const CaptureLayer&) = delete;

    // What paint() touches at that time.
    virtual QRegion bounds(std::int64_t now) const = 0;
    // Paints the layer; `dirty` is the part of the screen being repainted (the painter is clipped
    // to it already: a layer may use it to skip work).
    virtual void paint(QPainter& painter, const QRegion& dirty, std::int64_t now) const = 0;
    virtual bool isAnimating(std::int64_t /*now*/) const { return false; }
    // What has to be repainted when the layer went from covering `before` to covering `after`.
    virtual QRegion damage(const QRegion& before, const QRegion& after) const { return before | after; }

protected:
    void changed() { host_.layerChanged(*this); }
    CaptureLayerHost& host() const { return host_; }

private:
    CaptureLayerHost& host_;
};

} // namespace vandrel
