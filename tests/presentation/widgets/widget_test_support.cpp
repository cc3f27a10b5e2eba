/*
 * Two kinds of help for widget tests: recording the text a widget paints, and feeding it mouse
 * events from the window level. drawnTexts renders a widget into a device whose engine drops
 * shapes and images and keeps one entry per text item. RealMouse sends press, release and move
 * through one function that advances a shared timestamp, so the order of calls and the gaps
 * between them decide what Qt takes for a double click.
 */
#include "widget_test_support.h"

#include <QDir>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>

// The macros place the declaration in Qt's namespace when Qt is built with one; the signature has
// to match the exported symbol or the link fails.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace vandrel::test {

void keepSample(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("VANDREL_WIDGET_SAMPLES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + ".png"));
}

namespace {

// Paints nothing; keeps every text item with the transform and the widget's clip it came with.
class TextRecordingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating missing ones, which could turn text into
    // other primitives before it reaches drawTextItem.
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // The state carries flags for what changed, so the transform is taken over only when its
        // flag is set and otherwise stays in force.
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The default of each converts to another that converts back.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawLines(const QLineF*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // The point given is the left end of the baseline: at (10, 20) with ascent 12, descent 3
        // and width 40 the box is (10, 8, 40, 15).
        const QRectF local(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // The widget's area, narrowed by the painter's own clip (a label drawing into a rectangle).
        QRect area = systemClip().boundingRect();
        // The painter's clip is in its logical coordinates, so it is mapped to the device before
        // it is intersected with the system clip; toAlignedRect rounds outwards.
        if (QPainter* drawing = painter(); drawing && drawing->hasClipping())
            area &= drawing->deviceTransform().mapRect(drawing->clipBoundingRect()).toAlignedRect();
        texts.push_back({item.text(), transform_.mapRect(local), area});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> texts;

private:
    QTransform transform_;
};

class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }

    // Mutable because paintEngine() is const yet has to hand out a pointer through which painting
    // changes the engine.
    mutable TextRecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        // 25.4 mm per inch over the 96 dpi reported below. Multiplying first keeps the integer
        // division from giving 0: 400 pixels make 101600 / 960 = 105 mm.
        case PdmWidthMM:
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
};

} // namespace

std::vector<DrawnText> drawnTexts(QWidget* widget)
{
    TextRecordingDevice device(widget->size());
    widget->render(&device);
    return std::move(device.engine.texts);
}

void RealMouse::send(QWidget* widget, QPoint local, QEvent::Type type, Qt::MouseButtons state,
                     Qt::MouseButton button, int gapMs)
{
    QWidget* top = widget->window();
    // The native window must exist already, as it does once the top-level widget has been shown.
    QWindow* window = top->windowHandle();
    const QPoint at = widget->mapTo(top, local);
    timestamp_ += gapMs;
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), state, button, type, Qt::NoModifier, timestamp_);
    QCoreApplication::processEvents();
}

void RealMouse::click(QWidget* widget, QPoint local, int gapMs)
{
    // The gap applies to the press alone; the release follows 1 ms later. From 100000 a default
    // click presses at 101000 and releases at 101001, and a next one with a gap of 50 presses at
    // 101051.
    press(widget, local, gapMs);
    release(widget, local);
}

void RealMouse::press(QWidget* widget, QPoint local, int gapMs)
{
    held_ = Qt::LeftButton;
    send(widget, local, QEvent::MouseButtonPress, held_, Qt::LeftButton, gapMs);
}

void RealMouse::release(QWidget* widget, QPoint local, int gapMs)
{
    // The state passed along is the one after the event, so the button is cleared before sending
    // here and set before sending in press.
    held_ = Qt::NoButton;
    send(widget, local, QEvent::MouseButtonRelease, held_, Qt::LeftButton, gapMs);
}

void RealMouse::move(QWidget* widget, QPoint local, int gapMs)
{
    send(widget, local, QEvent::MouseMove, held_, Qt::NoButton, gapMs);
}

} // namespace vandrel::test
