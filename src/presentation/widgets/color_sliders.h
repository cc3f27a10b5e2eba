#pragma once

#include "core/observable.h"
#include "entities/color_item.h"
#include "presentation/widgets/base_field.h"
#include "presentation/widgets/palette_shaders.h"

#include <functional>
#include <memory>

namespace vandrel {

// What the three colour sliders share: a field frame with corner radius 9, the palette behind a
// thumb, and pointer handling (a press, the start of a drag and every drag update report the
// position, clamped to the ends). They show a colour item and repaint whenever it notifies.
class ColorSliderBase : public BaseField {
public:
    static constexpr double kInset = 9.0;
    static constexpr double kRingWidth = 4.0;

    ColorSliderBase(std::shared_ptr<ColorItem> item, QWidget* parent);
    ~ColorSliderBase() override;

    const std::shared_ptr<ColorItem>& item() const { return item_; }
    // The centre of the thumb for the item's current value.
    virtual QPointF thumbCentre() const = 0;

protected:
    // The position's fraction between the insets along an axis, 0..1.
    static double fraction(double position, double length);
    virtual void paintBackground(QPainter& painter) = 0;
    virtual void paintThumb(QPainter& painter) = 0;
    virtual void pointerAt(QPointF position) = 0;

    // The white ring and the two hairlines around a thumb centre.
    static void paintRing(QPainter& painter, QPointF centre);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<ColorItem> item_;
    ScopedSubscription watch_;
    bool dragging_ = false;
};

// The square pad of saturation (left to right) and brightness (top to bottom); reports (s, b).
class ColorSlider2D : public ColorSliderBase {
public:
    ColorSlider2D(std::shared_ptr<ColorItem> item, std::function<void(double, double)> onChanged,
                  QWidget* parent = nullptr);
    QPointF thumbCentre() const override;

protected:
    void paintBackground(QPainter& painter) override;
    void paintThumb(QPainter& painter) override;
    void pointerAt(QPointF position) override;

private:
    std::function<void(double, double)> onChanged_;
    PaletteRgbShader shader_;
};

// A pill along which one value of the colour runs from 0 at the left inset to 1 at the right one;
// reports the value under the pointer.
class ColorAxisSlider : public ColorSliderBase {
public:
    ColorAxisSlider(std::shared_ptr<ColorItem> item, std::function<void(double)> onChanged, QWidget* parent);
    QPointF thumbCentre() const override;

protected:
    // The item's value that the slider shows.
    virtual double value() const = 0;
    void pointerAt(QPointF position) override;

private:
    std::function<void(double)> onChanged_;
};

// The pill of hues; reports the hue.
class ColorHueSlider : public ColorAxisSlider {
public:
    ColorHueSlider(std::shared_ptr<ColorItem> item, std::function<void(double)> onChanged, QWidget* parent = nullptr)
        : ColorAxisSlider(std::move(item), std::move(onChanged), parent)
    {
    }

protected:
    double value() const override { return item()->hue(); }
    void paintBackground(QPainter& painter) override;
    void paintThumb(QPainter& painter) override;

private:
    PaletteHueShader shader_;
};

// The pill of the colour's opacity; reports the alpha.
class ColorAlphaSlider : public ColorAxisSlider {
public:
    ColorAlphaSlider(std::shared_ptr<ColorItem> item, std::function<void(double)> onChanged, QWidget* parent = nullptr)
        : ColorAxisSlider(std::move(item), std::move(onChanged), parent)
    {
    }

protected:
    double value() const override { return item()->alpha(); }
    void paintBackground(QPainter& painter) override;
    void paintThumb(QPainter& painter) override;

private:
    PaletteAlphaShader shader_;
};

} // namespace vandrel
