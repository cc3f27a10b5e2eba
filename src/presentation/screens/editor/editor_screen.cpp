#include "presentation/screens/editor/editor_screen.h"

#include "app/app_configuration.h"
#include "core/views/inherited_value.h"
#include "presentation/screens/editor/editor_screen_view.h"

namespace vandrel {

EditorScreen::EditorScreen() : SviperPage(QStringLiteral("EditorScreen")) {}

std::unique_ptr<SviperViewBase> EditorScreen::buildView()
{
    auto view = std::make_unique<EditorScreenView>();
    // The keyboard given to the page goes on to what the view says takes it (its canvas).
    setFocusProxy(view.get());
    return view;
}

std::shared_ptr<IEditorScreenInteractor> EditorScreen::buildInteractor(QWidget* context)
{
    return std::make_shared<EditorScreenInteractor>(get<IAppConfiguration>(context));
}

std::shared_ptr<EditorScreenState> EditorScreen::buildState(IEditorScreenInteractor* interactor)
{
    // A stored layout that cannot be read (or misses a panel) gives the default one.
    return std::make_shared<EditorScreenState>(readLayoutConfiguration(interactor->layoutConfigurationText()),
                                               interactor->selectedColorItem());
}

std::shared_ptr<IEditorScreenRouter> EditorScreen::buildRouter(QWidget* context)
{
    return std::make_shared<EditorScreenRouter>(context);
}

} // namespace vandrel
