// The history list as the user meets it: tiles painted by day in an offscreen window, real mouse
// and key events, previews read from files.
#include "presentation/common/shortcuts.h"
#include "presentation/components/screenshot_list/screenshot_drag_data.h"
#include "presentation/components/screenshot_list/screenshot_list_component.h"
#include "presentation/components/screenshot_list/screenshot_list_component_grid.h"
#include "presentation/components/screenshot_list/screenshot_list_component_view.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/test_configuration.h"
#include "support/small_images.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace vandrel::test {
namespace {

class HistoryLibrary : public IScreenshotListComponentInteractor {
public:
    ScreenshotItemObservableList& screenshotList() override { return list; }
    QString documentsDirectory() override { return QStringLiteral("/shots"); }
    void deleteScreenshots(std::vector<ScreenshotItemPtr> items, bool deleteFiles) override
    {
        deleted.push_back({std::move(items), deleteFiles});
    }
    QCoro::Task<void> duplicateScreenshots(std::vector<ScreenshotItemPtr>) override { co_return; }
    void makePreviewScreenshots(std::vector<ScreenshotItemPtr> items) override
    {
        for (ScreenshotItemPtr& item : items)
            previews.push_back(std::move(item));
    }
    PreviewProblems* previewProblems() override { return &problems; }

    ScreenshotItemObservableList list;
    PreviewProblems problems;
    std::vector<std::pair<std::vector<ScreenshotItemPtr>, bool>> deleted;
    std::vector<ScreenshotItemPtr> previews;
};

class HistoryRouter : public IScreenshotListComponentRouter {
public:
    QCoro::Task<std::optional<bool>> navigateDialog(DialogScreenInput<bool> input) override
    {
        asked.push_back(input.message);
        co_return std::nullopt;
    }
    void openFileExplorer(const QString& path) override { shown.push_back(path); }

    QStringList asked;
    QStringList shown;
};

// The component over the fakes instead of the window's library and router.
class HistoryUnderTest : public ScreenshotListComponent {
public:
    HistoryUnderTest(std::shared_ptr<HistoryLibrary> library, std::shared_ptr<HistoryRouter> router,
                     std::function<void(const ScreenshotItemPtr&)> onOpen)
        : ScreenshotListComponent(std::move(onOpen)), library_(std::move(library)), router_(std::move(router))
    {
    }

protected:
    std::shared_ptr<IScreenshotListComponentInteractor> buildInteractor(QWidget*) override { return library_; }
    std::shared_ptr<IScreenshotListComponentRouter> buildRouter(QWidget*) override { return router_; }

private:
    std::shared_ptr<HistoryLibrary> library_;
    std::shared_ptr<HistoryRouter> router_;
};

// A history list 340 × 420 in the editor's place of a light-themed window.
class HistoryViewTest : public ::testing::Test {
protected:
    HistoryViewTest()
        : harness({{pages::editor,
                    [this](const PageRouteInfo&) {
                        auto page = std::make_unique<QWidget>();
                        auto* layout = new QVBoxLayout(page.get());
                        layout->setContentsMargins(0, 0, 0, 0);
                        list = new HistoryUnderTest(library, router,
                                                    [this](const ScreenshotItemPtr& item) { opened.push_back(item); });
                        list->setFixedSize(340, 420);
                        layout->addWidget(list, 0, Qt::AlignLeft | Qt::AlignTop);
                        return page;
                    }}},
                  configuration)
    {
        view = dynamic_cast<ScreenshotListComponentView*>(list->view());
    }

    ScreenshotListComponentGrid* grid() const { return view->grid(); }

    // A record created at the local time, with a preview file when a colour is given.
    ScreenshotItemPtr record(const QString& name, const QDateTime& createdAt, std::optional<QColor> preview = {},
                             QSize size = QSize(40, 30))
    {
        ScreenshotItem::Fields fields;
        fields.filePath = folder.filePath(name + ".png");
        fields.createdAt = createdAt;
        if (preview) {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(*preview);
            const QString path = folder.filePath(name + "-preview.png");
            EXPECT_TRUE(image.save(path));
            fields.thumbnail = path;
            fields.width = size.width() * 10;
            fields.height = size.height() * 10;
        }
        return std::make_shared<ScreenshotItem>(fields);
    }

    void show(std::vector<ScreenshotItemPtr> items)
    {
        library->list.setValue(std::move(items));
        settle();
    }

    // The tile's rectangle in the viewport, rounded inwards.
    QRect tile(const ScreenshotItemPtr& item) const
    {
        const QRectF shown = grid()->shownRect(grid()->records().rowOf(item.get()));
        return QRect(QPoint(std::ceil(shown.left()), std::ceil(shown.top())),
                     QPoint(std::floor(shown.right()) - 1, std::floor(shown.bottom()) - 1));
    }
    QImage frame() const { return grabImage(grid()->viewport()); }

    void click(const ScreenshotItemPtr& item, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, keys, tile(item).center());
        settle();
    }
    QString selected() const
    {
        QString names;
        for (const ScreenshotItemPtr& item : list->presenter()->state->selection.peek().items())
            names += QFileInfo(item->filePath()).baseName();
        return names;
    }

    QTemporaryDir folder;
    std::shared_ptr<TestConfiguration> configuration = std::make_shared<TestConfiguration>();
    std::shared_ptr<HistoryLibrary> library = std::make_shared<HistoryLibrary>();
    std::shared_ptr<HistoryRouter> router = std::make_shared<HistoryRouter>();
    std::vector<ScreenshotItemPtr> opened;
    HistoryUnderTest* list = nullptr;
    ScreenHarness harness;
    ScreenshotListComponentView* view = nullptr;
};

const QDateTime kMorning(QDate(2026, 3, 3), QTime(9, 5));

TEST_F(HistoryViewTest, AnEmptyLibraryShowsOnlyTheEmptyTextAndTheFooterFollowsTheSelection)
{
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_TRUE(view->footerButtons().empty());

    const ScreenshotItemPtr a = record("a", kMorning);
    show({a});
    EXPECT_FALSE(view->showsEmptyState());
    std::vector<AppButtonIcon*> buttons = view->footerButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ((std::vector<bool>{buttons[0]->isEnabled(), buttons[1]->isEnabled(), buttons[2]->isEnabled()}),
              (std::vector<bool>{true, false, false}));

    click(a);
    EXPECT_TRUE(waitFor([&] {
        buttons = view->footerButtons();
        return buttons.size() == 3u && buttons[1]->isEnabled() && buttons[2]->isEnabled();
    }));
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(router->shown, QStringList{a->filePath()});

    show({});
    EXPECT_TRUE(view->showsEmptyState());
}

TEST_F(HistoryViewTest, DaysNewestFirstWithAHeaderEachAndAsManyColumnsAsFit)
{
    // 23:59 and 00:01 of the next day fall into two groups.
    const ScreenshotItemPtr late = record("late", QDateTime(QDate(2026, 3, 3), QTime(23, 59)));
    const ScreenshotItemPtr early = record("early", QDateTime(QDate(2026, 3, 4), QTime(0, 1)));
    std::vector<ScreenshotItemPtr> items{late, early};
    for (int i = 0; i < 5; ++i)
        items.push_back(record(QString("m%1").arg(i), kMorning.addSecs(-60 * i)));
    show(items);

    const ScreenshotListModel& rows = grid()->records();
    ASSERT_EQ(rows.rowCount(), 9);
    EXPECT_EQ(grid()->headerText(0), "March 04, 2026");
    EXPECT_EQ(rows.entry(1).item, early);
    EXPECT_EQ(grid()->headerText(2), "March 03, 2026");
    EXPECT_EQ(rows.entry(3).item, late);

    // Tiles at most 96 across with 6 between them, 8 in from both sides.
    const double width = grid()->viewport()->width() - 16.0;
    const int columns = grid()->columns();
    EXPECT_EQ(columns, static_cast<int>(std::ceil(width / 102.0)));
    const QRectF first = grid()->rowRect(3);
    EXPECT_DOUBLE_EQ(first.left(), 8.0);
    EXPECT_NEAR(first.width(), (width - 6.0 * (columns - 1)) / columns, 1e-9);
    EXPECT_DOUBLE_EQ(first.width(), first.height());
    const QRectF header = grid()->rowRect(2);
    EXPECT_DOUBLE_EQ(first.top(), header.bottom());
    const QRectF wrapped = grid()->rowRect(3 + columns);
    EXPECT_DOUBLE_EQ(wrapped.left(), 8.0);
    EXPECT_DOUBLE_EQ(wrapped.top(), first.bottom() + 6.0);
    EXPECT_DOUBLE_EQ(grid()->rowRect(4).left(), first.right() + 6.0);
}

TEST_F(HistoryViewTest, HeadersAndTilesInPixels)
{
    const ScreenshotItemPtr red = record("red", kMorning, QColor(Qt::red));
    const ScreenshotItemPtr plain = record("plain", kMorning.addSecs(-60));
    show({plain, red});
    ASSERT_TRUE(waitFor([&] { return grid()->thumbnails().statusOf(*red) == ScreenshotThumbnails::Status::loaded; }));
    click(red);

    const QImage image = frame();
    const AppTheme& theme = *AppTheme::light();
    const QRgb headerColor = qcolor(theme.screenshotListComponentTheme.groupHeaderStyle.color).rgba();
    const QRectF header = grid()->shownRect(0);
    const QRgb background = image.pixel(static_cast<int>(header.left()), static_cast<int>(header.top()));
    ASSERT_FALSE(near(background, headerColor, 10));
    int inked = 0;
    int above = 0;
    for (int y = static_cast<int>(header.top()); y < static_cast<int>(header.bottom()); ++y) {
        for (int x = 8; x < 200; ++x) {
            if (image.pixel(x, y) == background)
                continue;
            (y < header.top() + 16 ? above : inked) += near(image.pixel(x, y), headerColor, 10) ? 1 : 0;
            above += y < header.top() + 16 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20) << "the date is written in the header colour";
    EXPECT_EQ(above, 0) << "16 px free above the date";

    // The selected tile's border takes the accent colour, the other keeps the plain border.
    const QRect selected = tile(red);
    const QRect other = tile(plain);
    EXPECT_TRUE(near(image.pixel(selected.center().x(), selected.top()), 0xFF3E63DD, 8));
    EXPECT_TRUE(near(image.pixel(other.center().x(), other.top()), 0xFFEEEEEE, 8));
    // The preview fills the middle of its tile; the tile without one turns a spinner there instead.
    EXPECT_TRUE(near(image.pixel(selected.center()), qRgb(255, 0, 0), 4));
    EXPECT_FALSE(near(image.pixel(other.center() + QPoint(0, -8)), qRgb(255, 0, 0), 40));
    EXPECT_EQ(library->previews, std::vector<ScreenshotItemPtr>{plain}) << "only the tile without a preview asks";
}

// In a list as narrow as the editor's history panel, a day's date that is wider than the list runs
// onto a second line instead of being cut: the header grows, and all of the date's ink shows, as
// much as in a list wide enough for one line. In both languages.
TEST_F(HistoryViewTest, ADateWiderThanTheListRunsOntoMoreLinesInsteadOfBeingCut)
{
    const QRgb headerColor = qcolor(AppTheme::light()->screenshotListComponentTheme.groupHeaderStyle.color).rgba();
    // The header's ink: how much there is, and the rows and columns it spans.
    struct Ink {
        int pixels = 0;
        QRect box;
    };
    const auto headerInk = [&] {
        const QImage image = frame();
        const QRectF header = grid()->shownRect(0);
        Ink ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (y < header.bottom() && near(image.pixel(x, y), headerColor, 60) &&
                    distance(image.pixel(x, y), image.pixel(0, 0)) > 30) {
                    ++ink.pixels;
                    ink.box |= QRect(x, y, 1, 1);
                }
        return ink;
    };
    const ScreenshotItemPtr item = record("december", QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    for (const Locale& language : {Locale{"en", std::nullopt}, Locale{"ru", std::nullopt}}) {
        SCOPED_TRACE(language.languageCode);
        harness.setLanguage(language);
        list->setFixedSize(340, 420);
        show({item});
        const Ink wide = headerInk();
        const double line = QFontMetricsF(AppTheme::light()->screenshotListComponentTheme.groupHeaderStyle.qfont()).height();
        ASSERT_LT(wide.box.height(), line * 1.5) << "one line where there is room";

        list->setFixedSize(112, 420);
        settle();
        ASSERT_LT(grid()->viewport()->width() - 16, wide.box.width()) << "the date is wider than the narrow list";
        const Ink narrow = headerInk();
        EXPECT_GT(narrow.box.height(), line * 1.5) << "the date takes a second line";
        EXPECT_GE(narrow.box.left(), 8);
        EXPECT_LE(narrow.box.right(), grid()->viewport()->width() - 8);
        EXPECT_NEAR(narrow.pixels, wide.pixels, wide.pixels / 10) << "nothing of the date is cut";
        EXPECT_GE(grid()->shownRect(1).top(), narrow.box.bottom() + 12) << "the tiles start below the date";
    }
}

TEST_F(HistoryViewTest, ChipsShowWhileHoveredAndTheTimeChipWhileSelected)
{
    qint64 now = 1000;
    const ScreenshotItemPtr a = record("a", kMorning, QColor(Qt::white));
    const ScreenshotItemPtr b = record("b", kMorning.addSecs(-60), QColor(Qt::white));
    show({b, a});
    grid()->setClock([&] { return now; });
    ASSERT_TRUE(waitFor([&] { return grid()->thumbnails().statusOf(*b) == ScreenshotThumbnails::Status::loaded; }));
    const auto dark = [&](const QRect& area) {
        const QImage image = frame();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(image.pixel(x, y)) < 128;
        return count;
    };
    const auto topChip = [&](const ScreenshotItemPtr& item) {
        const QRect t = tile(item);
        return QRect(t.center().x(), t.top() + 4, t.width() / 2 - 6, 12);
    };
    const auto bottomChip = [&](const ScreenshotItemPtr& item) {
        const QRect t = tile(item);
        return QRect(t.center().x() - 10, t.bottom() - 16, t.width() / 2, 12);
    };
    // The fades start when a frame shows the change: one frame, then the clock on by a fade.
    const auto fadeOut = [&] {
        grid()->viewport()->repaint();
        now += ScreenshotListComponentGrid::kChipFadeMs;
        grid()->viewport()->repaint();
    };
    EXPECT_EQ(dark(topChip(a)), 0);
    EXPECT_EQ(dark(bottomChip(a)), 0);

    QTest::mouseMove(grid()->viewport(), tile(a).center());
    ASSERT_TRUE(waitFor([&] { return grid()->hovered() == a; }));
    fadeOut();
    EXPECT_GT(dark(topChip(a)), 10) << "time chip while hovered";
    EXPECT_GT(dark(bottomChip(a)), 10) << "size chip while hovered";

    click(b);
    QTest::mouseMove(grid()->viewport(), tile(b).center());
    ASSERT_TRUE(waitFor([&] { return grid()->hovered() == b; }));
    fadeOut();
    QTest::mouseMove(grid()->viewport(), QPoint(2, grid()->viewport()->height() - 2));
    ASSERT_TRUE(waitFor([&] { return !grid()->hovered(); }));
    fadeOut();
    EXPECT_GT(dark(topChip(b)), 10) << "the time chip stays on a selected tile";
    EXPECT_EQ(dark(bottomChip(b)), 0) << "the size chip only while hovered";
    EXPECT_EQ(dark(topChip(a)), 0);
}

TEST_F(HistoryViewTest, PressesAndKeysSelectDeleteAndOpen)
{
    qint64 now = 10'000;
    std::map<QChar, ScreenshotItemPtr> records;
    std::vector<ScreenshotItemPtr> items;
    for (int i = 0; i < 5; ++i) {
        const QChar name('a' + i);
        records[name] = record(name, kMorning.addSecs(60 * i));
        items.push_back(records[name]);
    }
    show(items); // display order e d c b a
    grid()->setClock([&] { return now; });
    const auto press = [&](QChar name, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        now += 1000;
        click(records.at(name), keys);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        QString selection;
    };
    const std::vector<Case> cases = {
        {"a press selects the tile alone", [&] { press('c'); }, "c"},
        {"Ctrl adds", [&] { press('c'); press('a', Qt::ControlModifier); }, "ca"},
        {"Shift ranges in display order", [&] { press('d'); press('b', Qt::ShiftModifier); }, "dcb"},
        {"a press between tiles clears", [&] {
             press('d');
             QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(2, grid()->viewport()->height() - 2));
         }, ""},
        {"Ctrl+A over the list selects all in library order", [&] {
             QTest::mouseMove(grid()->viewport(), tile(records.at('a')).center());
             ASSERT_TRUE(waitFor([&] { return view->focusArea()->hasFocus(); })) << "the hovered list takes the keys";
             QTest::keyClick(view->focusArea(), Qt::Key_A, Qt::ControlModifier);
         }, "abcde"},
    };
    for (const Case& c : cases) {
        list->presenter()->onBackgroundPressed();
        c.act();
        EXPECT_EQ(selected(), c.selection) << c.what;
    }

    press('b');
    ASSERT_EQ(QApplication::focusWidget(), view->focusArea()) << "a press gives the list the keys";
    QTest::keyClick(view->focusArea(), Qt::Key_Delete);
    EXPECT_TRUE(waitFor([&] { return router->asked == QStringList{"Delete 1 screenshot from disk?"}; }));

    press('e');
    press('e');
    EXPECT_TRUE(opened.empty()) << "presses further apart than 500 ms";
    now += 300;
    click(records.at('e'));
    EXPECT_EQ(opened, std::vector<ScreenshotItemPtr>{records.at('e')});
    EXPECT_EQ(selected(), "e");

    // The pointer leaving gives the keyboard back.
    QTest::mouseMove(harness.window(), QPoint(harness.window()->width() - 2, harness.window()->height() - 2));
    EXPECT_TRUE(waitFor([&] { return !view->focusArea()->hasFocus(); }));
}

// The list reached with Tab or Shift+Tab shows that it has the keyboard: a frame in the theme's
// focus colour (a field's border when it has the keyboard) around it, gone when the keyboard
// leaves. Delete there asks only about records chosen.
TEST_F(HistoryViewTest, TabShowsTheListHasTheKeyboardAndDeleteAsksOnlyAboutChosenRecords)
{
    const ScreenshotItemPtr a = record("a", kMorning, Qt::red);
    show({a});
    // A field before the list in the window's tab order, and the page's corner for the pointer.
    auto* field = new QLineEdit(list->parentWidget());
    field->move(360, 10);
    field->show();
    QWidget::setTabOrder(field, view->focusArea());
    QTest::mouseMove(harness.window(), QPoint(harness.window()->width() - 2, harness.window()->height() - 2));
    harness.window()->activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));

    // The theme's focus colour, the border of a field that has the keyboard.
    const std::optional<Color> focusColour = AppTheme::of(list).baseFieldTheme.borderColor.focused;
    ASSERT_TRUE(focusColour.has_value());
    const QColor focus = qcolor(*focusColour);
    // The pixels of the focus colour along the list's left edge, where nothing else has that colour.
    const auto frameShown = [&] {
        settle();
        const QImage shown = grabImage(list);
        int found = 0;
        for (int y = 10; y < shown.height() - 10; ++y)
            found += QColor(shown.pixel(0, y)) == focus || QColor(shown.pixel(1, y)) == focus;
        return found > (shown.height() - 20) * 9 / 10;
    };
    ASSERT_FALSE(frameShown());

    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view->focusArea());
    EXPECT_TRUE(frameShown()) << "reached with Tab";
    QTest::keyClick(view->focusArea(), Qt::Key_Delete);
    settle();
    EXPECT_TRUE(router->asked.isEmpty()) << "no record is chosen";

    field->setFocus();
    EXPECT_FALSE(frameShown()) << "the keyboard has left";
    // As Shift+Tab from the control after it gives it the keyboard.
    view->focusArea()->setFocus(Qt::BacktabFocusReason);
    EXPECT_TRUE(frameShown()) << "reached with Shift+Tab";

    // A record chosen with a press, and the keyboard brought back with Tab: Delete asks about it.
    // (The choice builds the footer's buttons anew, which come into the tab order: the field is put
    // before the list again.)
    click(a);
    QWidget::setTabOrder(field, view->focusArea());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view->focusArea());
    QTest::keyClick(view->focusArea(), Qt::Key_Delete);
    EXPECT_TRUE(waitFor([&] { return router->asked == QStringList{"Delete 1 screenshot from disk?"}; }));
}

TEST_F(HistoryViewTest, AFailingPreviewIsMarkedAndMadeAgainOnce)
{
    const ScreenshotItemPtr broken = record("broken", kMorning, QColor(Qt::blue));
    QFile damaged(*broken->thumbnail());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not an image");
    damaged.close();
    show({broken});

    ASSERT_TRUE(waitFor([&] { return library->previews.size() == 1u; }));
    EXPECT_EQ(library->previews.front(), broken);
    EXPECT_EQ(grid()->thumbnails().statusOf(*broken), ScreenshotThumbnails::Status::failed);
    settle();
    const QRect t = tile(broken);
    const auto failedIconShows = [&] {
        const QImage image = frame();
        for (int y = t.center().y() - 12; y <= t.center().y() + 12; ++y)
            for (int x = t.center().x() - 12; x <= t.center().x() + 12; ++x)
                if (near(image.pixel(x, y), 0xFFC42B1C, 24))
                    return true;
        return false;
    };
    EXPECT_TRUE(waitFor(failedIconShows));

    // The preview is made again (cleared, then written where it was), and fails again: it stays
    // marked and is not asked for a third time.
    const int readsBefore = grid()->thumbnails().readsStarted();
    const QString path = *broken->thumbnail();
    broken->setThumbnail(std::nullopt);
    settle();
    broken->setThumbnail(path);
    const std::size_t asked = library->previews.size();
    ASSERT_TRUE(waitFor([&] { return grid()->thumbnails().readsStarted() > readsBefore; }));
    ASSERT_TRUE(waitFor([&] { return grid()->thumbnails().statusOf(*broken) == ScreenshotThumbnails::Status::failed; }));
    runEventsFor(50);
    EXPECT_EQ(library->previews.size(), asked) << "no second retry";
    EXPECT_TRUE(waitFor(failedIconShows));
    EXPECT_EQ(library->list.size(), 1u) << "the record stays in the history";
}

// A record whose preview cannot be made (its picture is gone, or does not decode) stops its spinner:
// the tile shows a still mark with a line saying why, nothing keeps painting, and a double press
// still opens the record. A preview made later takes the mark's place.
TEST_F(HistoryViewTest, ATileWhosePreviewCannotBeMadeShowsAStillMarkInsteadOfSpinning)
{
    struct Case {
        const char* name;
        PreviewProblem problem;
        QString says;
    };
    const Case cases[] = {
        {"the picture is gone", PreviewProblem::missing, "Picture missing"},
        {"the picture does not decode", PreviewProblem::unreadable, "Picture unreadable"},
    };
    std::vector<QImage> stills;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenshotItemPtr item = record("kept", kMorning);
        show({item});
        ASSERT_TRUE(waitFor([&] { return library->previews.size() == 1u; })) << "the preview is asked for";
        EXPECT_TRUE(grid()->isAnimating()) << "a spinner turns while the preview is being made";

        library->problems.set(item->filePath(), c.problem);
        const QRect t = tile(item);
        const auto markShows = [&] {
            const QImage image = frame();
            int marked = 0;
            for (int y = t.top(); y <= t.bottom(); ++y)
                for (int x = t.left(); x <= t.right(); ++x)
                    marked += near(image.pixel(x, y), 0xFF8A8A8A, 24);
            return marked > 40;
        };
        EXPECT_TRUE(waitFor(markShows));
        EXPECT_TRUE(waitFor([&] { return !grid()->isAnimating(); })) << "nothing moves: no frame is asked for";
        const QImage still = frame().copy(t);
        runEventsFor(100);
        EXPECT_EQ(frame().copy(t), still) << "the mark stands still";
        EXPECT_FALSE(grid()->isAnimating());

        const ScreenshotTileLook look = grid()->lookOf(grid()->records().entry(grid()->records().rowOf(item.get())));
        EXPECT_EQ(look.problem, c.problem);
        EXPECT_EQ(look.problemText, c.says);
        stills.push_back(still);

        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, t.center());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, t.center());
        settle();
        ASSERT_EQ(opened.size(), 1u) << "the record opens as any other";
        EXPECT_EQ(opened.back(), item);
        opened.clear();

        library->problems.set(item->filePath(), std::nullopt);
        library->previews.clear();
        show({});
    }
    ASSERT_EQ(stills.size(), 2u);
    EXPECT_NE(stills[0], stills[1]) << "each tile says its own reason";
}

TEST_F(HistoryViewTest, OnlyTilesInSightReadTheirPreviews)
{
    std::vector<ScreenshotItemPtr> items;
    const ScreenshotItemPtr sample = record("shared", kMorning, QColor(Qt::green));
    for (int i = 0; i < 300; ++i) {
        ScreenshotItem::Fields fields = sample->fields();
        fields.filePath = QString("/shots/%1.png").arg(i);
        fields.createdAt = kMorning.addSecs(-60 * i);
        items.push_back(std::make_shared<ScreenshotItem>(fields));
    }
    show(items);
    const auto inSight = [&] {
        int count = 0;
        const QRect viewport = grid()->viewport()->rect();
        for (const ScreenshotItemPtr& item : items)
            count += tile(item).intersects(viewport);
        return count;
    };
    // A tile cut by the bottom edge counts too.
    const int margin = grid()->columns();
    ASSERT_TRUE(waitFor([&] { return grid()->thumbnails().imagesKept() >= static_cast<std::size_t>(inSight()); }));
    EXPECT_GE(grid()->thumbnails().readsStarted(), inSight());
    EXPECT_LE(grid()->thumbnails().readsStarted(), inSight() + margin);

    const int before = grid()->thumbnails().readsStarted();
    grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
    settle();
    EXPECT_TRUE(waitFor([&] { return grid()->thumbnails().statusOf(*items.back()) == ScreenshotThumbnails::Status::loaded; }));
    EXPECT_LE(grid()->thumbnails().readsStarted(), before + inSight() + margin);
    EXPECT_LT(grid()->thumbnails().readsStarted(), 100);
}

// Sets a file's modification time.
void dateFile(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// A preview is dated as its picture was when it was made: a picture written since (changed, or
// damaged while the program was ended) makes its preview one of what the picture was. Such a
// preview is not shown but made again, once; a picture that is gone leaves its preview shown.
TEST_F(HistoryViewTest, APreviewOlderThanItsPictureIsMadeAgainNotShown)
{
    const ScreenshotItemPtr same = record("same", kMorning, QColor(Qt::red));
    const ScreenshotItemPtr changed = record("changed", kMorning, QColor(Qt::blue));
    const ScreenshotItemPtr gone = record("gone", kMorning, QColor(Qt::green));
    const QDateTime made = QDateTime::currentDateTime().addSecs(-3600);
    for (const ScreenshotItemPtr& item : {same, changed}) {
        QFile picture(item->filePath());
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("a picture");
        picture.close();
        ASSERT_NO_FATAL_FAILURE(dateFile(item->filePath(), made));
        ASSERT_NO_FATAL_FAILURE(dateFile(*item->thumbnail(), made));
    }
    ASSERT_NO_FATAL_FAILURE(dateFile(changed->filePath(), made.addSecs(60)));
    show({same, changed, gone});

    ASSERT_TRUE(waitFor([&] { return library->previews.size() == 1u; }));
    EXPECT_EQ(library->previews.front(), changed);
    EXPECT_EQ(grid()->thumbnails().statusOf(*changed), ScreenshotThumbnails::Status::failed);
    EXPECT_TRUE(waitFor([&] {
        return grid()->thumbnails().statusOf(*same) == ScreenshotThumbnails::Status::loaded &&
               grid()->thumbnails().statusOf(*gone) == ScreenshotThumbnails::Status::loaded;
    }));
    runEventsFor(50);
    EXPECT_EQ(library->previews.size(), 1u) << "the others are shown as they are";
}

// A preview made anew while its tile is out of sight is read again when the tile shows: the image
// kept of the old one is dropped when the preview is cleared, though the new one has the same path.
TEST_F(HistoryViewTest, APreviewMadeAgainOutOfSightIsReadAgainWhenItShows)
{
    std::vector<ScreenshotItemPtr> items;
    for (int i = 0; i < 120; ++i)
        items.push_back(record(QString("r%1").arg(i), kMorning.addSecs(-60 * i), QColor(Qt::red)));
    const ScreenshotItemPtr first = items.front();
    show(items);
    ASSERT_TRUE(waitFor([&] { return grid()->thumbnails().statusOf(*first) == ScreenshotThumbnails::Status::loaded; }));
    grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
    settle();
    ASSERT_FALSE(tile(first).intersects(grid()->viewport()->rect()));

    const QString path = *first->thumbnail();
    first->setThumbnail(std::nullopt);
    settle();
    QImage blue(40, 30, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(path));
    first->setThumbnail(path);
    settle();

    grid()->verticalScrollBar()->setValue(0);
    settle();
    ASSERT_TRUE(waitFor([&] { return grid()->thumbnails().statusOf(*first) == ScreenshotThumbnails::Status::loaded; }));
    const QRect t = tile(first);
    EXPECT_TRUE(waitFor([&] { return near(frame().pixel(t.center()), qRgb(0, 0, 255), 24); }))
        << "the tile shows the new preview";
}

// What the list's model told its views since the last look.
struct RowSignals {
    explicit RowSignals(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex&, int first, int last) { inserted.push_back({first, last}); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex&, int first, int last) { removed.push_back({first, last}); });
    }
    void clear()
    {
        resets = 0;
        inserted.clear();
        removed.clear();
    }

    QObject context;
    int resets = 0;
    std::vector<std::pair<int, int>> inserted;
    std::vector<std::pair<int, int>> removed;
};

// The rows as names: "#" for a day's header, else the record's file name.
QString rowNames(const ScreenshotListModel& rows)
{
    QString names;
    for (int row = 0; row < rows.rowCount(); ++row)
        names += rows.entry(row).isHeader() ? QStringLiteral("#") : QFileInfo(rows.entry(row).item->filePath()).baseName();
    return names;
}

TEST_F(HistoryViewTest, ARecordComingOrGoingChangesItsOwnRowsNotTheWholeList)
{
    // Two days: yesterday b a, today e d c (a..e in library order, a minute apart within a day).
    std::map<QChar, ScreenshotItemPtr> records;
    std::vector<ScreenshotItemPtr> items;
    const auto add = [&](QChar name, const QDateTime& at) {
        records[name] = record(name, at);
        return records[name];
    };
    for (int i = 0; i < 2; ++i)
        items.push_back(add(QChar('a' + i), kMorning.addDays(-1).addSecs(60 * i)));
    for (int i = 2; i < 5; ++i)
        items.push_back(add(QChar('a' + i), kMorning.addSecs(60 * i)));
    show(items);
    ScreenshotListModel& rows = grid()->records();
    ASSERT_EQ(rowNames(rows), "#edc#ba");
    RowSignals seen(rows);

    struct Case {
        const char* what;
        std::function<void()> change;
        QString after;
        std::vector<std::pair<int, int>> inserted;
        std::vector<std::pair<int, int>> removed;
    };
    const std::vector<Case> cases = {
        {"a record of today, between two others", [&] { library->list.add(add('f', kMorning.addSecs(150))); },
         "#edfc#ba", {{3, 3}}, {}},
        {"a record at the same moment as another shows before it",
         [&] { library->list.add(add('g', kMorning.addSecs(240))); }, "#gedfc#ba", {{1, 1}}, {}},
        {"a record of a new day brings its header", [&] { library->list.add(add('h', kMorning.addDays(-5))); },
         "#gedfc#ba#h", {{9, 10}}, {}},
        {"a record leaving its day", [&] { library->list.removeAll({records.at('d')}); }, "#gefc#ba#h", {},
         {{3, 3}}},
        {"the last record of a day takes its header along", [&] { library->list.removeAll({records.at('h')}); },
         "#gefc#ba", {}, {{8, 9}}},
        {"two records in one burst", [&] {
             library->list.removeAll({records.at('a')});
             library->list.add(add('i', kMorning.addDays(1)));
         }, "#i#gefc#b", {{0, 1}}, {{7, 7}}},
    };
    for (const Case& c : cases) {
        seen.clear();
        c.change();
        settle();
        EXPECT_EQ(rowNames(rows), c.after) << c.what;
        EXPECT_EQ(seen.resets, 0) << c.what;
        EXPECT_EQ(seen.inserted, c.inserted) << c.what;
        EXPECT_EQ(seen.removed, c.removed) << c.what;
    }

    // The tiles stand where the rows say: the new day's tile under its header, the rest moved down.
    const QRectF header = grid()->rowRect(0);
    EXPECT_DOUBLE_EQ(grid()->rowRect(1).top(), header.bottom());
    EXPECT_DOUBLE_EQ(grid()->rowRect(2).top(), grid()->rowRect(1).bottom());

    // The whole list set anew is one reset.
    seen.clear();
    library->list.setValue({records.at('c'), records.at('b')});
    settle();
    EXPECT_EQ(rowNames(rows), "#c#b");
    EXPECT_EQ(seen.resets, 1);
}

TEST_F(HistoryViewTest, RecordsLeavingTogetherAreOneUpdateOfTheRows)
{
    // As above: yesterday b a, today e d c. A batch takes d, a and b (a day with them) in one change.
    std::map<QChar, ScreenshotItemPtr> records;
    std::vector<ScreenshotItemPtr> items;
    for (int i = 0; i < 5; ++i) {
        const QChar name('a' + i);
        records[name] = record(name, i < 2 ? kMorning.addDays(-1).addSecs(60 * i) : kMorning.addSecs(60 * i));
        items.push_back(records[name]);
    }
    show(items);
    ScreenshotListModel& rows = grid()->records();
    ASSERT_EQ(rowNames(rows), "#edc#ba");
    click(records.at('c'));
    click(records.at('b'), Qt::ControlModifier);
    ASSERT_EQ(selected(), "cb");
    RowSignals seen(rows);

    const std::set<const ScreenshotItem*> leaving = {records.at('d').get(), records.at('a').get(), records.at('b').get()};
    library->list.removeWhere([&](const ScreenshotItemPtr& item) { return leaving.count(item.get()) > 0; });
    settle();
    EXPECT_EQ(rowNames(rows), "#ec");
    EXPECT_EQ(seen.resets, 1);
    EXPECT_TRUE(seen.removed.empty());
    EXPECT_EQ(rows.tileCount(), 2);
    EXPECT_EQ(rows.rowOf(records.at('c').get()), 2);
    EXPECT_EQ(rows.rowOf(records.at('b').get()), -1);
    EXPECT_EQ(selected(), "c") << "what left, left the selection";
    EXPECT_DOUBLE_EQ(grid()->rowRect(1).top(), grid()->rowRect(0).bottom());
}

TEST_F(HistoryViewTest, RecordsWhosePreviewsFailLeaveOneByOneEachAskedForOnce)
{
    // Files that are gone: the preview maker fails, and the record leaves the library, as it does
    // with a record without a drawing. The tiles below move up into sight and ask in turn.
    std::map<const ScreenshotItem*, int> asked;
    std::vector<ScreenshotItemPtr> items;
    for (int i = 0; i < 120; ++i)
        items.push_back(record(QString("gone%1").arg(i), kMorning.addSecs(-60 * i)));
    show(items);
    ScreenshotListModel& rows = grid()->records();
    RowSignals seen(rows);
    const auto failAll = [&] {
        std::vector<ScreenshotItemPtr> failing = std::move(library->previews);
        library->previews.clear();
        for (const ScreenshotItemPtr& item : failing)
            ++asked[item.get()];
        library->list.removeAll(failing);
        return !failing.empty();
    };
    ASSERT_TRUE(waitFor([&] {
        failAll();
        return library->list.isEmpty();
    }));
    settle();
    EXPECT_EQ(asked.size(), items.size());
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](const auto& entry) { return entry.second == 1; }))
        << "each record asked for once";
    EXPECT_EQ(seen.resets, 0) << "the list is not built anew for a record leaving it";
    EXPECT_EQ(seen.removed.size(), items.size());
    EXPECT_TRUE(view->showsEmptyState());
}

TEST(ScreenshotThumbnailsTest, APreviewIsReadScaledByItsOwnFormatsHandlerAlone)
{
    const bool tiffLoaded = imagePluginLoaded("libqtiff");
    QTemporaryDir folder;
    for (const auto& [format, hex] : kSmallImages) {
        SCOPED_TRACE(format);
        const QString path = folder.filePath(QString("preview-%1.png").arg(format));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex(hex));
        file.close();
        const QImage preview = ScreenshotThumbnails::readScaled(path, 3);
        EXPECT_EQ(preview.size(), QSize(3, 2));
        EXPECT_NEAR(qGreen(preview.pixel(1, 1)), 200, 8);
    }
    // Asking every plug-in whether it reads the data would have loaded the TIFF one too.
    if (!tiffLoaded)
        EXPECT_FALSE(imagePluginLoaded("libqtiff"));
}

TEST(ScreenshotDragDataTest, OffersTheFileLinkAndReadsThePngOnlyWhenAsked)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("shot.png");
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    ScreenshotDragData data(path);
    EXPECT_TRUE(data.formats().contains("text/uri-list"));
    EXPECT_TRUE(data.formats().contains("image/png"));
    EXPECT_TRUE(data.hasFormat("image/png"));
    EXPECT_EQ(data.urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(data.pngReads(), 0);
    EXPECT_EQ(data.data("image/png"), bytes);
    EXPECT_EQ(data.pngReads(), 1);

    ScreenshotDragData gone(folder.filePath("gone.png"));
    EXPECT_TRUE(gone.data("image/png").isEmpty());
    EXPECT_EQ(gone.urls().size(), 1);
}

} // namespace
} // namespace vandrel::test
