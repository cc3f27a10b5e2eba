/*
 * Looks up the configuration afresh on each call and reaches the tools repository and the
 * set-format action through it, so that no pointer to either is kept between calls.
 */
#include "presentation/widgets/tools_access.h"

#include "app/app_configuration.h"
#include "core/logger.h"
#include "core/views/inherited_value.h"

namespace vandrel {

IAppConfiguration* ToolsAccess::configuration() const
{
    auto* provider = InheritedValue<IAppConfiguration>::of(context_);
    return provider ? &provider->value() : nullptr;
}

Observable<ColorFormatType>* ToolsAccess::colorFormatType() const
{
    IAppConfiguration* c = configuration();
    return c ? &c->repositoryProvider().tools()->colorFormatTypeObs : nullptr;
}

ColorFormatType ToolsAccess::currentFormat() const
{
    Observable<ColorFormatType>* type = colorFormatType();
    return type ? type->peek() : ColorFormatType::rgb255;
}

void ToolsAccess::setColorFormat(ColorFormatType type) const
{
    IAppConfiguration* c = configuration();
    if (!c)
        return;
    try {
        c->actionProvider().tools().setColorFormat()->call(type);
    } catch (const std::exception& e) {
        // The caller is not told that the format was not set; the warning is the one trace of it.
        Logger::w(std::string("Setting the colour format failed: ") + e.what());
    }
}

std::vector<ColorFormatter> ToolsAccess::colorFormatters() const
{
    IAppConfiguration* c = configuration();
    // A copy: later changes to the repository's list do not show in it.
    return c ? c->repositoryProvider().tools()->colorFormatters : std::vector<ColorFormatter>{};
}

} // namespace vandrel
