#pragma once

#include "entities/color.h"
#include "presentation/common/app_assets.h"

#include <QPainter>
#include <QWidget>

#include <memory>
#include <optional>

class QSvgRenderer;

namespace vandrel {

// Something above an icon that offers it a default colour: AppVectorInheritedTheme, and buttons
// (the colour of their text style).
class IconColorSource {
public:
    virtual ~IconColorSource() = default;
    virtual std::optional<Color> defaultIconColor() const = 0;
};

// The default icon colour offered to the widget by the nearest source above it, if any.
std::optional<Color> inheritedIconColor(const QWidget* widget);

// Draws an icon's picture into a box, scaled to fit without distortion and centred, not clipped.
// With a colour the whole picture is tinted with it through the blend mode (source-in: the
// picture's shape in that colour); without one it keeps its own colours.
void paintVector(QPainter& painter, QSvgRenderer& renderer, const QRectF& box, const std::optional<Color>& color,
                 QPainter::CompositionMode blend = QPainter::CompositionMode_SourceIn);

// The renderer of an icon of the bundle (an invalid renderer when the asset is missing).
std::unique_ptr<QSvgRenderer> vectorRenderer(AppVectorAsset asset);

// An icon of the asset bundle. Its colour is its own when given, else the inherited one, else the
// picture's own colours.
class AppVector : public QWidget {
public:
    explicit AppVector(AppVectorAsset asset, std::optional<Color> color = std::nullopt,
                       std::optional<double> width = std::nullopt, std::optional<double> height = std::nullopt,
                       QWidget* parent = nullptr);
    ~AppVector() override;

    AppVectorAsset asset() const { return asset_; }
    void setAsset(AppVectorAsset asset);
    void setColor(std::optional<Color> color);
    void setBlendMode(QPainter::CompositionMode mode);
    // The colour the icon is drawn in now: its own, else the inherited one.
    std::optional<Color> effectiveColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppVectorAsset asset_;
    std::optional<Color> color_;
    std::optional<double> width_;
    std::optional<double> height_;
    QPainter::CompositionMode blend_ = QPainter::CompositionMode_SourceIn;
    std::unique_ptr<QSvgRenderer> renderer_;
};

// Offers a default colour to every AppVector below it; changing it repaints them.
class AppVectorInheritedTheme : public QWidget, public IconColorSource {
public:
    explicit AppVectorInheritedTheme(std::optional<Color> color, QWidget* child = nullptr, QWidget* parent = nullptr);

    void setColor(std::optional<Color> color);
    std::optional<Color> defaultIconColor() const override { return color_; }

private:
    std::optional<Color> color_;
};

// Repaints every icon below the widget (its inherited colour changed).
void repaintIconsBelow(QWidget* widget);

} // namespace vandrel
