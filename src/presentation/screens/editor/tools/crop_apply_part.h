#pragma once

#include "core/observable_core.h"

#include <QWidget>

#include <memory>

namespace vandrel {

class AppButton;
class CropToolController;
struct Translation;

// The part of the crop tool's options under its crop driver: inset by 8, a gap of 6, then a primary
// "Apply" button across the full width. The button is enabled while the working crop can be applied
// (it has an area) and follows every change of the crop; pressing it applies the crop.
class CropApplyPart final : public QWidget {
public:
    CropApplyPart(std::shared_ptr<CropToolController> tool, const Translation& texts, QWidget* parent = nullptr);

    AppButton* applyButton() const { return button_; }

private:
    void refresh();

    std::shared_ptr<CropToolController> tool_;
    AppButton* button_;
    ScopedSubscription cropSubscription_;
};

} // namespace vandrel
