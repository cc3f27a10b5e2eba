#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable.h"

#include <memory>

namespace vandrel {

class DrawPage;

// The page the list shows: the draw controller's current page (its root frame holds the layers).
class LayersListComponentState : public SviperState {
public:
    explicit LayersListComponentState(Observable<std::shared_ptr<DrawPage>>& currentPage) : currentPage(currentPage) {}

    Observable<std::shared_ptr<DrawPage>>& currentPage;
};

} // namespace vandrel
