/*
 * Runs the tray menu, the capture cycle and the orderly exit. A press creates a cycle with its own
 * serial, then startCapture hides the main window, openCaptureWindow records the new window's id,
 * and onWindowEvent accepts one answer from that id. The failed start, the silent close and the
 * received result all meet in endCapture, which shows the window and clears the cycle. The
 * coroutines are free functions that can outlast the presenter, so after a suspension they test
 * the life token first, and the serial where the cycle matters, before using the presenter again.
 */
#include "presentation/flow/app_flow_presenter.h"

#include "core/async/async.h"
#include "core/json.h"
#include "core/logger.h"
#include "data/database.h"
#include "domain/app/app_environment.h"
#include "domain/screenshot/save_screenshots_action.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/file_refusal_text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vandrel {

namespace {

const Logger& flowLog()
{
    static const Logger logger("AppFlow");
    return logger;
}

// Sets the opacity alone; the other options keep their default state.
WinOptions withOpacity(double opacity)
{
    WinOptions options;
    options.opacity = opacity;
    return options;
}

} // namespace

// Takes the main window off the screen, then asks for a capture window after one more frame.
QCoro::Task<void> startCapture(AppFlowPresenter* flow, std::uint64_t serial)
{
    // The token and the interactor are copied before the first suspension. Afterwards the
    // presenter may be gone, and reading either through the flow pointer would then touch a
    // destroyed object; the copied shared pointer also keeps the interactor alive for this
    // coroutine.
    std::weak_ptr<const void> alive = flow->lifeToken();
    std::shared_ptr<IAppFlowInteractor> interactor = flow->interactor;
    try {
        QCoro::Task<void> hiding = interactor->setWindowOptions(withOpacity(0.0));
        co_await hiding;
    } catch (...) {
        // A failed hide is only logged: the capture goes on with the main window possibly still
        // visible.
        flowLog().error("The main window could not be hidden: " + describeException(std::current_exception()));
    }
    // The order of the two tests matters: isCycle reads the presenter, so it may run only once the
    // token shows that it still exists.
    if (alive.expired() || !flow->isCycle(serial))
        co_return;
    // The callback runs later, when the presenter may have been destroyed or the cycle replaced,
    // so it repeats both tests. Waiting for a frame gives the opacity change a chance to be drawn
    // before the capture window is made.
    interactor->afterNextFrame([flow, alive, serial] {
        if (!alive.expired() && flow->isCycle(serial))
            runUnawaited(openCaptureWindow(flow, serial), "openCaptureWindow");
    });
}

QCoro::Task<void> openCaptureWindow(AppFlowPresenter* flow, std::uint64_t serial)
{
    std::weak_ptr<const void> alive = flow->lifeToken();
    std::shared_ptr<IAppFlowInteractor> interactor = flow->interactor;
    // Stays empty when the creation throws, so an exception and an answer without an id take the
    // same path below.
    std::optional<int> windowId;
    try {
        QCoro::Task<std::optional<int>> creating = interactor->createCaptureWindow();
        windowId = co_await creating;
    } catch (...) {
        flowLog().error("The capture window could not be opened: " + describeException(std::current_exception()));
    }
    if (alive.expired() || !flow->isCycle(serial))
        co_return;
    if (!windowId) {
        // Nothing will answer: the main window comes back at once.
        flowLog().warning("No capture window started");
        QCoro::Task<void> ending = endCapture(flow, serial);
        co_await ending;
        co_return;
    }
    // From here on onWindowEvent can match events to this cycle; until the id is set, no event
    // counts as coming from the capture window.
    flow->cycle_->windowId = windowId;
}

// Hands the capture result over, then brings the main window back.
QCoro::Task<void> receiveCapture(AppFlowPresenter* flow, std::uint64_t serial, CaptureScreenOutput output)
{
    std::weak_ptr<const void> alive = flow->lifeToken();
    std::shared_ptr<IAppFlowInteractor> interactor = flow->interactor;
    // The colours are handed over before the images are saved, so a failed save does not cost
    // them.
    if (!output.colors.empty())
        interactor->addColors(std::move(output.colors));
    if (!output.images.empty()) {
        QString kept;
        try {
            QCoro::Task<QString> finding = interactor->keptFolder();
            kept = co_await finding;
        } catch (...) {
            flowLog().error("No folder to keep unsaved screenshots in: " + describeException(std::current_exception()));
        }
        // Filled by the try block or by its catch, so it holds a result whenever the code below
        // dereferences it. A thrown exception becomes an error result and is reported like a
        // returned one.
        std::optional<Result<Unit>> saved;
        try {
            QCoro::Task<Result<Unit>> saving = interactor->saveScreenshots(std::move(output.images), kept);
            saved = co_await saving;
        } catch (...) {
            saved = Result<Unit>::error(std::current_exception());
        }
        // The images have been handed to the save by now; only the report and the return of the
        // window need the presenter.
        if (alive.expired())
            co_return;
        if (saved->isError())
            flow->reportSaveFailure(*saved, kept);
    }
    // Reached after a failed save as well: the report does not wait for the user, so it cannot
    // hold the main window back.
    QCoro::Task<void> ending = endCapture(flow, serial);
    co_await ending;
}

// The main window comes back (opaque, shown, focused); the cycle ends once it is.
QCoro::Task<void> endCapture(AppFlowPresenter* flow, std::uint64_t serial)
{
    std::weak_ptr<const void> alive = flow->lifeToken();
    std::shared_ptr<IAppFlowInteractor> interactor = flow->interactor;
    try {
        QCoro::Task<void> showing = interactor->showApp(withOpacity(1.0));
        co_await showing;
    } catch (...) {
        flowLog().error("The main window could not be shown: " + describeException(std::current_exception()));
    }
    // The cycle is cleared after the window has been shown, or has failed to show, so presses in
    // between are still ignored. The serial keeps a late call for cycle 1 from clearing cycle 2.
    if (!alive.expired() && flow->isCycle(serial)) {
        flowLog().info("The capture has ended; the main window is back");
        flow->cycle_.reset();
        interactor->captureEnded();
    }
}

QCoro::Task<void> exitAfterStoring(AppFlowPresenter* flow)
{
    std::weak_ptr<const void> alive = flow->lifeToken();
    std::shared_ptr<IAppFlowInteractor> interactor = flow->interactor;
    // The router is copied too, because the question to the user is asked after further
    // suspensions.
    std::shared_ptr<IAppFlowRouter> router = flow->router;
    Result<Unit> stored = Result<Unit>::successEmpty();
    try {
        QCoro::Task<Result<Unit>> storing = interactor->storeOpenWork();
        stored = co_await storing;
    } catch (...) {
        // A throwing store counts as a failed one, so the user is asked in both cases.
        stored = Result<Unit>::error(std::current_exception());
    }
    if (alive.expired() || flow->isDisposed())
        co_return;
    if (stored.isError() && router) {
        flowLog().error("The drawing could not be stored before the program ends: " +
                        describeException(stored.errorCase().error()));
        // Copied by value, and the message built now, because both come from the presenter, which
        // may be gone once showApp has been awaited.
        const UnstoredDrawingTranslation texts = flow->texts().tray.unstoredDrawing;
        const QString message = flow->unstoredDrawingMessage(stored);
        try {
            // The window is brought forward first, so that the question appears in a visible
            // window; if that fails, the question is asked all the same.
            QCoro::Task<void> showing = interactor->showApp(std::nullopt);
            co_await showing;
        } catch (...) {
            flowLog().error("The main window could not be shown: " + describeException(std::current_exception()));
        }
        if (alive.expired())
            co_return;
        QCoro::Task<bool> asking = router->askToQuitWithoutDrawing(texts.title, message, texts.keep, texts.quit);
        const bool quit = co_await asking;
        if (alive.expired() || !quit) {
            flowLog().info("The program stays open with the drawing that could not be stored");
            co_return;
        }
        flowLog().warning("The program ends without the drawing that could not be stored");
    }
    // Reached after a successful store or when the user chose to quit; a presenter that went away
    // or an answer to keep the program open returns earlier.
    interactor->exitApp();
}

AppFlowPresenter::AppFlowPresenter(AppFlowConfiguration configuration, std::shared_ptr<AppLocalization> localization)
    : SviperPresenter(std::move(configuration)),
      localization_(localization ? std::move(localization) : std::make_shared<AppLocalization>())
{
    // Builds the first menu at once; the listeners below rebuild it when the language or the hot
    // keys change.
    updateTrayMenu();
    std::weak_ptr<const void> alive = lifeToken();
    subscriptions_.add(state->localeObs.addListenerValue([this](const std::optional<Locale>&) { updateTrayMenu(); }));
    subscriptions_.add(state->hotKeysObs.addListenerValue([this](const std::vector<AppHotKeyItem>&) { updateTrayMenu(); }));
    // Which hot key was pressed does not matter: each one starts a capture.
    subscriptions_.add(state->hotKeyStream.addListenerValue([this](const AppHotKeyOperation&) { onTakeScreenshotPressed(); }));
    // This listener is not held in the subscription bag, so clearing the bag does not stop it. It
    // therefore checks the life token before it touches the presenter, and then whether that is
    // disposed.
    state->windowEventStream.listen([this, alive](const WindowEvent& event) {
        if (!alive.expired() && !isDisposed())
            onWindowEvent(event);
    });
}

AppFlowPresenter::~AppFlowPresenter()
{
    // Disposal has to start in this destructor: during the base destructor a virtual call would no
    // longer reach the onDispose of this class.
    dispose();
}

void AppFlowPresenter::onDispose()
{
    subscriptions_.clear();
}

const Translation& AppFlowPresenter::texts() const
{
    return localization_->translation();
}

// Replaces the whole menu each time instead of editing single entries, so labels and the shown hot
// key stay in step.
void AppFlowPresenter::updateTrayMenu()
{
    const std::vector<AppHotKeyItem>& hotKeys = state->hotKeysObs.peek();
    const auto screenshotKey = std::find_if(hotKeys.begin(), hotKeys.end(), [](const AppHotKeyItem& item) {
        return item.operation == AppHotKeyOperation::screenshot;
    });
    // Stays empty when no screenshot hot key is registered; the entry is offered all the same.
    std::optional<AppHotKeyItem> hotKey;
    if (screenshotKey != hotKeys.end())
        hotKey = *screenshotKey;
    const TrayTranslation& tray = texts().tray;
    std::vector<TrayMenuItem> items;
    // The callbacks are bound to this presenter's address, so the menu must not call them once the
    // presenter is gone.
    items.push_back({wrap(hotKey, tray.screenshot), VoidCallback::bind<&AppFlowPresenter::onTakeScreenshotPressed>(this)});
    items.push_back({tray.checkUpdates, VoidCallback::bind<&AppFlowPresenter::onCheckUpdatesPressed>(this)});
    items.push_back({tray.about, VoidCallback::bind<&AppFlowPresenter::onAboutPressed>(this)});
    items.push_back({tray.exit, VoidCallback::bind<&AppFlowPresenter::onExitPressed>(this)});
    interactor->setupTrayMenu(std::move(items));
}

void AppFlowPresenter::onTakeScreenshotPressed()
{
    if (isDisposed())
        return;
    // A second capture would freeze the first one's overlay; the window comes back before the next.
    if (cycle_) {
        flowLog().info("A capture is under way; the press is ignored");
        return;
    }
    // Taken before any other step, so a press that arrives during the calls below finds the cycle
    // occupied. The first press gets serial 1 and leaves 2 for the next; a coroutine still holding
    // 1 then fails isCycle once cycle 2 runs.
    cycle_ = Cycle{nextSerial_++, std::nullopt, false};
    // Listeners are told before startCapture runs, while the main window is still on screen.
    state->captureBegins.addValue(Unit{});
    interactor->captureBegins();
    interactor->checkScreenCapturePermission();
    runUnawaited(startCapture(this, cycle_->serial), "startCapture");
}

void AppFlowPresenter::onCheckUpdatesPressed()
{
    interactor->checkUpdates();
}

void AppFlowPresenter::onAboutPressed()
{
    // No options are passed, so the window comes forward with the ones it has; the navigation
    // below does not wait for it.
    runUnawaited(interactor->showApp(std::nullopt), "showApp");
    if (router)
        router->navigateToAboutScreen();
}

void AppFlowPresenter::onExitPressed()
{
    runUnawaited(exitAfterStoring(this), "exitAfterStoring");
}

// Needs an error result, as it reads the error case without a test. The specific causes are tried
// first, and the general wording covers whatever is left.
QString AppFlowPresenter::unstoredDrawingMessage(const Result<Unit>& stored) const
{
    const UnstoredDrawingTranslation& said = texts().tray.unstoredDrawing;
    const std::exception_ptr& error = stored.errorCase().error();
    // A drawing no screenshot holds is kept as a record of its own: the words say so.
    if (StartPageNotKeptExcept::isOne(error))
        return said.startPage(QString::fromStdString(errorMessage(error)));
    if (const std::optional<DatabaseUnavailable> place = databaseFailurePlace(error))
        return said.message(QFileInfo(place->filePath).fileName(), QDir::toNativeSeparators(place->folder),
                            fileRefusalText(texts().fileRefusal, place->cause, place->blockingPath, place->detail));
    return said.failed(QString::fromStdString(errorMessage(error)));
}

void AppFlowPresenter::onWindowEvent(const WindowEvent& event)
{
    // False while no cycle runs or its window has no id yet, so the code below may use the cycle
    // freely once this is true.
    const bool fromCaptureWindow = cycle_ && cycle_->windowId && *cycle_->windowId == event.id;
    if (event.methodName == WindowEvent::windowClosed) {
        // A window that has already answered also closes in the end; the flag keeps that notice
        // from starting a second endCapture.
        if (fromCaptureWindow && !cycle_->answered) {
            // It ended without a word: nothing to save, but the main window comes back.
            flowLog().warning("The capture window " + std::to_string(event.id) + " closed without a result");
            cycle_->answered = true;
            runUnawaited(endCapture(this, cycle_->serial), "endCapture");
        }
        return;
    }
    if (event.methodName != "captureResult")
        return;
    // If window 7 sends two results, the first sets the flag and the second stops here. Results
    // from other windows stop here too.
    if (!fromCaptureWindow || cycle_->answered) {
        flowLog().warning("A capture result from window " + std::to_string(event.id) + " was not expected and is ignored");
        return;
    }
    // Set before the result is read, so even an unreadable one uses up the cycle's single answer.
    cycle_->answered = true;
    // Null arguments or a failed read leave this empty; receiveCapture then has nothing to save
    // and goes straight to endCapture.
    CaptureScreenOutput output;
    try {
        if (!event.arguments.is_null())
            output = CaptureScreenOutput::fromJsonString(event.arguments.get<std::string>());
    } catch (...) {
        // The main window still comes back.
        flowLog().error("The capture result could not be read: " + describeException(std::current_exception()));
    }
    if (output.skippedImages > 0)
        flowLog().error(std::to_string(output.skippedImages) + " captured regions could not be read and are left out");
    // Logged before the output is moved into the coroutine, since its lists could not be counted
    // here afterwards.
    flowLog().info("Capture result from window " + std::to_string(event.id) + ": " + std::to_string(output.images.size()) +
                   " regions, " + std::to_string(output.colors.size()) + " colours");
    runUnawaited(receiveCapture(this, cycle_->serial, std::move(output)), "receiveCapture");
}

void AppFlowPresenter::reportSaveFailure(const Result<Unit>& result, const QString& keptFolder)
{
    // The failure is logged in full first, so a flow without a router still leaves a record.
    const std::string reason = describeException(result.errorCase().error());
    flowLog().error("The screenshots were not saved: " + reason);
    if (!router)
        return;
    const CaptureTranslation& capture = texts().capture;
    // The error code, not the text, tells whether the fallback folder took the images. That
    // decides between the wording that names the folder and the one that gives the reason.
    const bool kept = result.except().code() == std::string(SaveScreenshotsAction::keptElsewhereCode);
    // The user reads the failure's own words, not the program's record of it.
    const QString said = QString::fromStdString(result.except().message().value_or(reason));
    const QString title = kept ? capture.saveFailed.keptTitle : capture.saveFailed.title;
    const QString message = kept ? capture.saveFailed.kept(keptFolder) : capture.saveFailed.lost(said);
    router->showSaveFailure(title, message, capture.saveFailed.close);
}

} // namespace vandrel
