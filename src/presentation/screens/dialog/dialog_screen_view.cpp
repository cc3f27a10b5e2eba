#include "presentation/screens/dialog/dialog_screen_view.h"

#include "core/views/rebuildable_view.h"
#include "presentation/common/app_theme.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/control_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vandrel {

namespace {

constexpr int kPadding = 24;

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
        button->setOnPressed([onPressed, i] { onPressed(static_cast<int>(i)); });
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(8, 0, 0, 8);
        inset->addWidget(button);
        actions->addLayout(inset);
    }
    column->addLayout(actions);
    return card;
}

void DialogScreenViewBase::build(const QString& title, const QString& message, const std::vector<Button>& buttons,
                                 std::function<void(int)> onPressed)
{
    fillWithBuilder(this, [=](QWidget* context) { return buildDialogCard(context, title, message, buttons, onPressed); });
}

} // namespace vandrel
