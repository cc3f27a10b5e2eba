#pragma once

#include "core/modules/sviper_widget.h"
#include "presentation/screens/editor/editor_screen_presenter.h"

namespace vandrel {

// The editor: the main window's page, where a screenshot record's drawing is made and kept.
class EditorScreen : public SviperPage<EditorScreenPresenter> {
public:
    EditorScreen();

protected:
    std::unique_ptr<SviperViewBase> buildView() override;
    std::shared_ptr<IEditorScreenInteractor> buildInteractor(QWidget* context) override;
    std::shared_ptr<EditorScreenState> buildState(IEditorScreenInteractor* interactor) override;
    std::shared_ptr<IEditorScreenRouter> buildRouter(QWidget* context) override;
};

} // namespace vandrel
