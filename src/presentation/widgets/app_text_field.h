#pragma once

#include "presentation/widgets/base_field.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace vandrel {

// A one-line text box on the field frame:
//
//     auto* name = new AppTextField([this](const QString& text) { rename(text); });
//     name->setText(layer.name());
//
// Enter calls the submit callback with the text; leaving the box submits nothing. The text style
// follows the field theme for the current states.
class AppTextField : public BaseField {
public:
    static constexpr int kInnerSpacing = 8;
    // The least room the text gets between the inner spacings.
    static constexpr int kMinimumTextWidth = 8;

    explicit AppTextField(std::function<void(const QString&)> onSubmit = {}, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QString text() const { return edit_->text(); }
    void setText(const QString& text) { edit_->setText(text); }
    void setOnSubmit(std::function<void(const QString&)> onSubmit) { onSubmit_ = std::move(onSubmit); }
    // Per-field overrides of the application's field theme (its text styles).
    void setTextTheme(std::optional<FieldTheme> theme);

protected:
    void onStatesChanged() override;
    void restyle() override;
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* edit_;
    std::optional<FieldTheme> textTheme_;
    std::function<void(const QString&)> onSubmit_;
};

// A field's text box: aligned to the start with the spacing on both sides, and as narrow as the
// field's share of its row needs (its text scrolls), never wider than the field; its menu is themed
// (useThemedContextMenu).
void setUpFieldEdit(QLineEdit* edit, int spacing = AppTextField::kInnerSpacing);

// The box's own menu (undo, cut, copy, paste…) in the colours of the theme's popup menu. Qt opens it
// as a window of its own, which would take the application's colours whatever the theme.
void useThemedContextMenu(QLineEdit* edit);

// A frameless, transparent line edit for the fields' text boxes, in a text style.
void styleFieldEdit(QLineEdit* edit, const TextStyle& style);

} // namespace vandrel
