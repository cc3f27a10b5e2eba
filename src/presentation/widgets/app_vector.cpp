/*
 * Draws SVG icons of the bundle, either in their own colours or tinted with one colour. AppVector
 * holds a renderer for its asset and, at each paint, works out the colour and passes both to
 * paintVector. An inherited colour is never stored in the icon: it is looked up through the parent
 * chain, so whoever changes such a colour must call repaintIconsBelow to make it visible.
 */
#include "presentation/widgets/app_vector.h"

#include "presentation/widgets/control_support.h"

#include <QImage>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <cmath>

namespace vandrel {

// The search starts at the parent, so a widget never inherits from itself. A source that returns
// no colour doesn't end the search; the next one further up is asked.
std::optional<Color> inheritedIconColor(const QWidget* widget)
{
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* source = dynamic_cast<const IconColorSource*>(w))
            if (std::optional<Color> color = source->defaultIconColor())
                return color;
    return std::nullopt;
}

std::unique_ptr<QSvgRenderer> vectorRenderer(AppVectorAsset asset)
{
    return std::make_unique<QSvgRenderer>(resourcePath(assetPath(asset)));
}

void paintVector(QPainter& painter, QSvgRenderer& renderer, const QRectF& box, const std::optional<Color>& color,
                 QPainter::CompositionMode blend)
{
    if (!renderer.isValid() || box.isEmpty())
        return;
    QSizeF picture = renderer.defaultSize();
    // A picture that states no size of its own fills the whole box.
    if (picture.isEmpty())
        picture = box.size();
    // A 24 by 24 picture in a 40 by 20 box becomes 20 by 20 and starts 10 from the box's left
    // edge.
    const QSizeF fitted = picture.scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    if (!color) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, target);
        painter.restore();
        return;
    }
    // Tinting needs the picture alone: draw it into its own image, then blend the colour in.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The image needs whole pixels, so the target is widened to them: x 10.5 with width 20 becomes
    // x 10 with width 21, and the picture is drawn 0.5 into the image. At a ratio of 2 that image
    // is 42 pixels wide.
    const QRect pixels = target.toAlignedRect();
    QImage image(pixels.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so that the drawing below works in logical units at the device's full
    // resolution.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        renderer.render(&ip, QRectF(target.topLeft() - pixels.topLeft(), target.size()));
        // The mode is changed only after the picture is drawn, since it needs the picture's alpha
        // as its destination. The inner scope ends this painter before the image is used.
        ip.setCompositionMode(blend);
        ip.fillRect(QRectF(QPointF(), pixels.size()), color->toQColor());
    }
    painter.drawImage(pixels.topLeft(), image);
}

// The size is fixed only when both sides are given; a single one just shapes sizeHint, and the
// layout may still resize the icon.
AppVector::AppVector(AppVectorAsset asset, std::optional<Color> color, std::optional<double> width,
                     std::optional<double> height, QWidget* parent)
    : QWidget(parent), asset_(asset), color_(color), width_(width), height_(height), renderer_(vectorRenderer(asset))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (width_ && height_)
        setFixedSize(static_cast<int>(std::ceil(*width_)), static_cast<int>(std::ceil(*height_)));
}

// Defined here because the header only forward-declares QSvgRenderer, and unique_ptr needs the
// full type to delete it.
AppVector::~AppVector() = default;

void AppVector::setAsset(AppVectorAsset asset)
{
    if (asset == asset_)
        return;
    asset_ = asset;
    renderer_ = vectorRenderer(asset);
    update();
}

void AppVector::setColor(std::optional<Color> color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void AppVector::setBlendMode(QPainter::CompositionMode mode)
{
    blend_ = mode;
    update();
}

std::optional<Color> AppVector::effectiveColor() const
{
    return color_ ? color_ : inheritedIconColor(this);
}

QSize AppVector::sizeHint() const
{
    // An invalid renderer falls back to 24 by 24, so a missing asset still takes up room while
    // painting nothing.
    const QSize picture = renderer_->isValid() ? renderer_->defaultSize() : QSize(24, 24);
    return QSize(width_ ? static_cast<int>(std::ceil(*width_)) : picture.width(),
                 height_ ? static_cast<int>(std::ceil(*height_)) : picture.height());
}

void AppVector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintVector(painter, *renderer_, QRectF(rect()), effectiveColor(), blend_);
}

AppVectorInheritedTheme::AppVectorInheritedTheme(std::optional<Color> color, QWidget* child, QWidget* parent)
    : QWidget(parent), color_(color)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

void AppVectorInheritedTheme::setColor(std::optional<Color> color)
{
    if (color == color_)
        return;
    color_ = color;
    repaintIconsBelow(this);
}

// An update is enough, because each icon looks its colour up again in paintEvent.
void repaintIconsBelow(QWidget* widget)
{
    for (AppVector* icon : descendants<AppVector>(widget))
        icon->update();
}

} // namespace vandrel
