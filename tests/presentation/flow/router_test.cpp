/*
 * Drives the router of a window with labels as screens and launchers that record instead of
 * opening anything. Routes are opened through AppRouter, which is reached by way of the
 * configuration, and the effect is read from the AppRouterView: its page names, its screens and
 * where the keyboard focus is. Opening a dialog gives a task that completes when that dialog
 * closes, and pop() closes the top page, with or without an output. The later tests cover the two
 * ways out to the desktop, the file manager and links.
 */
#include "app/services/file_explorer_service.h"
#include "presentation/flow/app_router.h"
#include "presentation/flow/recording_launchers.h"
#include "presentation/flow/url_launcher.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace vandrel::test {
namespace {

// A left press and release, delivered as the window system would (ignored events go to the parent).
void click(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    // The last button argument is the state after the event: left is down after the press, and
    // nothing is down after the release.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

TEST(RouteTableTest, EachWindowServesItsOwnRoutes)
{
    // The flag chooses the window: false gives the capture window's table, true the main window's.
    // Neither finds the other's first page.
    const AppRouterConfig capture(false);
    ASSERT_EQ(capture.routes().size(), 1u);
    EXPECT_EQ(capture.initialRoute().path, "/capture");
    EXPECT_EQ(capture.initialRoute().pageName, "CaptureScreenRoute");
    EXPECT_EQ(capture.find(pages::editor), nullptr);

    const AppRouterConfig main(true);
    EXPECT_EQ(main.initialRoute().path, "/editor");
    EXPECT_EQ(main.find(pages::capture), nullptr);
    // The four dialogs share one path, so a route has to be looked up by its page name and not by
    // its path.
    for (const QString& dialog : {pages::settings, pages::licenses, pages::about, pages::dialog}) {
        const AppRouteDefinition* route = main.find(dialog);
        ASSERT_NE(route, nullptr) << dialog.toStdString();
        EXPECT_EQ(route->path, "/dialog");
        EXPECT_EQ(route->kind, AppRouteKind::dialog);
        EXPECT_FALSE(route->initial);
        EXPECT_TRUE(route->keepAliveWhenCovered);
    }
    EXPECT_EQ(captureScreenRoute({.key = "k"}).argsText, "CaptureScreenRouteArgs{key: k}");
    // Without arguments the route still carries an args object, with an empty key; the settings
    // route below has no arguments to print.
    EXPECT_EQ(captureScreenRoute().argsAs<CaptureScreenRouteArgs>()->key, "");
    EXPECT_TRUE(settingsScreenRoute().argsText.empty());
}

// The main window's router with a labelled screen for each route.
class RouterTest : public ::testing::Test {
protected:
    RouterTest()
    {
        PageBuilders builders;
        // Every route of the table gets a builder, so no navigation in these tests fails for want
        // of a screen. The label's text is the page name.
        for (const AppRouteDefinition& route : config.routes()) {
            builders[route.pageName] = [this](const PageRouteInfo& request) {
                built.push_back(request.pageName);
                auto screen = std::make_unique<QLabel>(request.pageName);
                // Gives the dialog an area to hit. At 200 by 100, centred in the 800 by 600 view,
                // it begins at (300, 250), so the point (5, 5) of the barrier lies well outside
                // it.
                screen->setMinimumSize(200, 100);
                return screen;
            };
        }
        RouterPlatform platform;
        platform.fileExplorer = std::make_shared<FileExplorerService>(files);
        platform.urlLauncher = links;
        view = std::make_unique<AppRouterView>(config, builders, platform);
        view->resize(800, 600);
        view->show();
    }

    AppRouter router() { return AppRouter::of(config); }

    // Members are destroyed in reverse order, so the view, declared last, goes before the
    // configuration and the launchers it was built with.
    AppRouterConfig config{true};
    std::shared_ptr<RecordingFileManager> files = std::make_shared<RecordingFileManager>();
    std::shared_ptr<RecordingUrlLauncher> links = std::make_shared<RecordingUrlLauncher>();
    std::vector<QString> built;
    std::unique_ptr<AppRouterView> view;
};

TEST_F(RouterTest, OpeningAScreenClosesTheDialogThatIsOpen)
{
    EXPECT_EQ(view->pageNames(), std::vector<QString>{pages::editor});
    // With one page on the stack pop() refuses and returns false, so the window is never left
    // without a page.
    EXPECT_FALSE(router().pop()) << "the first route stays";

    auto about = runTask(router().navigateToAboutScreen(), 50);
    EXPECT_FALSE(about.done) << "completes only when the About screen closes";
    // The second dialog takes the place of the first: the names go from editor and about to editor
    // and settings, not to a stack of three.
    auto settings = runTask(router().navigateToSettingsScreen(), 50);
    EXPECT_EQ(view->pageNames(), (std::vector<QString>{pages::editor, pages::settings}));
    EXPECT_EQ(AppRouterView::of(view->screenAt(1)), view.get());

    // The dialog sits centred over the editor; the editor is still there.
    QWidget* dialog = view->screenAt(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // A dialog's parent is the barrier, which fills the view and keeps the page below from being
    // clicked.
    EXPECT_EQ(dialog->parentWidget()->geometry(), view->rect()) << "the barrier covers the window";
    EXPECT_EQ(dialog->geometry().center(), view->rect().center());
    EXPECT_TRUE(view->screenAt(0)->isVisible());
}

TEST_F(RouterTest, AQuestionDialogGivesTheValueItWasClosedWith)
{
    DialogScreenInput<bool> question;
    question.title = "Delete confirm";
    // Two levels are needed: the outer optional says whether the dialog has closed, the inner one
    // is the answer, which is empty when it closed without an output. It is shared because the
    // coroutine writes to it after ask() has returned.
    auto answered = std::make_shared<std::optional<std::optional<bool>>>();
    // Captures nothing and takes its arguments by value: a coroutine keeps copies of its
    // parameters in its frame, whereas captures would belong to the lambda object.
    auto ask = [](AppRouter router, DialogScreenInput<bool> input,
                  std::shared_ptr<std::optional<std::optional<bool>>> out) -> QCoro::Task<void> {
        QCoro::Task<std::optional<bool>> asking = router.navigateToDialog(std::move(input));
        *out = co_await asking;
    };

    // The returned task is dropped on purpose. A QCoro task runs at once up to its first
    // suspension and goes on without its handle, so the dialog is already open on the next line.
    ask(router(), question, answered);
    EXPECT_EQ(view->pageNames().back(), pages::dialog);
    ASSERT_TRUE(router().pop(DialogScreenOutput<bool>{true}));
    ASSERT_TRUE(waitFor([&] { return answered->has_value(); }));
    EXPECT_EQ(**answered, std::optional<bool>(true));

    // Closed without an output: none, not a default value.
    answered->reset();
    ask(router(), question, answered);
    ASSERT_TRUE(router().pop());
    ASSERT_TRUE(waitFor([&] { return answered->has_value(); }));
    EXPECT_EQ(**answered, std::nullopt);

    // A press on the dimmed area outside the dialog closes it the same way.
    answered->reset();
    ask(router(), question, answered);
    QWidget* barrier = view->screenAt(1)->parentWidget();
    click(barrier, QPoint(5, 5));
    ASSERT_TRUE(waitFor([&] { return answered->has_value(); }));
    EXPECT_EQ(**answered, std::nullopt);
    EXPECT_EQ(view->pageNames(), std::vector<QString>{pages::editor});

    // A press on the dialog itself does not.
    answered->reset();
    ask(router(), question, answered);
    // A plain label ignores mouse presses, so this one travels on to its parent, the barrier. The
    // barrier has to tell it from a press on the dimmed area by its position.
    click(view->screenAt(1), QPoint(5, 5));
    settle();
    // The dialog is still open, so nothing has been written to answered since its reset.
    EXPECT_FALSE(answered->has_value());
    EXPECT_EQ(view->pageNames().size(), 2u);
}

// A closed dialog gives the keyboard back to the widget of the page below that had it, or to the
// page's screen when that widget has gone while the dialog was open.
TEST_F(RouterTest, AClosedDialogGivesTheKeyboardBackToWhereItWas)
{
    QWidget* page = view->screenAt(0);
    auto* field = new QLineEdit(page);
    field->show();
    // focusWidget() reports a widget of the active window, so without this the wait below could
    // run out.
    view->activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }));

    QCoro::Task<void> settings = router().navigateToSettingsScreen();
    ASSERT_EQ(view->pageNames().back(), pages::settings);
    EXPECT_EQ(QApplication::focusWidget(), view->screenAt(1)) << "the dialog takes the keyboard";
    ASSERT_TRUE(router().pop());
    EXPECT_EQ(QApplication::focusWidget(), field);

    QCoro::Task<void> about = router().navigateToAboutScreen();
    ASSERT_EQ(view->pageNames().back(), pages::about);
    // Destroys the widget that had the keyboard while the dialog is open. The router must not hold
    // on to a dangling pointer, and the focus falls back to the page's screen.
    delete field;
    ASSERT_TRUE(router().pop());
    EXPECT_EQ(QApplication::focusWidget(), page);
}

// Tab and Shift+Tab go round the dialog's own controls, whatever lies after them in the window's tab
// order; one hidden or disabled is passed over, and a dialog without any keeps the keyboard itself.
TEST_F(RouterTest, TabGoesRoundTheDialogsControlsOnly)
{
    QWidget* page = view->screenAt(0);
    QCoro::Task<void> settings = router().navigateToSettingsScreen();
    QWidget* dialog = view->screenAt(1);
    ASSERT_NE(dialog, nullptr);
    view->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == dialog; }));
    // Makes a button as a direct child of the dialog. Tab order follows the order of creation, not
    // the position: first, hidden, disabled, last.
    const auto button = [&](const char* name, QPoint at) {
        auto* made = new QPushButton(QString::fromLatin1(name), dialog);
        made->move(at);
        made->show();
        return made;
    };
    QPushButton* first = button("first", QPoint(0, 0));
    QPushButton* hidden = button("hidden", QPoint(0, 30));
    hidden->hide();
    QPushButton* disabled = button("disabled", QPoint(0, 60));
    disabled->setEnabled(false);
    QPushButton* last = button("last", QPoint(100, 0));
    // Made after the dialog's controls: next to them in the window's tab order.
    auto* behind = new QLineEdit(page);
    behind->show();

    // Tab, or Shift+Tab, where the keyboard is; then where it has gone.
    const auto tab = [](bool forward) {
        // The key goes to whichever widget has the focus now, so successive calls walk along the
        // order one step at a time.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        return QApplication::focusWidget();
    };
    // Starts on the dialog itself, so the first Tab enters at the first control; the next one
    // passes over the hidden and the disabled button to reach the last.
    EXPECT_EQ(tab(true), first);
    EXPECT_EQ(tab(true), last);
    EXPECT_EQ(tab(true), first) << "round again, not on to the page behind";
    EXPECT_EQ(tab(false), last);
    EXPECT_EQ(tab(false), first);
    dialog->setFocus();
    EXPECT_EQ(tab(false), last) << "from the dialog itself back to its last control";

    for (QPushButton* b : {first, last})
        b->setEnabled(false);
    // Disabling a button that has the focus moves the focus elsewhere, so it is put back on the
    // dialog to start from a known place.
    dialog->setFocus();
    EXPECT_EQ(tab(true), dialog) << "nothing to go to: the dialog keeps the keyboard";
    EXPECT_FALSE(behind->hasFocus());
}

TEST_F(RouterTest, ARouteWithoutAScreenIsRefused)
{
    AppRouterConfig capture(false);
    // No builders and no platform services are given, and the capture page is still listed as the
    // view's first page.
    AppRouterView captureView(capture, {}, {});
    // The refusal arrives through the task as a failure, not as a dialog that never closes, and
    // the stack stays as it was.
    auto opened = runTask(AppRouter::of(capture).navigateToSettingsScreen());
    EXPECT_TRUE(opened.failed()) << "the capture window has no settings route";
    EXPECT_EQ(captureView.pageNames(), std::vector<QString>{pages::capture});
}

TEST_F(RouterTest, OpenFileExplorer)
{
    const QString folder = tempFolder();
    const QString file = QDir(folder).filePath("shot.png");
    // Opening for writing creates the file, and the temporary QFile closes it again at the end of
    // the statement.
    QFile(file).open(QIODevice::WriteOnly);
    struct Case {
        QString path;
        bool opened;
        QString shown;
    };
    // A path that exists is shown as it is. A file that has gone falls back to the folder it was
    // in, and if that folder is missing too, the call returns false and shows nothing.
    const std::vector<Case> cases = {
        {folder, true, "folder " + folder},
        {file, true, "file " + file},
        {QDir(folder).filePath("deleted.png"), true, "folder " + folder},
        {QDir(folder).filePath("gone/deleted.png"), false, ""},
    };
    for (const Case& c : cases) {
        files->shown.clear();
        EXPECT_EQ(router().openFileExplorer(c.path), c.opened) << c.path.toStdString();
        // openFileExplorer() returns its verdict directly while the launcher's work is a task, so
        // pending work gets to run before the record is read.
        settle();
        EXPECT_EQ(files->shown, c.shown.isEmpty() ? QStringList() : QStringList{c.shown}) << c.path.toStdString();
    }
}

TEST_F(RouterTest, IntentLink)
{
    // The bracket opens an IPv6 address that is never closed, so QUrl finds the text invalid.
    EXPECT_FALSE(awaitTask(router().intentLink("http://[broken")));
    EXPECT_TRUE(links->asked.isEmpty()) << "a text that is no link never reaches the launcher";

    links->launchable = false;
    EXPECT_FALSE(awaitTask(router().intentLink("https://vandrel.app")));
    // The launcher was asked exactly once; its refusal makes the result false, and launch() is not
    // called.
    EXPECT_EQ(links->asked, QStringList{"https://vandrel.app"});
    EXPECT_TRUE(links->launched.isEmpty());

    links->launchable = true;
    EXPECT_TRUE(awaitTask(router().intentLink("https://vandrel.app/about")));
    EXPECT_EQ(links->launched, QStringList{"https://vandrel.app/about"});
}

TEST(DesktopUrlLauncherTest, OnlyWebAndMailLinks)
{
    DesktopUrlLauncher launcher;
    const std::vector<std::pair<QString, bool>> cases = {
        {"https://vandrel.app", true},     {"http://example.org/a?b=c", true}, {"mailto:hello@vandrel.app", true},
        {"file:///home/u/.bashrc", false}, {"javascript:alert(1)", false},      {"ftp://example.org", false},
        {"vandrel://open", false},         {"https://", false},                 {"mailto:", false},
    };
    for (const auto& [url, launchable] : cases)
        EXPECT_EQ(launcher.canLaunch(QUrl(url)), launchable) << url.toStdString();
}

} // namespace
} // namespace vandrel::test
