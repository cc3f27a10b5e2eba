#pragma once

#include "core/observable.h"
#include "entities/color_item.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vandrel {

class ColorAlphaSlider;
class ColorDriverField;
class ColorHueSlider;
class ColorSlider2D;

// The colour picker of the brush panel, 200 wide: the saturation-brightness pad, the hue and alpha
// sliders and the colour field in the window's display format (with the format drop-down before
// it). It edits its own copy of the colour item, made once, and calls onChanged with the copy after
// each batch of changes:
//
//     new ColorEditor(ColorItem::fromRGB(brush->color()), [brush](ColorItem& c) { brush->setColor(c.color()); });
class ColorEditor : public QWidget {
public:
    static constexpr int kWidth = 200;
    static constexpr int kGap = 12;

    ColorEditor(const std::shared_ptr<ColorItem>& item, std::function<void(ColorItem&)> onChanged,
                QWidget* parent = nullptr);
    ~ColorEditor() override;

    const std::shared_ptr<ColorItem>& colorItem() const { return copy_; }
    ColorSlider2D* pad() const { return pad_; }
    ColorHueSlider* hueSlider() const { return hue_; }
    ColorAlphaSlider* alphaSlider() const { return alpha_; }
    ColorDriverField* field() const { return field_; }

private:
    std::shared_ptr<ColorItem> copy_;
    std::function<void(ColorItem&)> onChanged_;
    ColorSlider2D* pad_;
    ColorHueSlider* hue_;
    ColorAlphaSlider* alpha_;
    ColorDriverField* field_;
    ScopedSubscription watch_;
};

} // namespace vandrel
