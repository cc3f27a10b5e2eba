#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/screens/settings/settings_screen_presenter.h"

#include <memory>
#include <utility>

namespace vandrel {

class IKeyboardGrab;

// The Settings dialog: the language drop-down, the screenshot folder with its picker button, and
// the screenshot hot-key recorder. One builder view builds it, so a change of language or theme
// rebuilds it; the drop-down and the folder follow their settings on their own.
class SettingsScreenView : public SviperView<SettingsScreenPresenter> {
public:
    static constexpr double kWidth = 600;
    static constexpr double kHeight = 450;

    // The hot-key recorder holds the keyboard through `keyboard` while it records.
    explicit SettingsScreenView(std::shared_ptr<IKeyboardGrab> keyboard) : keyboard_(std::move(keyboard)) {}

protected:
    void init() override;

private:
    std::unique_ptr<QWidget> buildDialog(QWidget* context);
    std::unique_ptr<QWidget> buildBody(QWidget* context);

    std::shared_ptr<IKeyboardGrab> keyboard_;
};

} // namespace vandrel
