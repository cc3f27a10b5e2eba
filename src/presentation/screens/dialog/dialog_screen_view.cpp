/*
 * Builds the card of a question dialog and lets the Enter key press one of its buttons. The
 * buttons are known by their index in the list given: it goes to the press callback and is also
 * stored on each button as a property. The view keeps the list and the callback, so build must run
 * before answerEnter can choose a button.
 */
#include "presentation/screens/dialog/dialog_screen_view.h"

#include "core/views/rebuildable_view.h"
#include "presentation/common/app_theme.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/control_support.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <optional>

namespace vandrel {

namespace {

constexpr int kPadding = 24;
// Which of the dialog's buttons a button of the card is.
constexpr char kButtonIndex[] = "dialogButtonIndex";

// The dialog's surface: the dialog colour, rounded.
class DialogCard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        const ScaffoldDialogTheme& theme = themeOf(this).dialogTheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintRoundedBox(painter, QRectF(rect()), theme.radius, theme.bodyColor, theme.dividerColor, 0.0);
    }
};

} // namespace

std::unique_ptr<QWidget> buildDialogCard(QWidget* context, const QString& title, const QString& message,
                                         const std::vector<DialogCardButton>& buttons,
                                         const std::function<void(int)>& onPressed)
{
    const ScaffoldDialogTheme& theme = AppTheme::of(context).dialogTheme;
    auto card = std::make_unique<DialogCard>();
    auto* column = new QVBoxLayout(card.get());
    // No bottom margin here: the button row brings its own 16, 8 under each button and 8 under the
    // row.
    column->setContentsMargins(kPadding, kPadding, kPadding, 0);
    column->setSpacing(0);
    if (!title.trimmed().isEmpty()) {
        auto* label = new QLabel(title);
        label->setObjectName(QStringLiteral("dialogTitle"));
        applyTextStyle(label, theme.titleStyle);
        column->addWidget(label);
        column->addSpacing(2);
    }
    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    text->setMaximumWidth(DialogScreenViewBase::kMessageWidth);
    applyTextStyle(text, theme.bodyStyle.withSize(14));
    column->addWidget(text);
    column->addSpacing(kPadding - 8);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, kPadding - 8 - 8, 8);
    actions->setSpacing(0);
    actions->addStretch(1);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* button = new AppButton(buttons[i].isPrimary ? AppButtonType::primary : AppButtonType::outline);
        button->setObjectName(QStringLiteral("dialogButton"));
        button->setText(buttons[i].text);
        button->setButtonHeight(DialogScreenViewBase::kButtonHeight);
        // The callback and index are captured by copy, since a press comes long after this
        // function has returned.
        button->setOnPressed([onPressed, i] { onPressed(static_cast<int>(i)); });
        button->setProperty(kButtonIndex, static_cast<int>(i));
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(8, 0, 0, 8);
        inset->addWidget(button);
        actions->addLayout(inset);
    }
    // The buttons have no parent until this line; joining the card's layout makes the card their
    // owner.
    column->addLayout(actions);
    return card;
}

void DialogScreenViewBase::build(const QString& title, const QString& message, const std::vector<Button>& buttons,
                                 std::function<void(int)> onPressed)
{
    buttons_ = buttons;
    onPressed_ = onPressed;
    // Captures copies, because the arguments may be the caller's locals and the builder must not
    // depend on them afterwards.
    fillWithBuilder(this, [=](QWidget* context) { return buildDialogCard(context, title, message, buttons, onPressed); });
}

bool DialogScreenViewBase::answerEnter(const QKeyEvent& event)
{
    // Enter on the numeric keypad carries the keypad modifier, which must not count as a held key.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) || held != Qt::NoModifier ||
        event.isAutoRepeat() || !onPressed_)
        return false;
    std::optional<int> chosen;
    QWidget* focus = window()->focusWidget();
    // The focus may be null, lie outside this view or be a button that is not one of the card's;
    // each case falls through to the primary button.
    if (dynamic_cast<AppButton*>(focus) && isAncestorOf(focus) && focus->property(kButtonIndex).isValid())
        chosen = focus->property(kButtonIndex).toInt();
    // Skipped when a focused button was found; otherwise the first primary button wins.
    for (std::size_t i = 0; !chosen && i < buttons_.size(); ++i)
        if (buttons_[i].isPrimary)
            chosen = static_cast<int>(i);
    if (!chosen)
        return false;
    // A copy: the press closes the dialog, which may end this view.
    const std::function<void(int)> press = onPressed_;
    // Members must not be used after this call, as the view may be gone.
    press(*chosen);
    return true;
}

} // namespace vandrel
