#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/flow/route_requests.h"

namespace vandrel {

// The question the dialog asks; it never changes while the dialog is open.
template <class T>
class DialogScreenState : public SviperState {
public:
    explicit DialogScreenState(DialogScreenInput<T> input) : input(std::move(input)) {}

    const DialogScreenInput<T> input;
};

} // namespace vandrel
