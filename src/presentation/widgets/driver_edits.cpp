#include "presentation/widgets/driver_edits.h"

namespace vandrel {

void DriverEdits::endGesture()
{
    if (!gesture_)
        return;
    gesture_ = false;
    if (DrawController* c = controller())
        c->drawableController().commitStep();
}

} // namespace vandrel
