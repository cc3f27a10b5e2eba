/*
 * Drives the Settings screen inside a test window and checks what reaches the stores, the hot-key
 * service, the keyboard and the pixels. The first fixture opens the screen over the editor, feeds
 * key events to its hot-key field and waits for the asynchronous stores to finish before it
 * compares. Its usual order is storeHotKey(), open(), startRecording(), record(), as each step
 * relies on the state left by the one before. The folder tests at the end swap the interactor and
 * the router for fakes, so that the picker's result and the dialog's answer are set by a table
 * row.
 */
#include "data/database_server.h"
#include "platform/x11/x11_keyboard_grab.h"
#include "presentation/common/app_theme.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/screens/settings/hot_key_field.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_text_field.h"
#include "presentation/widgets/scaffold_dialog.h"
#include "presentation/widgets/test_configuration.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <linux/input-event-codes.h>

#include <functional>
#include <optional>

namespace vandrel::test {
namespace {

// X key codes of the keys the tests press (the Linux key code + 8).
constexpr quint32 xKey(int linuxCode)
{
    // KEY_A is 30 in the Linux header, so the event carries 38.
    return static_cast<quint32>(linuxCode + 8);
}

// The operation is fixed to screenshot, so two items differ in key and modifiers alone. Passing
// std::nullopt means a key without modifiers, as the F5 row below does.
AppHotKeyItem item(PhysicalKey key, std::optional<std::vector<AppHotKeyModifier>> modifiers)
{
    return AppHotKeyItem{key, std::move(modifiers), AppHotKeyOperation::screenshot};
}

// The starting point of most hot-key tests. The field shows it as "Ctrl + Alt + X", and a
// recording that fails or is abandoned has to lead back to it.
const AppHotKeyItem kStored = item(PhysicalKey::letter('X'), std::vector{AppHotKeyModifier::control, AppHotKeyModifier::alt});

// The keyboard as the hot-key field takes and gives it back.
class RecordingKeyboard : public IKeyboardGrab {
public:
    // Every grab succeeds here and replaces the window remembered before, so heldBy names the
    // latest holder while takes counts all the calls.
    bool take(WId window) override
    {
        heldBy = window;
        ++takes;
        return true;
    }
    // Leaves takes alone: the count is compared across a whole recording, after the keyboard was
    // given back as well.
    void release() override { heldBy.reset(); }

    // Empty while no window holds the keyboard, both before the first take() and after a
    // release().
    std::optional<WId> heldBy;
    int takes = 0;
};

// The window with the Settings screen over the editor; its configuration holds a fake hot-key
// service and a fresh database.
class SettingsScreenTest : public ::testing::Test {
protected:
    // The page builder copies the keyboard pointer, so each Settings screen it builds reports to
    // the one recorder the test reads. Both keyboard and configuration are used here, which is why
    // they are declared before harness.
    SettingsScreenTest()
        : harness({{pages::settings,
                    [keyboard = keyboard](const PageRouteInfo&) { return std::make_unique<SettingsScreen>(keyboard); }}},
                  configuration)
    {
    }

    // Waits for the reply, since the store finishes asynchronously and a screen opened too early
    // could still show the previous key. A failed ASSERT leaves this helper but not the test that
    // called it; ASSERT_NO_FATAL_FAILURE around the call is what stops the test too.
    void storeHotKey(const AppHotKeyItem& stored)
    {
        ThreadReply<void> storing = harness.settings().setHotKey(stored);
        ASSERT_TRUE(waitFor([&] { return storing.isDone(); }));
    }
    // Expects the editor alone on the stack beforehand: the page list must come out as exactly
    // editor and settings, so a second open() without a pop in between fails.
    void open()
    {
        (void)harness.router().navigateToSettingsScreen();
        settle();
        ASSERT_EQ(harness.pageNames(), (std::vector<QString>{pages::editor, pages::settings}));
        // Qt gives keyboard focus to widgets of the active window, so the tests can't focus the
        // field until the activation has arrived.
        harness.window()->activateWindow();
        ASSERT_TRUE(waitFor([&] { return harness.window()->isActiveWindow(); }));
    }
    // Searches the top page on each call instead of keeping a pointer, because the screen can be
    // closed or built again during a test. The result is null once the field is gone.
    HotKeyField* hotKeyField() const { return findNamed<HotKeyField>(harness.top(), "settingsHotKey"); }
    // Dereferences the field unchecked, so the Settings screen has to be on top when this is
    // called.
    QLineEdit* hotKeyEdit() const { return hotKeyField()->textField()->lineEdit(); }
    AppDropDownField<Locale>* languageField() const
    {
        return findNamed<AppDropDownField<Locale>>(harness.top(), "settingsLanguage");
    }
    // The first label of the body, in the language the screen is shown in.
    QString languageLabel() const
    {
        // Knows the two languages the screen has texts for. With neither label found the result is
        // an empty string, which fails the comparisons instead of crashing.
        for (QLabel* label : descendants<QLabel>(harness.top()))
            if (label->text() == "Language" || label->text() == QString::fromUtf8("Язык"))
                return label->text();
        return {};
    }

    // Focuses the hot-key field and waits until it records.
    void startRecording()
    {
        // Counted before the focus moves, because earlier recordings leave their entries in the
        // list. With 2 entries already there, the wait ends at the third, which this recording
        // adds by suspending the grab.
        const std::size_t suspended = configuration->hotKeys().unset.size();
        hotKeyEdit()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitFor([&] { return configuration->hotKeys().unset.size() > suspended; }));
        settle();
    }
    // A key event as the X server delivers it, sent where the focus is (or to the field).
    void key(QEvent::Type type, int linuxCode)
    {
        // The focus can be absent or on a child of the field, so the event goes to the focused
        // widget first and falls back to the field's editor.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : hotKeyEdit();
        // The Qt key is unknown and no modifiers are given, so the native scan code is the one
        // thing that tells the keys apart. Ctrl counts as held because its own press was sent
        // earlier, not because of a flag in the event.
        QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, xKey(linuxCode), 0, 0);
        QCoreApplication::sendEvent(target, &event);
    }
    // Presses the keys in order, then releases the last one: the recording ends at the release.
    void record(const std::vector<int>& keys)
    {
        // The list must not be empty, as back() is taken from it below. For Ctrl, Shift, S this
        // sends three presses and a single release, that of S.
        for (int code : keys)
            key(QEvent::KeyPress, code);
        key(QEvent::KeyRelease, keys.back());
        // The field stays busy after the release until the outcome is settled; reading the stored
        // or registered keys before that would see the old state.
        ASSERT_TRUE(waitFor([&] { return !hotKeyField()->isBusy(); }));
        settle();
    }
    std::vector<AppHotKeyItem> storedItems() const { return harness.settings().hotKeysObs.value(); }

    // Hot keys stored without waiting (a grab restored as the screen closed) finish before the
    // window goes.
    void TearDown() override
    {
        // The stores are finished first and the event loop settles afterwards, so that whatever
        // they bring back still finds the window alive.
        DatabaseServer::drainAll();
        settle();
    }

    // Members are destroyed in reverse order, so harness, with the window and its screens, goes
    // while keyboard and configuration still exist.
    std::shared_ptr<RecordingKeyboard> keyboard = std::make_shared<RecordingKeyboard>();
    std::shared_ptr<TestConfiguration> configuration = std::make_shared<TestConfiguration>();
    ScreenHarness harness;
};

TEST_F(SettingsScreenTest, ShowsTheStoredHotKeyAndKeepsItsGrabStoredWhileRecordingOnlySuspended)
{
    storeHotKey(kStored);
    open();
    EXPECT_EQ(hotKeyField()->textField()->text(), "Ctrl + Alt + X");
    startRecording();
    // One entry exactly: the focus suspends the single screenshot grab once.
    EXPECT_EQ(configuration->hotKeys().unset, std::vector{AppHotKeyOperation::screenshot});
    EXPECT_EQ(storedItems(), std::vector{kStored}) << "recording only suspends the grab";
    // Modifiers alone are shown while they are held but make no complete hot key, so the field
    // reads "Ctrl + Shift" with nothing to store.
    key(QEvent::KeyPress, KEY_LEFTCTRL);
    key(QEvent::KeyPress, KEY_LEFTSHIFT);
    EXPECT_EQ(hotKeyField()->textField()->text(), "Ctrl + Shift");
    // Shift is pressed a second time, as record() sends its own presses, and its release then ends
    // a recording that holds no ordinary key.
    record({KEY_LEFTSHIFT});
    EXPECT_EQ(storedItems(), std::vector{kStored}) << "no key recorded: the stored one stays";
}

// Each row: the keys pressed (the last one released), what gets stored and registered, what the
// field shows and the error under it.
TEST_F(SettingsScreenTest, RecordsACombinationOrRestoresTheStoredKey)
{
    // The keys carry both sides of a modifier: the right Shift in the first row is stored as plain
    // shift.
    const struct Case {
        const char* name;
        std::vector<int> keys;
        std::optional<AppHotKeyItem> registered; // none: the stored key is registered again
        // Not always the registered key. A refused "A" stays in view above its error although Ctrl
        // + Alt + X is active again, while a modifier tapped alone brings the stored text back.
        QString shown;
        QString error;
    } cases[] = {
        {"modifiers in the order first held", {KEY_LEFTCTRL, KEY_RIGHTSHIFT, KEY_S},
         item(PhysicalKey::letter('S'), std::vector{AppHotKeyModifier::control, AppHotKeyModifier::shift}),
         "Ctrl + Shift + S", ""},
        {"a special key alone", {KEY_F5}, item(PhysicalKey::function(5), std::nullopt), "F5", ""},
        {"an ordinary key alone", {KEY_A}, std::nullopt, "A", "Use some modifier to assign this key"},
        {"Caps Lock is no modifier", {KEY_CAPSLOCK, KEY_A}, std::nullopt, "A", "Use some modifier to assign this key"},
        {"a modifier tapped alone", {KEY_LEFTCTRL}, std::nullopt, "Ctrl + Alt + X", ""},
        {"the first key stays", {KEY_LEFTMETA, KEY_P, KEY_Q}, item(PhysicalKey::letter('P'), std::vector{AppHotKeyModifier::meta}),
         "Meta + P", ""},
    };
    storeHotKey(kStored);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what storing the key registered, so that the last entry read below stems from this
        // row's recording.
        configuration->hotKeys().registered.clear();
        startRecording();
        record(c.keys);
        EXPECT_FALSE(hotKeyEdit()->hasFocus()) << "a key release ends the recording";
        // Rows without a key of their own expect kStored. Since the list was emptied before the
        // recording, finding it there shows that it was registered anew and didn't just stay in
        // the list.
        const AppHotKeyItem expected = c.registered.value_or(kStored);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(configuration->hotKeys().registered.empty());
        EXPECT_EQ(configuration->hotKeys().registered.back(), expected);
        // Compares the whole list, so a new combination has to replace the old one and not stand
        // beside it.
        EXPECT_EQ(storedItems(), std::vector{expected});
        EXPECT_EQ(hotKeyField()->textField()->text(), c.shown);
        EXPECT_EQ(hotKeyField()->errorText(), c.error);
        // Back to the stored key for the next row.
        storeHotKey(kStored);
        settle();
    }
}

TEST_F(SettingsScreenTest, ACombinationTakenElsewhereShowsTheErrorAndTheOldKeyWorksAgain)
{
    const AppHotKeyItem taken = item(PhysicalKey::letter('T'), std::vector{AppHotKeyModifier::control});
    // Makes the fake service treat Ctrl + T as occupied. It has to be in place before the
    // combination is recorded further down.
    configuration->hotKeys().taken.push_back(taken);
    storeHotKey(kStored);
    open();
    startRecording();
    record({KEY_LEFTCTRL, KEY_T});
    EXPECT_EQ(hotKeyField()->errorText(), "Hotkey is already in use");
    EXPECT_EQ(hotKeyField()->textField()->text(), "Ctrl + T") << "the refused combination stays in view";
    // The last entry is what counts, since storing the key at the start of the test may have left
    // entries of its own.
    EXPECT_EQ(configuration->hotKeys().registered.back(), kStored);
    EXPECT_EQ(storedItems(), std::vector{kStored});

    // The next recording starts from nothing and clears the error once it ends.
    startRecording();
    // Alt + F2 shares nothing with the refused Ctrl + T, so any key or modifier left over from
    // that recording would show up in the stored item.
    record({KEY_LEFTALT, KEY_F2});
    EXPECT_EQ(hotKeyField()->errorText(), "");
    EXPECT_EQ(storedItems(), std::vector{item(PhysicalKey::function(2), std::vector{AppHotKeyModifier::alt})});
}

// The error under the field is red and reads against the dialog in either theme.
TEST_F(SettingsScreenTest, TheHotKeyErrorReadsInEitherTheme)
{
    const AppHotKeyItem taken = item(PhysicalKey::letter('T'), std::vector{AppHotKeyModifier::control});
    configuration->hotKeys().taken.push_back(taken);
    storeHotKey(kStored);
    for (const AppThemeType theme : {AppThemeType::light, AppThemeType::dark}) {
        SCOPED_TRACE(theme == AppThemeType::light ? "light" : "dark");
        // Set before the screen opens, so that the screen is built in this theme and not restyled
        // afterwards.
        harness.setTheme(theme);
        open();
        startRecording();
        record({KEY_LEFTCTRL, KEY_T});
        ASSERT_EQ(hotKeyField()->errorText(), "Hotkey is already in use");
        auto* error = findNamed<QLabel>(harness.top(), "hotKeyError");
        ASSERT_NE(error, nullptr);
        // The label's rectangle is moved into window coordinates because the image below is of the
        // whole window.
        const QRect area(error->mapTo(harness.window(), QPoint(0, 0)), error->size());
        const QImage shown = grabImage(harness.window());
        // Past the end of the text, on the dialog.
        const QRgb behind = shown.pixel(area.right() - 2, area.center().y());
        const QRgb ink = inkOf(shown, area, behind);
        EXPECT_GE(contrastRatio(ink, behind), 4.5) << std::hex << ink << " on " << behind;
        // Contrast alone would accept black on white, so the colour is checked as well: red has to
        // lead green and blue by more than 40. An ink of (200, 50, 50) passes, as 200 > 90, and a
        // grey of (90, 90, 90) fails.
        EXPECT_GT(qRed(ink), qGreen(ink) + 40) << std::hex << ink;
        EXPECT_GT(qRed(ink), qBlue(ink) + 40) << std::hex << ink;
        // Back to the editor, since open() in the next round expects to add Settings to a stack of
        // one page.
        harness.router().pop();
        settle();
    }
}

TEST_F(SettingsScreenTest, ClosingWhileRecordingGrabsTheStoredKeyAgain)
{
    storeHotKey(kStored);
    open();
    // From here on the list can fill up again only through the recording and the closing below.
    configuration->hotKeys().registered.clear();
    startRecording();
    // Ctrl is left pressed, so the screen closes in the middle of a recording and no key release
    // has ended it.
    key(QEvent::KeyPress, KEY_LEFTCTRL);
    harness.router().pop();
    settle();
    EXPECT_EQ(harness.pageNames(), std::vector<QString>{pages::editor});
    // The key is grabbed again without anyone waiting for it, so its arrival has to be awaited
    // after the page is already gone.
    ASSERT_TRUE(waitFor([&] { return !configuration->hotKeys().registered.empty(); }));
    EXPECT_EQ(configuration->hotKeys().registered.back(), kStored);
    EXPECT_EQ(storedItems(), std::vector{kStored});

    // The window's keys are its own again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, xKey(KEY_A), 0, 0, QStringLiteral("a"));
    // An ordinary editor in the same window, owned by that window. It receives "a" only if nothing
    // left from the closed screen still swallows key events.
    auto* probe = new QLineEdit(harness.window());
    // A child added to a window that is already visible stays hidden until it is shown, and a
    // hidden widget can't take the focus.
    probe->show();
    probe->setFocus();
    QCoreApplication::sendEvent(probe, &press);
    EXPECT_EQ(probe->text(), "a");
}

// Each row ends a recording its own way: the window holds the keyboard from the start of the
// recording, and has given it back after every end.
TEST_F(SettingsScreenTest, TheWindowHoldsTheKeyboardWhileRecordingAndGivesItBackHoweverItEnds)
{
    // A second top-level window for the row that moves the activation away from the harness
    // window.
    QWidget other;
    const struct Case {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"a combination chosen", [&] { record({KEY_LEFTCTRL, KEY_S}); }},
        {"Escape", [&] { record({KEY_ESC}); }},
        {"the focus taken away", [&] { hotKeyEdit()->clearFocus(); }},
        {"another window activated",
         [&] {
             // Waiting for the activation makes sure the recording really lost its window; hiding
             // the window afterwards lets the harness window become active again for the next row.
             other.show();
             other.activateWindow();
             ASSERT_TRUE(waitFor([&] { return other.isActiveWindow(); }));
             other.hide();
         }},
        {"Close", [&] { QTest::mouseClick(descendants<ScaffoldDialog>(harness.top()).front()->closeButton(), Qt::LeftButton); }},
        {"the window closed", [&] { harness.window()->close(); }},
        {"the field gone with the program", [&] { delete hotKeyField(); }},
    };
    // The rows share one window, so each starts by repairing what the previous one closed. The row
    // that deletes the field has to stay last: the page would still be Settings, open() would be
    // skipped and hotKeyEdit() would find no field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.window()->show();
        // Rows that leave the Settings screen open go on with it; opening it twice would break the
        // page list open() checks.
        if (harness.pageNames().back() != pages::settings)
            open();
        harness.window()->activateWindow();
        ASSERT_TRUE(waitFor([&] { return harness.window()->isActiveWindow(); }));
        // The window gives the focus back to the field it had and so starts a recording: over first.
        hotKeyEdit()->clearFocus();
        ASSERT_TRUE(waitFor([&] { return !hotKeyField()->isBusy(); }));
        // The count carries over from row to row, and the activation above may have started a
        // recording too, so the expected value is relative: one more than now.
        const int takes = keyboard->takes;
        startRecording();
        EXPECT_EQ(keyboard->takes, takes + 1);
        // The grab belongs to the top-level window and not to the field or its editor.
        EXPECT_EQ(keyboard->heldBy, harness.window()->winId());
        c.end();
        settle();
        EXPECT_EQ(keyboard->heldBy, std::nullopt);
        // Some ends take the field away, and then there is nothing left to wait for; the null
        // check comes first so that isBusy() isn't called on a missing field.
        ASSERT_TRUE(waitFor([&] { return !hotKeyField() || !hotKeyField()->isBusy(); }));
    }
}

// Escape closes the screen wherever its keyboard rests: as the screen opens, after a language is
// chosen (the screen is built again in it), after a recording of the hot key has ended.
TEST_F(SettingsScreenTest, EscapeClosesTheScreen)
{
    const struct Case {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {"just opened", [] {}},
        {"after a language is chosen",
         [&] {
             languageField()->openMenu();
             ASSERT_NE(languageField()->menu(), nullptr);
             // Index 0 is Russian, hence the label expected below. The language stays chosen, so
             // the row after this one runs in Russian; it checks no texts.
             languageField()->menu()->choose(0);
             settle();
             ASSERT_EQ(languageLabel(), QString::fromUtf8("Язык"));
         }},
        {"after a recording",
         [&] {
             ASSERT_NO_FATAL_FAILURE(startRecording());
             ASSERT_NO_FATAL_FAILURE(record({KEY_LEFTCTRL, KEY_S}));
             // Otherwise Escape would go to a field that still records, which is a different case
             // from the one meant here.
             ASSERT_FALSE(hotKeyEdit()->hasFocus());
         }},
    };
    storeHotKey(kStored);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(c.before());
        // Sent to the window and not to a chosen widget, so Qt delivers it to whatever has the
        // focus, as with a real key.
        QTest::keyClick(harness.window()->windowHandle(), Qt::Key_Escape);
        settle();
        EXPECT_EQ(harness.pageNames(), std::vector<QString>{pages::editor});
        // Closes the screen by hand if Escape didn't, so that one failing row doesn't make open()
        // fail in the next.
        if (harness.pageNames().back() == pages::settings) {
            harness.router().pop();
            settle();
        }
    }
}

TEST_F(SettingsScreenTest, ChoosingALanguageStoresItAndRendersTheOpenScreenAgain)
{
    open();
    ASSERT_NE(languageField(), nullptr);
    EXPECT_EQ(languageLabel(), "Language");
    // The menu lists its rows in the order of these items, so choose(0) below means languages[0],
    // Russian.
    const std::vector<Locale> languages = languageField()->items();
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0].languageCode, "ru");
    EXPECT_EQ(languages[1].languageCode, "en");

    languageField()->openMenu();
    ASSERT_NE(languageField()->menu(), nullptr);
    EXPECT_EQ(languageField()->menu()->rows(), (std::vector<QString>{QString::fromUtf8("Русский"), "English"}));
    languageField()->menu()->choose(0);
    settle();
    // The stored locale is optional and is dereferenced on the next line.
    ASSERT_TRUE(harness.settings().localeObs.value());
    EXPECT_EQ(harness.settings().localeObs.value()->languageCode, "ru");
    EXPECT_EQ(languageLabel(), QString::fromUtf8("Язык"));
    EXPECT_EQ(languageField()->value().languageCode, "ru");
    // Exactly one dialog: the rebuilt screen has replaced the old one instead of being laid over
    // it.
    auto dialogs = descendants<ScaffoldDialog>(harness.top());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs.front()->card()->size(), QSize(600, 450));
}

TEST_F(SettingsScreenTest, ALanguageWithoutTextsShowsEnglish)
{
    harness.setLanguage(Locale{"de", std::string("DE")});
    open();
    // The chosen "de" isn't among the field's items, so the field has to show the language
    // actually rendered, not the stored one.
    EXPECT_EQ(languageField()->value().languageCode, "en");
    EXPECT_EQ(languageLabel(), "Language");
}

TEST_F(SettingsScreenTest, ThemeSwitchRestylesTheScreenAndKeepsWhatItShows)
{
    storeHotKey(kStored);
    harness.settings().setScreenshotDirectory("/home/someone/Pictures");
    open();
    harness.setTheme(AppThemeType::light);
    const QImage light = grabImage(harness.window());
    harness.setTheme(AppThemeType::dark);
    const QImage dark = grabImage(harness.window());
    const QColor darkText = AppTheme::dark()->textTheme.body.color.toQColor();
    // Starts as false, so the check also fails when no label reads "Language" at all.
    bool labelFollows = false;
    for (QLabel* label : descendants<QLabel>(harness.top()))
        if (label->text() == "Language")
            labelFollows = label->palette().color(QPalette::WindowText) == darkText;
    EXPECT_TRUE(labelFollows);
    // The palette check covers one label; comparing the images confirms that the switch reached
    // what is painted.
    EXPECT_NE(light, dark);
    EXPECT_EQ(hotKeyField()->textField()->text(), "Ctrl + Alt + X");
    EXPECT_EQ(findNamed<AppTextField>(harness.top(), "settingsFolder")->text(), "/home/someone/Pictures");
}

// The labels and fields keep the dialog's padding from the card's sides and top: nothing touches
// its edges.
TEST_F(SettingsScreenTest, TheContentKeepsThePaddingFromTheCardsEdges)
{
    harness.settings().setScreenshotDirectory("/home/someone/Pictures");
    open();
    auto* dialog = findNamed<ScaffoldDialog>(harness.top(), QString());
    ASSERT_NE(dialog, nullptr);
    QWidget* card = dialog->card();
    const int padding = static_cast<int>(AppTheme::light()->dialogTheme.padding);
    // With a padding of 0 the comparisons below would hold for content that touches the edges.
    ASSERT_GT(padding, 0);
    // Starts as a null rectangle; uniting it with the first part yields that part, and later parts
    // widen it to the bounds of all.
    QRect content;
    for (QWidget* part : std::vector<QWidget*>{languageField(), findNamed<AppTextField>(harness.top(), "settingsFolder"),
                                                findNamed<QWidget>(harness.top(), "settingsPickFolder"), hotKeyField()}) {
        ASSERT_NE(part, nullptr);
        content |= QRect(part->mapTo(card, QPoint(0, 0)), part->size());
    }
    // Hidden labels are left out, as their geometry says nothing about what is on view.
    for (QLabel* label : descendants<QLabel>(dialog->child()))
        if (label->isVisible())
            content |= QRect(label->mapTo(card, QPoint(0, 0)), label->size());
    const QRect body(dialog->child()->mapTo(card, QPoint(0, 0)), dialog->child()->size());
    EXPECT_GE(content.left(), padding) << "left";
    // QRect::right() is the last column inside the rectangle, hence the - 1. For a card 600 wide
    // and a padding of, say, 20, the content may reach column 579.
    EXPECT_LE(content.right(), card->width() - 1 - padding) << "right";
    // The top is measured from the dialog's body, while the sides above are measured from the
    // card.
    EXPECT_GE(content.top() - body.top(), padding) << "top";
}

TEST_F(SettingsScreenTest, TheHotKeyShowsInTheDarkThemesTextColour)
{
    storeHotKey(kStored);
    // Returns the colour of the hot-key text as painted, since a palette could be right while the
    // pixels are not.
    const auto hotKeyInk = [&] {
        QLineEdit* edit = hotKeyEdit();
        // geometry() is relative to the editor's parent, so the parent's offset in the window is
        // added. The margins of 4 and 6 pixels keep the editor's edges out of the sample.
        const QRect area = edit->geometry().adjusted(4, 6, -4, -6).translated(
            edit->parentWidget()->mapTo(harness.window(), QPoint(0, 0)));
        const QImage shown = grabImage(harness.window());
        const QRgb background = AppTheme::dark()->baseFieldTheme.backgroundColor.base->toQColor().rgb();
        // Confirms that the sampled area starts on the theme's field colour, without which telling
        // ink from background would mean little. It can't be an ASSERT, as a fatal check needs a
        // function that returns void.
        EXPECT_LE(distance(shown.pixel(area.left(), area.center().y()), background), 3);
        return inkOf(shown, area, background);
    };
    // Read from the dark theme's field style, so the test follows the theme whatever the name of
    // the variable says.
    const QRgb white = AppTheme::dark()->fieldTheme.textStyle.base->color.toQColor().rgb();

    // Opened in the dark theme, then shown again after a trip through the light one.
    harness.setTheme(AppThemeType::dark);
    open();
    // The value after << is worked out only on a failure, and then from a second grab of the
    // window.
    EXPECT_LE(distance(hotKeyInk(), white), 40) << std::hex << hotKeyInk();
    harness.setTheme(AppThemeType::light);
    harness.setTheme(AppThemeType::dark);
    EXPECT_LE(distance(hotKeyInk(), white), 40) << std::hex << hotKeyInk();
}

} // namespace
} // namespace vandrel::test

namespace vandrel::test {
namespace {

// The folder flow with the picker and the library under the test's control.
class FakeSettingsInteractor : public ISettingsScreenInteractor {
public:
    IObservable<std::optional<Locale>>& localeObs() override { return locale; }
    IObservable<std::optional<QString>>& screenshotDirectoryObs() override { return directory; }
    void setLocale(Locale value) override { locale.setValue(std::move(value)); }
    // Completes without suspending, so the picker's answer is there as soon as the screen awaits
    // it. The arguments are kept for the test to check.
    QCoro::Task<std::optional<QString>> selectDirectory(QString title, std::optional<QString> start) override
    {
        pickerTitle = title;
        pickerStart = start;
        co_return picked;
    }
    // Writes to the same observable the screen reads, so the test finds the stored folder in
    // directory.
    void setScreenshotDirectory(QString path) override { directory.setValue(std::move(path)); }
    // Records the request and looks at no files, which lets the rows use folders that don't exist.
    void findScreenshots(QString path) override { imported.push_back(path); }

    Observable<std::optional<Locale>> locale;
    // Begins with a folder so that storing nothing can be seen: the value is then still "/old".
    Observable<std::optional<QString>> directory{QString("/old")};
    // Empty means the user closed the picker without choosing.
    std::optional<QString> picked;
    QString pickerTitle;
    std::optional<QString> pickerStart;
    QStringList imported;
};

// Answers the question as the test says; like the real one, showing it closes the Settings screen.
class FakeSettingsRouter : public ISettingsScreenRouter {
public:
    explicit FakeSettingsRouter(AppRouter router) : router_(router) {}
    // The Settings page is popped before the answer is returned, so the folder flow has to store
    // and import after its own screen has left the stack.
    QCoro::Task<std::optional<bool>> navigateToDialog(DialogScreenInput<bool> input) override
    {
        asked.push_back(input);
        router_.pop();
        co_return answer;
    }
    void close() override { router_.pop(); }

    // Three outcomes in one value: true for Yes, false for No and empty for Cancel.
    std::optional<bool> answer;
    std::vector<DialogScreenInput<bool>> asked;

private:
    AppRouter router_;
};

// Uses the real screen and replaces just the two factories through which it gets its interactor
// and router.
class FolderSettingsScreen : public SettingsScreen {
public:
    FolderSettingsScreen(std::shared_ptr<FakeSettingsInteractor> interactor, std::shared_ptr<FakeSettingsRouter>* router)
        : interactor_(std::move(interactor)), router_(router)
    {
    }

protected:
    std::shared_ptr<ISettingsScreenInteractor> buildInteractor(QWidget*) override { return interactor_; }
    // The router can't be made in advance because it needs the widget context to find the
    // AppRouter. It is handed to the test through the pointer, with the answer already set.
    std::shared_ptr<ISettingsScreenRouter> buildRouter(QWidget* context) override
    {
        *router_ = std::make_shared<FakeSettingsRouter>(AppRouter::of(context));
        (*router_)->answer = answer;
        return *router_;
    }

public:
    // Has to be set before buildRouter() runs, as it is copied into the router there.
    std::optional<bool> answer;

private:
    std::shared_ptr<FakeSettingsInteractor> interactor_;
    // Points at a variable of the test, which must outlive the screen. The test shares ownership
    // and can still read the asked questions after the screen is closed.
    std::shared_ptr<FakeSettingsRouter>* router_;
};

TEST(SettingsScreenFolder, AsksWhetherToImportAndStoresOnlyAnAnsweredChoice)
{
    // In the last row the answer is true and yet nothing is stored: without a folder the question
    // isn't asked, so the answer plays no part.
    const struct Case {
        const char* name;
        std::optional<QString> picked;
        std::optional<bool> answer;
        QString stored;
        QStringList imported;
        bool asked;
    } cases[] = {
        {"Yes imports", QString("/new"), true, "/new", {"/new"}, true},
        {"No only stores", QString("/new"), false, "/new", {}, true},
        {"Cancel stores nothing", QString("/new"), std::nullopt, "/old", {}, true},
        {"the picker cancelled", std::nullopt, true, "/old", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto interactor = std::make_shared<FakeSettingsInteractor>();
        interactor->picked = c.picked;
        // Declared before harness, like the interactor and the answer, because the page builder
        // captures all three by reference.
        std::shared_ptr<FakeSettingsRouter> router;
        const std::optional<bool> answer = c.answer;
        ScreenHarness harness({{pages::settings,
                                [&](const PageRouteInfo&) {
                                    auto screen = std::make_unique<FolderSettingsScreen>(interactor, &router);
                                    screen->answer = answer;
                                    return screen;
                                }}},
                              std::make_shared<TestConfiguration>());
        (void)harness.router().navigateToSettingsScreen();
        settle();
        auto* pick = findNamed<AppButtonIcon>(harness.top(), "settingsPickFolder");
        ASSERT_NE(pick, nullptr);
        QTest::mouseClick(pick, Qt::LeftButton);
        settle();
        EXPECT_EQ(interactor->pickerTitle, "Select screenshot directory");
        // The picker opens at the folder stored so far, not at a default one.
        EXPECT_EQ(interactor->pickerStart, QString("/old"));
        EXPECT_EQ(interactor->directory.value(), c.stored);
        EXPECT_EQ(interactor->imported, c.imported);
        // Set once the screen has built its router; the checks below dereference it.
        ASSERT_NE(router, nullptr);
        // Fatal, since front() below needs the one question to be there.
        ASSERT_EQ(router->asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const DialogScreenInput<bool>& question = router->asked.front();
            EXPECT_EQ(question.title, "Folder change");
            EXPECT_EQ(question.message, "Do you want to add images from the selected folder to the screenshot history?");
            ASSERT_EQ(question.buttons.size(), 3u);
            EXPECT_EQ(question.buttons[0].text, "Yes");
            EXPECT_EQ(question.buttons[0].value, true);
            EXPECT_EQ(question.buttons[1].text, "No");
            EXPECT_EQ(question.buttons[1].value, false);
            EXPECT_EQ(question.buttons[2].text, "Cancel");
            // Cancel carries an empty value, the same one FakeSettingsRouter returns for the row
            // that stores nothing.
            EXPECT_EQ(question.buttons[2].value, std::nullopt);
            for (const auto& button : question.buttons)
                EXPECT_FALSE(button.isPrimary);
            EXPECT_EQ(harness.pageNames(), std::vector<QString>{pages::editor}) << "the Settings screen is closed";
        }
    }
}

} // namespace
} // namespace vandrel::test
