/*
 * Shows the capture screen once a screenshot is there. The view listens to the state's screenshot,
 * and the first one that isn't null makes it build the canvas inside a detector that turns keys
 * into intents and intents into presenter calls. The page supplies the view, the interactor and
 * the state.
 */
#include "presentation/screens/capture/capture_screen.h"

#include "app/app_configuration.h"
#include "core/views/inherited_value.h"
#include "presentation/common/app_theme.h"
#include "presentation/common/shortcuts.h"
#include "presentation/screens/capture/widget/capture_canvas.h"

#include <QVBoxLayout>

namespace vandrel {

CaptureScreenView::~CaptureScreenView()
{
    // The canvas listens to the state, which goes with the presenter before the child widgets.
    delete detector_.data();
    // Without a presenter there is no state to unregister from. Otherwise the listener must go,
    // since it is bound to this view.
    if (presenterBase())
        presenter().state->screenshot.removeListener(VoidCallback::bind<&CaptureScreenView::rebuild>(this));
}

void CaptureScreenView::init()
{
    // Listening alone would miss a screenshot that is already there, so rebuild() is also called
    // once directly.
    presenter().state->screenshot.addListener(VoidCallback::bind<&CaptureScreenView::rebuild>(this));
    rebuild();
}

void CaptureScreenView::rebuild()
{
    std::shared_ptr<const Screenshot> screenshot = presenter().state->screenshot.peek();
    // The widgets are built only once: a null screenshot leaves the view waiting, and any
    // screenshot after the first is ignored.
    if (!screenshot || built_)
        return;
    built_ = true;
    const AppTheme& theme = AppTheme::of(this);
    const CaptureThemes themes{theme.rectCropItemTheme, theme.measureCropItemTheme, theme.colorCropItemTheme,
                               theme.cursorDrawerTheme, theme.lensDrawerTheme};

    // The canvas sits at the top-left corner, at the screenshot's size, whatever the window's.
    auto box = std::make_unique<QWidget>();
    auto* canvas = new CaptureCanvas(presenter(), screenshot, themes, clock_, box.get());
    canvas->move(0, 0);
    canvas_ = canvas;

    // The detector starts with empty actions and shortcuts because the activators below need a
    // pointer to it. It takes over the box, and with it the canvas.
    auto* detector = new FocusableActionDetectorDeprecated({}, {}, std::move(box), this);
    detector_ = detector;
    CaptureScreenPresenter* p = &presenter();
    detector->setActions({
        actionFor<CancelIntent>([p](const CancelIntent&) { p->onCancelPressed(); }),
        actionFor<EnterIntent>([p](const EnterIntent&) { p->onEnterPressed(); }),
        actionFor<ModeIntent>([p](const ModeIntent& intent) { p->onModePressed(intent.mode); }),
    });
    const auto key = [detector](int qtKey, std::shared_ptr<const Intent> intent) {
        return ShortcutEntry{std::make_shared<IntentActivator>(qtKey, detector), std::move(intent)};
    };
    // Return and the keypad's Enter are different keys in Qt, so both are mapped. Pressing 2 gives
    // ModeIntent(2), which ends in onModePressed(2).
    detector->setShortcuts({
        key(Qt::Key_Escape, std::make_shared<CancelIntent>()),
        key(Qt::Key_Return, std::make_shared<EnterIntent>()),
        key(Qt::Key_Enter, std::make_shared<EnterIntent>()),
        key(Qt::Key_1, std::make_shared<ModeIntent>(1)),
        key(Qt::Key_2, std::make_shared<ModeIntent>(2)),
        key(Qt::Key_3, std::make_shared<ModeIntent>(3)),
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(detector);
    // The screenshot may arrive when the view is already on screen, where Qt doesn't show a new
    // child at once. The focus goes to the detector so that key presses reach it.
    detector->show();
    detector->setFocus(Qt::OtherFocusReason);
}

CaptureScreen::CaptureScreen(std::shared_ptr<ICaptureScreenInteractor> interactor, std::shared_ptr<CaptureClock> clock,
                             QWidget* parent)
    : SviperPage(QStringLiteral("CaptureScreen")), interactor_(std::move(interactor)), clock_(std::move(clock))
{
    setParent(parent);
}

std::unique_ptr<SviperViewBase> CaptureScreen::buildView()
{
    return std::make_unique<CaptureScreenView>(clock_);
}

std::shared_ptr<ICaptureScreenInteractor> CaptureScreen::buildInteractor(QWidget* context)
{
    // An interactor given to the constructor takes precedence; the configuration is looked up in
    // the context only without one.
    if (interactor_)
        return interactor_;
    return std::make_shared<CaptureScreenInteractor>(get<IAppConfiguration>(context));
}

std::shared_ptr<CaptureScreenState> CaptureScreen::buildState(ICaptureScreenInteractor* interactor)
{
    return std::make_shared<CaptureScreenState>(interactor->colorFormatObs(), interactor->focusObs());
}

} // namespace vandrel
