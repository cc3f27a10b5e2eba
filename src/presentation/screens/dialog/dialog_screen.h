#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/screens/dialog/dialog_screen_view.h"

#include <QKeyEvent>

namespace vandrel {

// The question dialog: a title, a message and a row of buttons; the caller gets the value of the
// button pressed, or none when the dialog is dismissed. Opened with AppRouter::navigateToDialog.
template <class T>
class DialogScreen : public SviperPage<DialogScreenPresenter<T>> {
public:
    explicit DialogScreen(DialogScreenInput<T> input)
        : SviperPage<DialogScreenPresenter<T>>(QStringLiteral("DialogScreen"), std::move(input))
    {
    }

protected:
    std::unique_ptr<SviperViewBase> buildView() override { return std::make_unique<DialogScreenView<T>>(); }
    // The page holds the dialog's keyboard (the router gives it the focus), and keys pressed on its
    // buttons come up to it: Enter takes the default button here; Escape goes on to the router,
    // which dismisses the dialog.
    void keyPressEvent(QKeyEvent* event) override
    {
        auto* view = dynamic_cast<DialogScreenViewBase*>(this->view());
        if (view && view->answerEnter(*event)) {
            event->accept();
            return;
        }
        SviperPage<DialogScreenPresenter<T>>::keyPressEvent(event);
    }
    std::shared_ptr<DialogScreenState<T>> buildState(SviperInteractor*) override
    {
        return std::make_shared<DialogScreenState<T>>(this->input());
    }
    std::shared_ptr<IDialogScreenRouter<T>> buildRouter(QWidget* context) override
    {
        return std::make_shared<DialogScreenRouter<T>>(AppRouter::of(context));
    }
};

// The page of the dialog route: the question dialog for the answer type the request carries
// (yes/no questions, the only kind asked); none for a request of another type.
std::unique_ptr<QWidget> buildDialogScreen(const PageRouteInfo& request);

} // namespace vandrel
