/*
 * Drives keyboard shortcuts through Qt key events and records what they trigger. The Screen
 * fixture puts a detector with a text field in a window, binds keys to intents and intents to
 * callbacks that append a name to fired. A press goes to the focused widget; if a shortcut answers
 * it, fired grows and the event is accepted, otherwise an unhandled press climbs to the window,
 * where KeyCatcher counts it. Bindings must be set after the detector exists, since their
 * activators point to it. The last two tests do without the fixture.
 */
#include "presentation/common/shortcuts.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace vandrel {
namespace {

// Counts the key presses that travel up to it unhandled.
class KeyCatcher : public QObject {
public:
    int reached = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Releases are not counted, so a press and its release add one.
        if (event->type() == QEvent::KeyPress)
            ++reached;
        // False lets the event go on; the filter watches and does not consume.
        return false;
    }
};

// A screen: its detector is the focus node, with a text field and a plain view inside, bound like
// the editor's and the capture screen's shortcuts.
struct Screen : ::testing::Test {
    QWidget window;
    // Owned by window through Qt's parent chain, like the field; the pointers here just observe.
    FocusableActionDetectorDeprecated* detector = nullptr;
    QLineEdit* field = nullptr;
    KeyCatcher catcher;
    std::vector<std::string> fired;

    void SetUp() override
    {
        auto content = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(content.get());
        field = new QLineEdit(QStringLiteral("text"));
        layout->addWidget(field);
        // Both maps start empty because the activators in bindings() need the detector's address,
        // which does not exist yet.
        auto owned = std::make_unique<FocusableActionDetectorDeprecated>(ActionMap{}, ShortcutMap{}, std::move(content));
        detector = owned.get();
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(owned.release());
        window.installEventFilter(&catcher);

        // The returned callback keeps the name and adds the number of a ModeIntent: record("mode")
        // run for ModeIntent(3) appends "mode3". The pointer form of dynamic_cast gives null for
        // another intent, which then appends the bare name.
        const auto record = [this](const char* what) {
            return [this, what](const Intent& intent) {
                auto* mode = dynamic_cast<const ModeIntent*>(&intent);
                fired.push_back(mode ? std::string(what) + std::to_string(mode->mode) : what);
            };
        };
        // CopyIntent has a key in bindings() but no action here;
        // AnIntentWithoutActionLeavesTheEventUnhandled depends on that gap.
        detector->setActions({
            {typeid(UndoIntent), std::make_shared<CallbackActionDeprecated>(record("undo"))},
            {typeid(RedoIntent), std::make_shared<CallbackActionDeprecated>(record("redo"))},
            {typeid(SelectAllIntent), std::make_shared<CallbackActionDeprecated>(record("selectAll"))},
            {typeid(CancelIntent), std::make_shared<CallbackActionDeprecated>(record("cancel"))},
            {typeid(DeleteIntent), std::make_shared<CallbackActionDeprecated>(record("delete"))},
            {typeid(EnterIntent), std::make_shared<CallbackActionDeprecated>(record("enter"))},
            {typeid(ModeIntent), std::make_shared<CallbackActionDeprecated>(record("mode"))},
        });
        detector->setShortcuts(bindings());
        window.show();
        window.activateWindow();
        focus(detector);
    }

    // Builds new activators and intents at each call, so two results share none of them and can
    // match only by value; EqualMapsChangeNothing relies on this.
    ShortcutMap bindings()
    {
        const auto bind = [this](int key, bool control, std::shared_ptr<const Intent> intent) {
            return ShortcutEntry{std::make_shared<IntentActivator>(key, detector, control), std::move(intent)};
        };
        // Return and the keypad's Enter are separate Qt keys, hence two entries for one intent.
        // EqualMapsChangeNothing removes the last entry and then presses Ctrl+Z, so the undo entry
        // must not be last.
        return {
            bind(Qt::Key_Z, true, std::make_shared<UndoIntent>()),
            bind(Qt::Key_Y, true, std::make_shared<RedoIntent>()),
            bind(Qt::Key_A, true, std::make_shared<SelectAllIntent>()),
            bind(Qt::Key_C, true, std::make_shared<CopyIntent>()),
            bind(Qt::Key_Escape, false, std::make_shared<CancelIntent>()),
            bind(Qt::Key_Delete, false, std::make_shared<DeleteIntent>()),
            bind(Qt::Key_Enter, false, std::make_shared<EnterIntent>()),
            bind(Qt::Key_Return, false, std::make_shared<EnterIntent>()),
            bind(Qt::Key_1, false, std::make_shared<ModeIntent>(1)),
            bind(Qt::Key_2, false, std::make_shared<ModeIntent>(2)),
            bind(Qt::Key_3, false, std::make_shared<ModeIntent>(3)),
        };
    }

    // Focus may arrive later than the call, once the window is active, so it is waited for. The
    // method returns void because ASSERT_TRUE needs that.
    void focus(QWidget* widget)
    {
        widget->setFocus();
        ASSERT_TRUE(test::waitFor([widget] { return QApplication::focusWidget() == widget; }));
    }

    // A key event sent to the focused view, as the window system would deliver it.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false, quint32 scanCode = 0,
               QEvent::Type type = QEvent::KeyPress)
    {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, QString(), repeat);
        // Delivered before the call returns, so fired and the catcher's count are up to date right
        // after press().
        QApplication::sendEvent(QApplication::focusWidget(), &event);
        return event.isAccepted();
    }
};

// Of eight presses three fire and five do not, and five is the count the window sees. Shift, Alt
// or Meta on top of Ctrl spoils Ctrl+Z, and so does Ctrl on Delete, which is bound without it.
TEST_F(Screen, ModifiersMustMatchExactly)
{
    EXPECT_TRUE(press(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_FALSE(press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(press(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(press(Qt::Key_Z, Qt::ControlModifier | Qt::MetaModifier));
    EXPECT_FALSE(press(Qt::Key_Z));
    EXPECT_FALSE(press(Qt::Key_Delete, Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_Delete));
    EXPECT_TRUE(press(Qt::Key_Y, Qt::ControlModifier));
    EXPECT_EQ(fired, (std::vector<std::string>{"undo", "delete", "redo"}));
    // What no shortcut answered travelled on to the window.
    EXPECT_EQ(catcher.reached, 5);
}

// One press, two auto-repeats and a release yield one entry.
TEST_F(Screen, HeldKeysFireOnce)
{
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier, true);
    press(Qt::Key_Z, Qt::ControlModifier, true);
    press(Qt::Key_Z, Qt::ControlModifier, false, 0, QEvent::KeyRelease);
    EXPECT_EQ(fired, (std::vector<std::string>{"undo"}));
}

// The keypad flag does not count as a modifier, so keypad 3 gives mode3, while Shift does: Shift+2
// leaves no mode2. Six presses therefore make five entries.
TEST_F(Screen, EnterDigitsAndTheKeypad)
{
    press(Qt::Key_Return);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    press(Qt::Key_1);
    press(Qt::Key_3, Qt::KeypadModifier);
    press(Qt::Key_2, Qt::ShiftModifier);
    press(Qt::Key_Escape);
    EXPECT_EQ(fired, (std::vector<std::string>{"enter", "enter", "mode1", "mode3", "cancel"}));
}

// Neither key value is in bindings(), so the scan code, passed after the repeat flag, decides. The
// other tests leave it at 0.
TEST_F(Screen, ANonLatinLayoutStillUndoes)
{
    // Ctrl+Я on a Russian layout: the key in Z's place (X key code 52).
    EXPECT_TRUE(press(0x042F, Qt::ControlModifier, false, 52));
    // Another non-Latin key in a place that is no shortcut's.
    EXPECT_FALSE(press(0x0416, Qt::ControlModifier, false, 47));
    EXPECT_EQ(fired, (std::vector<std::string>{"undo"}));
}

TEST_F(Screen, AFocusedTextFieldKeepsTheScreensShortcuts)
{
    focus(field);
    field->selectAll();
    // Leaves the field without a selection, so the one found below must come from Ctrl+A.
    field->deselect();
    press(Qt::Key_A, Qt::ControlModifier);
    // The field took Ctrl+A for itself; Escape, which it leaves alone, still does not reach the
    // screen's cancel: the screen's node does not hold the focus.
    EXPECT_TRUE(field->hasSelectedText());
    press(Qt::Key_Escape);
    EXPECT_TRUE(fired.empty());
    // The same key now reaches the screen's action, which shows that the focus made the difference
    // and not the binding.
    focus(detector);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(fired, (std::vector<std::string>{"selectAll"}));
}

// Each window has its own focus: a key the window system delivers to this window reaches its
// shortcuts while the application still counts another window as the active one.
TEST_F(Screen, AnotherWindowsFocusDoesNotBlockThisWindowsShortcuts)
{
    QWidget other;
    auto* elsewhere = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    elsewhere->setFocus();
    ASSERT_TRUE(test::waitFor([&] { return QApplication::focusWidget() == elsewhere; }));

    QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the detector, because press() would go to the application's focus widget,
    // which is the field in the other window.
    QApplication::sendEvent(detector, &event);
    EXPECT_EQ(fired, std::vector<std::string>{"enter"});
}

TEST_F(Screen, AnIntentWithoutActionLeavesTheEventUnhandled)
{
    // Ctrl+C is bound, but no scope has a copy action.
    EXPECT_FALSE(press(Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(catcher.reached, 1);

    // An outer scope answers it.
    window.layout()->removeWidget(detector);
    auto* inner = detector;
    auto outer = std::make_unique<Actions>(ActionMap{{typeid(CopyIntent), std::make_shared<CallbackActionDeprecated>(
                                                                             [this](const Intent&) { fired.push_back("copy"); })}},
                                           nullptr);
    inner->setParent(outer.get());
    outer->layout()->addWidget(inner);
    window.layout()->addWidget(outer.release());
    // Changing its parent hides a Qt widget and costs it the focus, so the detector is focused
    // again before the press.
    focus(inner);
    EXPECT_TRUE(press(Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(fired, (std::vector<std::string>{"copy"}));
}

TEST_F(Screen, EqualMapsChangeNothing)
{
    ShortcutManager& manager = detector->manager();
    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(manager.indexBuilds(), 1);
    int notices = 0;
    auto subscription = manager.addListener(VoidCallback([&notices] { ++notices; }));
    // The new map holds different objects with equal values, so neither a notice nor a second
    // index build may follow.
    detector->setShortcuts(bindings());
    test::settle();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(manager.indexBuilds(), 1);
    EXPECT_EQ(notices, 0);

    ShortcutMap other = bindings();
    // Without the entry for 3 the maps differ, which brings one notice and one more build,
    // although Ctrl+Z itself is unchanged.
    other.pop_back();
    detector->setShortcuts(other);
    test::settle();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(manager.indexBuilds(), 2);
    EXPECT_EQ(notices, 1);
}

TEST(ShortcutActivators, PlainActivatorsIgnoreTheFocus)
{
    const SingleActivatorDeprecated selectAll(Qt::Key_A, true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(selectAll.accepts(press));
    EXPECT_FALSE(selectAll.accepts(release));
    EXPECT_TRUE(selectAll.equals(SingleActivatorDeprecated(Qt::Key_A, true)));
    EXPECT_FALSE(selectAll.equals(SingleActivatorDeprecated(Qt::Key_A, false)));
    // Same key and same Ctrl flag, but another activator type, so not equal.
    EXPECT_FALSE(selectAll.equals(IntentActivator(Qt::Key_A, nullptr, true)));
    EXPECT_TRUE(ModeIntent(2).equals(ModeIntent(2)));
    EXPECT_FALSE(ModeIntent(2).equals(ModeIntent(3)));
    EXPECT_FALSE(UndoIntent().equals(RedoIntent()));
}

TEST(ShortcutDetector, ReportsHoverAndFocus)
{
    FocusableActionDetectorDeprecated detector({}, {}, std::make_unique<QWidget>());
    std::vector<bool> hover, focus;
    detector.setOnShowHoverHighlight([&hover](bool on) { hover.push_back(on); });
    detector.setOnFocusChange([&focus](bool on) { focus.push_back(on); });
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&detector, &enter);
    // A second enter without a leave in between reports nothing new, so hover receives true once.
    QApplication::sendEvent(&detector, &enter);
    QApplication::sendEvent(&detector, &leave);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&detector, &in);
    EXPECT_EQ(hover, (std::vector<bool>{true, false}));
    EXPECT_EQ(focus, (std::vector<bool>{true}));
}

} // namespace
} // namespace vandrel
