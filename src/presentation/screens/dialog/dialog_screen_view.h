#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/screens/dialog/dialog_screen_presenter.h"

#include <QString>

class QKeyEvent;

#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

// The card of the program's dialogs, in the theme above `context`: the title (left out when it is
// blank), the message wrapping at 600 pixels, and the buttons in the order given, each 36 high,
// filled for the primary one and outlined for the others, at the end of the last row. A press on
// button i calls onPressed(i).
struct DialogCardButton {
    QString text;
    bool isPrimary = false;
};
std::unique_ptr<QWidget> buildDialogCard(QWidget* context, const QString& title, const QString& message,
                                         const std::vector<DialogCardButton>& buttons,
                                         const std::function<void(int)>& onPressed);

// The question dialog's widgets, whatever the type of its answers: the dialog card.
class DialogScreenViewBase : public SviperViewBase {
public:
    static constexpr int kMessageWidth = 600;
    static constexpr int kButtonHeight = 36;

    using Button = DialogCardButton;

    // Enter (either one, pressed, not repeated, without modifiers) presses the dialog's button that
    // has the keyboard (reached with Tab), else its default one: the primary button. Answers whether
    // a button took the key; a dialog without a primary button leaves Enter alone.
    bool answerEnter(const QKeyEvent& event);

protected:
    // Builds the dialog; a press on button i calls onPressed(i).
    void build(const QString& title, const QString& message, const std::vector<Button>& buttons,
               std::function<void(int)> onPressed);

private:
    std::vector<Button> buttons_;
    std::function<void(int)> onPressed_;
};

template <class T>
class DialogScreenView : public DialogScreenViewBase {
public:
    DialogScreenPresenter<T>& presenter() const { return static_cast<DialogScreenPresenter<T>&>(*presenterBase()); }

protected:
    void init() override
    {
        const DialogScreenInput<T>& input = presenter().state->input;
        std::vector<Button> buttons;
        for (const DialogButtonInfo<T>& info : input.buttons)
            buttons.push_back({info.text, info.isPrimary});
        build(input.title, input.message, buttons, [this](int index) {
            presenter().onButtonPressed(presenter().state->input.buttons[static_cast<std::size_t>(index)].value);
        });
    }
};

} // namespace vandrel
