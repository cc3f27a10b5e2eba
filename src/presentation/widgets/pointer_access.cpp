#include "presentation/widgets/pointer_access.h"

#include "app/app_configuration.h"
#include "core/logger.h"
#include "core/views/inherited_value.h"

#include <exception>

namespace vandrel {

IAppConfiguration* PointerAccess::configuration() const
{
    auto* provider = InheritedValue<IAppConfiguration>::of(context_);
    return provider ? &provider->value() : nullptr;
}

std::optional<QPoint> PointerAccess::position() const
{
    IAppConfiguration* c = configuration();
    if (!c)
        return std::nullopt;
    try {
        const PointInt p = c->actionProvider().screenshot().getMousePosition()->call();
        return QPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
    } catch (const std::exception& e) {
        Logger::w(std::string("Reading the pointer position failed: ") + e.what());
        return std::nullopt;
    }
}

bool PointerAccess::moveBy(int dx, int dy) const
{
    IAppConfiguration* c = configuration();
    if (!c)
        return false;
    try {
        return c->actionProvider().screenshot().moveMousePosition()->call(MoveMousePositionActionParams{dx, dy});
    } catch (const std::exception& e) {
        Logger::w(std::string("Moving the pointer failed: ") + e.what());
        return false;
    }
}

void PointerAccess::showCursor(bool show) const
{
    IAppConfiguration* c = configuration();
    if (!c)
        return;
    try {
        c->actionProvider().app().showCursor()->call(show);
    } catch (const std::exception& e) {
        Logger::w(std::string("Showing the cursor failed: ") + e.what());
    }
}

} // namespace vandrel
