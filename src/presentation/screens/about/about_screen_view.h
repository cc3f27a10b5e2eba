#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/screens/about/about_screen_presenter.h"

#include <memory>

namespace vandrel {

// The About dialog: logo, name, version, links and the built-on line. Everything is built by one
// builder view, so a change of language or theme rebuilds it; the version line and the built-on
// line follow their observables on their own.
class AboutScreenView : public SviperView<AboutScreenPresenter> {
public:
    static constexpr double kWidth = 450;
    static constexpr double kHeight = 260;

protected:
    void init() override;

private:
    std::unique_ptr<QWidget> buildDialog(QWidget* context);
    std::unique_ptr<QWidget> buildBody(QWidget* context);
};

} // namespace vandrel
