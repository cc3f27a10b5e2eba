#include "presentation/widgets/app_text_field.h"

#include "presentation/widgets/control_support.h"

#include <QEvent>
#include <QHBoxLayout>

namespace vandrel {

void setUpFieldEdit(QLineEdit* edit, int spacing)
{
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->setTextMargins(spacing, 0, spacing, 0);
    // Qt's own minimum is a few characters wide, which would push a field sharing a narrow row
    // past the row's end.
    edit->setMinimumWidth(2 * spacing + AppTextField::kMinimumTextWidth);
}

void styleFieldEdit(QLineEdit* edit, const TextStyle& style)
{
    edit->setFrame(false);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit->setFont(style.qfont());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, qcolor(style.color));
    edit->setPalette(palette);
}

AppTextField::AppTextField(std::function<void(const QString&)> onSubmit, QWidget* parent)
    : BaseField(parent), edit_(new QLineEdit), onSubmit_(std::move(onSubmit))
{
    setUpFieldEdit(edit_);
    contentLayout()->addWidget(edit_);
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (onSubmit_)
            onSubmit_(edit_->text());
    });
    onStatesChanged();
}

void AppTextField::setTextTheme(std::optional<FieldTheme> theme)
{
    textTheme_ = std::move(theme);
    onStatesChanged();
}

void AppTextField::onStatesChanged()
{
    const FieldTheme& app = themeOf(this).fieldTheme;
    const FieldTheme& theme = textTheme_ && !isEmpty(textTheme_->textStyle) ? *textTheme_ : app;
    if (std::optional<TextStyle> style = theme.textStyle.resolve(states()))
        styleFieldEdit(edit_, *style);
}

void AppTextField::restyle()
{
    BaseField::restyle();
    onStatesChanged();
}

void AppTextField::changeEvent(QEvent* event)
{
    BaseField::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        edit_->setEnabled(isEnabled());
}

} // namespace vandrel
