#pragma once

#include "draw/models/image_brush.h"
#include "presentation/widgets/base_field.h"

#include <QPointer>
#include <QVariantAnimation>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;

namespace vandrel {

class AppButton;
class BrushPreview;

// The square field of an image brush: the brush's preview, and over it an outline button "select
// image" that shows at half opacity while the field is hovered (fading over 100 ms) and takes clicks
// whether shown or not. A click asks for a JPEG or PNG file through the window's file actions; a
// chosen file becomes the brush's image (through `applyPath` when given), a cancelled dialog changes
// nothing.
class ImageBrushField : public BaseField {
public:
    static constexpr int kFadeMs = 100;

    ImageBrushField(std::shared_ptr<ImageBrush> brush, std::function<void(const QString&)> applyPath = {},
                    QWidget* parent = nullptr);

    AppButton* selectButton() const { return button_; }
    double buttonOpacity() const;
    const std::shared_ptr<ImageBrush>& brush() const { return brush_; }

    QSize sizeHint() const override { return QSize(200, 200); }

protected:
    void onStatesChanged() override;
    void restyle() override;

private:
    void pick();

    std::shared_ptr<ImageBrush> brush_;
    std::function<void(const QString&)> applyPath_;
    BrushPreview* preview_;
    AppButton* button_;
    QGraphicsOpacityEffect* opacity_;
    QVariantAnimation fade_;
};

} // namespace vandrel
