#pragma once

#include "core/observable.h"
#include "entities/color_formatter.h"

#include <vector>

class QWidget;

namespace vandrel {

class IAppConfiguration;

// The colour tools of the window (the tools repository and its actions), through the configuration
// provided above the widget. Without one (a control shown on its own) the format is rgb255, fixed,
// and there are no copy templates.
class ToolsAccess {
public:
    explicit ToolsAccess(QWidget* context) : context_(context) {}

    IAppConfiguration* configuration() const;
    // The window's colour format observable, or none.
    Observable<ColorFormatType>* colorFormatType() const;
    ColorFormatType currentFormat() const;
    void setColorFormat(ColorFormatType type) const;
    // The copy templates, in their order.
    std::vector<ColorFormatter> colorFormatters() const;

private:
    QWidget* context_;
};

} // namespace vandrel
