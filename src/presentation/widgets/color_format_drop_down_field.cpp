/*
 * Ties a drop-down to the window's colour format in both directions: a choice goes out through
 * ToolsAccess, and a format set elsewhere comes back through the follower into setValue.
 */
#include "presentation/widgets/color_format_drop_down_field.h"

#include "presentation/widgets/context_follower.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/tools_access.h"


namespace vandrel {

// The starting value is looked up through parent, because this is not yet a constructed widget
// while the base is being initialised. The choice callback can use this, since it is meant to run
// later, on a choice.
ColorFormatDropDownField::ColorFormatDropDownField(QWidget* parent)
    : AppDropDownField<ColorFormatType>(
          std::vector<ColorFormatType>(kColorFormatTypes.begin(), kColorFormatTypes.end()),
          ToolsAccess(parent).currentFormat(),
          [this](const ColorFormatType& type) { ToolsAccess(this).setColorFormat(type); },
          [](const ColorFormatType& type, bool collapsed) {
              return QString::fromLatin1(collapsed ? shortLabel(type) : longLabel(type));
          },
          parent)
{
    setFixedWidth(kWidth);
    setMenuWidth(kMenuWidth);
    setMenuOffset(QPointF(0, -2));
    setLivePreviewEnabled(false);
    // The application's drop-down theme with a fully transparent border.
    AppDropDownTheme borderless;
    borderless.borderColor = Color::transparent();
    setDropDownTheme(borderless);
    new ContextFollower<ColorFormatType>(
        this, [](QWidget* context) { return ToolsAccess(context).colorFormatType(); },
        [this](const ColorFormatType& type) { setValue(type); }, ColorFormatType::rgb255);
}


} // namespace vandrel
