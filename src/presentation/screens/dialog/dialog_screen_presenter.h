#pragma once

#include "core/modules/sviper_roles.h"
#include "presentation/screens/dialog/dialog_screen_router.h"
#include "presentation/screens/dialog/dialog_screen_state.h"

namespace vandrel {

template <class T>
using DialogScreenConfiguration =
    SviperConfiguration<DialogScreenState<T>, SviperInteractor, IDialogScreenRouter<T>, DialogScreenInput<T>>;

// The question dialog's logic: a pressed button closes it with the button's value.
template <class T>
class DialogScreenPresenter : public SviperPresenter<DialogScreenConfiguration<T>> {
public:
    using SviperPresenter<DialogScreenConfiguration<T>>::SviperPresenter;

    void onButtonPressed(std::optional<T> value) { this->router->closeWithResult(std::move(value)); }
};

} // namespace vandrel
