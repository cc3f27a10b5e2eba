/*
 * Turns a dialog route request into its page, or null unless it carries bool arguments.
 */
#include "presentation/screens/dialog/dialog_screen.h"

namespace vandrel {

std::unique_ptr<QWidget> buildDialogScreen(const PageRouteInfo& request)
{
    if (const auto* args = request.argsAs<DialogScreenRouteArgs<bool>>())
        return std::make_unique<DialogScreen<bool>>(args->input);
    return nullptr;
}

} // namespace vandrel
