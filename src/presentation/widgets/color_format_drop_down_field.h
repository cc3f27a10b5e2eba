#pragma once

#include "entities/color_formatter.h"
#include "presentation/widgets/app_drop_down_field.h"

namespace vandrel {

// The drop-down of the window's colour display format, 60 wide: the short label collapsed, the
// long labels in a 120-wide menu. Choosing a format runs the tools action that sets it; the field
// follows the window's format when it changes elsewhere.
class ColorFormatDropDownField : public AppDropDownField<ColorFormatType> {
public:
    static constexpr int kWidth = 60;
    static constexpr double kMenuWidth = 120.0;

    explicit ColorFormatDropDownField(QWidget* parent = nullptr);
};

} // namespace vandrel
