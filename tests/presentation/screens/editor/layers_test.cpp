#include "draw/controller/draw_controller.h"
#include "draw/drawables/draw_page.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "presentation/screens/editor/layers/layer_drop.h"
#include "presentation/screens/editor/layers/layers_list_component.h"
#include "presentation/screens/editor/layers/layers_list_view.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/test_configuration.h"
#include "presentation/widgets/widget_test_support.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <map>

namespace vandrel {
namespace {

// A tree of names for the drop rules: A, B (with B1), C.
struct Named {
    std::string name;
    std::vector<Named> children;
};

struct DropCase {
    std::string dragged;
    std::string target;
    LayerDropIndicator indicator;
    std::optional<std::pair<std::string, int>> expected; // parent name ("" for the top) and index
};

TEST(LayerDrop, IndicatorsFollowTheTreeListsGapRules)
{
    const std::vector<Named> tree = {{"A", {}}, {"B", {{"B1", {}}}}, {"C", {}}};
    std::vector<TreeRow> rows;
    std::vector<std::string> names;
    appendTreeRows(
        tree, 0, -1, rows, [](const Named& n) -> const std::vector<Named>& { return n.children; },
        [&](const Named& n) -> QWidget* {
            names.push_back(n.name);
            return nullptr;
        });
    const auto itemRow = [&](const std::string& name) {
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (!rows[r].isGap && names[r] == name)
                return static_cast<int>(r);
        return -1;
    };
    using I = LayerDropIndicator;
    const DropCase cases[] = {
        {"A", "C", I::above, std::pair<std::string, int>{"", 2}},
        {"A", "C", I::below, std::pair<std::string, int>{"", 3}},
        {"A", "B", I::onItem, std::pair<std::string, int>{"B", 1}},
        {"A", "B", I::below, std::pair<std::string, int>{"B", 0}},
        {"B1", "", I::viewport, std::pair<std::string, int>{"", 3}},
        {"C", "A", I::above, std::pair<std::string, int>{"", 0}},
        {"B1", "A", I::onItem, std::pair<std::string, int>{"A", 0}},
        {"B", "B1", I::onItem, std::nullopt},
        {"B", "B1", I::above, std::nullopt},
        {"B", "B", I::onItem, std::nullopt},
        {"A", "B", I::above, std::nullopt},
        {"A", "A", I::below, std::nullopt},
        {"C", "C", I::below, std::nullopt},
        {"C", "", I::viewport, std::nullopt},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.dragged + " to " + c.target + " " + std::to_string(int(c.indicator)));
        const std::optional<TreeDrop> drop =
            layerDropFor(rows, itemRow(c.dragged), c.target.empty() ? -1 : itemRow(c.target), c.indicator);
        ASSERT_EQ(drop.has_value(), c.expected.has_value());
        if (!drop)
            continue;
        EXPECT_EQ(drop->dragged, itemRow(c.dragged));
        EXPECT_EQ(drop->parent, c.expected->first.empty() ? -1 : itemRow(c.expected->first));
        EXPECT_EQ(drop->index, c.expected->second);
    }

    const QRect row(0, 32, 100, 32);
    EXPECT_EQ(layerIndicatorAt(row, 33), I::above);
    EXPECT_EQ(layerIndicatorAt(row, 48), I::onItem);
    EXPECT_EQ(layerIndicatorAt(row, 62), I::below);
}

class LayersListTest : public testing::Test {
protected:
    DrawController controller; // outlives the window, as the editor's does
    test::ThemedWindow window{QSize(300, 400)};
    std::shared_ptr<test::TestConfiguration> configuration = std::make_shared<test::TestConfiguration>();
    QWidget* area = nullptr;
    LayersListComponent* component = nullptr;
    LayersListView* list = nullptr;
    test::FakeClock clock;

    void SetUp() override
    {
        area = test::provideConfiguration(window, configuration);
        component = new LayersListComponent(controller, area);
        component->setGeometry(0, 0, 300, 400);
        component->attach();
        list = component->list();
        ASSERT_NE(list, nullptr);
        list->setClock(clock.fn());
        window.showExposed();
    }

    std::shared_ptr<RectangleShapeDrawable> add(const QString& name, DrawablePtr parent = nullptr)
    {
        auto node = Drawable::make<RectangleShapeDrawable>();
        node->setName(name);
        EXPECT_TRUE(controller.addDrawable(node, std::move(parent)));
        test::settle();
        return node;
    }

    // The names of the rows as shown, top to bottom, children indented by ">".
    QStringList shownRows()
    {
        QStringList names;
        std::function<void(const QModelIndex&, QString)> walk = [&](const QModelIndex& parent, QString indent) {
            for (int r = 0; r < list->layers().rowCount(parent); ++r) {
                const QModelIndex at = list->layers().index(r, 0, parent);
                names << indent + at.data().toString();
                walk(at, indent + ">");
            }
        };
        walk(QModelIndex(), QString());
        return names;
    }

    // A press and release on the row's name, `afterMs` after the previous one.
    void click(const Drawable* node, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton,
               qint64 afterMs = 1000)
    {
        clock.now += afterMs;
        const QPoint at = list->rowRect(node).center() - QPoint(60, 0);
        QTest::mouseClick(list->viewport(), button, mods, at);
        test::settle();
    }
    void clickAt(QPoint at)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        test::settle();
    }
    std::size_t steps() { return controller.drawableController().undoList().peek().size(); }
};

TEST_F(LayersListTest, RowsFollowTheDocumentTree)
{
    EXPECT_TRUE(shownRows().isEmpty()) << "an empty page shows an empty list";
    auto a = add("A");
    auto b = add("B");
    add("B1", b);
    add("C");
    EXPECT_EQ(shownRows(), QStringList({"A", "B", ">B1", "C"}));
    EXPECT_GT(list->rowRect(b.get()).top(), list->rowRect(a.get()).top()) << "the first child is the first row";

    a->setName("Alpha");
    test::settle();
    EXPECT_EQ(shownRows().front(), "Alpha");
    ASSERT_TRUE(controller.removeDrawable(b));
    test::settle();
    EXPECT_EQ(shownRows(), QStringList({"Alpha", "C"})) << "a deleted node's children leave with it";

    controller.clearAll();
    test::settle();
    EXPECT_TRUE(shownRows().isEmpty()) << "the list follows the page shown";
    add("D");
    EXPECT_EQ(shownRows(), QStringList({"D"}));
}

TEST_F(LayersListTest, RowsComingIntoSightFollowTheirNodes)
{
    std::vector<std::shared_ptr<RectangleShapeDrawable>> nodes;
    for (int i = 0; i < 40; ++i)
        nodes.push_back(add(QString("Layer %1").arg(i)));
    std::vector<const Drawable*> told;
    QObject::connect(&list->layers(), &QAbstractItemModel::dataChanged, &list->layers(),
                     [&](const QModelIndex& at) { told.push_back(list->layers().nodeOf(at)); });
    const auto rowPixels = [&](const Drawable* node) { return test::grabImage(list->viewport()).copy(list->rowRect(node)); };

    struct Case {
        const char* what;
        int scrollTo;
        const Drawable* changed;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a row in sight at the top", 0, nodes[1].get(), [&] { nodes[1]->setName("Renamed"); }},
        {"a row scrolled into sight", list->verticalScrollBar()->maximum(), nodes.back().get(),
         [&] { nodes.back()->setVisible(false); }},
        {"a row scrolled back into sight", 0, nodes[2].get(), [&] { nodes[2]->setLocked(true); }},
    };
    for (const Case& c : cases) {
        list->verticalScrollBar()->setValue(c.scrollTo);
        ASSERT_TRUE(test::waitFor([&] { return list->viewport()->visibleRegion().contains(list->rowRect(c.changed)); }))
            << c.what;
        const QImage before = rowPixels(c.changed);
        told.clear();
        c.change();
        test::settle();
        EXPECT_EQ(told, std::vector<const Drawable*>{c.changed}) << c.what;
        EXPECT_NE(rowPixels(c.changed), before) << c.what;
    }
}

TEST_F(LayersListTest, PressesSelectAndRecordTheirSteps)
{
    auto a = add("A");
    auto b = add("B");
    controller.unselectAll();
    test::settle();
    const std::size_t start = steps();
    click(a.get());
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(steps(), start + 1) << "nothing was selected: only the selecting";
    click(a.get());
    EXPECT_EQ(steps(), start + 3) << "the clearing and the selecting, also for the one selected";

    click(b.get(), Qt::ControlModifier);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    const std::size_t before = steps();
    click(b.get(), Qt::ControlModifier);
    EXPECT_EQ(steps(), before) << "a Control press on a selected row records nothing";
    EXPECT_TRUE(b->isSelected());
}

TEST_F(LayersListTest, EyeAndLockButtonsToggleAsUndoableSteps)
{
    auto a = add("A");
    controller.unselectAll();
    test::settle();
    const QRect row = list->rowRect(a.get());
    clickAt(LayerItemDelegate::eyeRect(row).center());
    EXPECT_FALSE(a->visible());
    EXPECT_EQ(shownRows(), QStringList({"A"})) << "a hidden node keeps its row";
    clickAt(LayerItemDelegate::lockRect(row).center());
    EXPECT_TRUE(a->locked());
    EXPECT_FALSE(a->isSelected()) << "the buttons do not select";
    controller.undo();
    EXPECT_FALSE(a->locked());
    controller.undo();
    EXPECT_TRUE(a->visible());

    // The row shows the disabled eye while hidden: its pixels change.
    const QImage shown = test::grabImage(list->viewport());
    a->setVisible(false);
    test::settle();
    const QImage hidden = test::grabImage(list->viewport());
    const QRect eye = LayerItemDelegate::eyeRect(row);
    EXPECT_NE(shown.copy(eye), hidden.copy(eye));
    EXPECT_EQ(shown.copy(LayerItemDelegate::lockRect(row)), hidden.copy(LayerItemDelegate::lockRect(row)));
}

// The painted buttons tell what they do: the pointer resting over one shows its tool tip under it;
// over the name nothing shows, and moving off a button hides its tip.
TEST_F(LayersListTest, EyeAndLockButtonsTellWhatTheyDo)
{
    auto a = add("A");
    const QRect row = list->rowRect(a.get());
    const QRect eye = LayerItemDelegate::eyeRect(row);
    const QRect lock = LayerItemDelegate::lockRect(row);
    const auto shown = [&] {
        AppTooltip* tip = AppTooltip::of(list->viewport());
        return tip && tip->isShown() ? tip->bubble() : nullptr;
    };
    const auto rest = [&](QPoint at) {
        QTest::mouseMove(list->viewport(), at);
        test::settle();
    };

    rest(row.center() - QPoint(60, 0));
    AppTooltip* tip = AppTooltip::of(list->viewport());
    ASSERT_NE(tip, nullptr);
    tip->show();
    EXPECT_EQ(shown(), nullptr) << "over the name, even when its time comes";
    const struct {
        const char* what;
        QRect button;
        QString hint;
    } cases[] = {{"the eye", eye, QStringLiteral("Visibility")}, {"the lock", lock, QStringLiteral("Lock")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rest(c.button.center());
        ASSERT_TRUE(test::waitFor([&] { return shown() != nullptr; }));
        EXPECT_EQ(shown()->message(), c.hint);
        const QPoint under = list->viewport()->mapTo(window.window(), c.button.bottomLeft());
        EXPECT_GT(shown()->y(), under.y()) << "below the button";
        const int middle = list->viewport()->mapTo(window.window(), c.button.center()).x();
        EXPECT_TRUE(shown()->geometry().left() <= middle && middle <= shown()->geometry().right()) << "under the button";
        EXPECT_TRUE(window.window()->rect().contains(shown()->geometry())) << "inside the window";
    }
    rest(row.center() - QPoint(60, 0));
    EXPECT_EQ(shown(), nullptr) << "off the buttons";
}

TEST_F(LayersListTest, RenameByDoublePressEnterOrFocusLoss)
{
    auto a = add("A");
    click(a.get());
    click(a.get(), Qt::NoModifier, Qt::LeftButton, 600);
    EXPECT_EQ(list->renameEditor(), nullptr) << "600 ms apart is two presses";
    click(a.get(), Qt::NoModifier, Qt::LeftButton, 500);
    ASSERT_NE(list->renameEditor(), nullptr) << "a second press within 500 ms renames";
    EXPECT_EQ(list->renameEditor()->text(), "A");

    std::size_t before = steps();
    QTest::keyClick(list->renameEditor(), Qt::Key_Return);
    test::settle();
    EXPECT_EQ(list->renameEditor(), nullptr);
    EXPECT_EQ(steps(), before + 1) << "Enter records a step, the name unchanged";

    list->startRename(a);
    ASSERT_NE(list->renameEditor(), nullptr);
    before = steps();
    list->renameEditor()->clearFocus();
    test::settle();
    EXPECT_EQ(list->renameEditor(), nullptr);
    EXPECT_EQ(steps(), before) << "leaving it unchanged records nothing";

    list->startRename(a);
    list->renameEditor()->setText("Arrow");
    QTest::keyClick(list->renameEditor(), Qt::Key_Return);
    test::settle();
    EXPECT_EQ(a->name(), "Arrow");
    controller.undo();
    EXPECT_EQ(a->name(), "A");
    list->startRename(a);
    EXPECT_EQ(list->renameEditor()->text(), "Arrow") << "the text last typed, not the restored name";
}

// A name is one line: the line breaks and tabs of a pasted text become spaces, by Enter or by
// leaving the field.
TEST_F(LayersListTest, ARenamedLayersLineBreaksAndTabsBecomeSpaces)
{
    auto a = add("A");
    const struct {
        QString typed;
        QString name;
        bool enter;
    } cases[] = {
        {QStringLiteral("first\nsecond\nthird"), QStringLiteral("first second third"), true},
        {QStringLiteral("crlf\r\nmac\rend"), QStringLiteral("crlf mac end"), true},
        {QStringLiteral("tab\there\u2029par"), QStringLiteral("tab here par"), false},
        {QStringLiteral("  kept  spaces "), QStringLiteral("  kept  spaces "), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        list->startRename(a);
        ASSERT_NE(list->renameEditor(), nullptr);
        list->renameEditor()->setText(c.typed);
        if (c.enter)
            QTest::keyClick(list->renameEditor(), Qt::Key_Return);
        else
            list->renameEditor()->clearFocus();
        test::settle();
        EXPECT_EQ(a->name(), c.name);
    }
    const std::size_t before = steps();
    list->startRename(a);
    list->renameEditor()->setText(QStringLiteral("\t kept \tspaces "));
    list->renameEditor()->clearFocus();
    test::settle();
    EXPECT_EQ(steps(), before) << "leaving the field with the same one-line name records nothing";
}

TEST_F(LayersListTest, DraggingARowMovesItByTheGapRules)
{
    auto a = add("A");
    auto b = add("B");
    auto c = add("C");
    const auto drag = [&](const Drawable* node, QPoint to) {
        const QPoint from = list->rowRect(node).center() - QPoint(60, 0);
        clock.now += 1000;
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            const QPoint p = from + (to - from) * step / 4;
            QMouseEvent move(QEvent::MouseMove, p, list->viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &move);
        }
        const std::optional<TreeDrop> pending = list->pendingDrop();
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        test::settle();
        return pending;
    };

    ASSERT_TRUE(drag(a.get(), list->rowRect(c.get()).topLeft() + QPoint(60, 2)));
    EXPECT_EQ(shownRows(), QStringList({"B", "A", "C"})) << "before the third: between the second and the third";
    EXPECT_TRUE(a->isSelected()) << "the dragged row was selected";

    ASSERT_TRUE(drag(b.get(), list->rowRect(c.get()).center()));
    EXPECT_EQ(shownRows(), QStringList({"A", "C", ">B"})) << "onto a row: its last child, a rectangle too";

    EXPECT_FALSE(drag(c.get(), list->rowRect(b.get()).center())) << "onto its own child: refused";
    EXPECT_EQ(shownRows(), QStringList({"A", "C", ">B"}));

    ASSERT_TRUE(drag(b.get(), QPoint(60, list->rowRect(b.get()).bottom() + 40)));
    EXPECT_EQ(shownRows(), QStringList({"A", "C", "B"})) << "below the last row: to the end of the page";
    controller.undo();
    EXPECT_EQ(shownRows(), QStringList({"A", "C", ">B"})) << "undo puts it back under its old parent";
}

// A drag that ends anywhere but on a row or gap of the list changes nothing, and neither does one
// cancelled with Escape; the list's highlight goes as the pointer leaves it and at the drag's end.
// The events go through the window as the platform's would, so the pressed row keeps the pointer.
TEST_F(LayersListTest, ARowDragEndingOutsideTheListOrCancelledMovesNothing)
{
    component->setGeometry(0, 0, 150, 300);
    auto* panel = new QWidget(area); // another panel beside the list
    panel->setGeometry(150, 0, 150, 400);
    panel->show();
    test::settle();
    auto a = add("A");
    add("B");
    auto c = add("C");
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const auto inWindow = [&](QPoint inList) { return list->viewport()->mapTo(&window, inList); };
    QImage idle; // the list as the press left it, the dragged row selected
    const auto marked = [&] { return test::grabImage(list->viewport()) != idle; };

    struct Case {
        const char* what;
        QPoint end; // in the window
        bool escape;
    };
    const Case cases[] = {
        {"over another panel", QPoint(225, 100), false},
        {"below the list", QPoint(60, 360), false},
        {"far outside the window", QPoint(900, -400), false},
        {"cancelled with Escape over a gap", inWindow(list->rowRect(c.get()).topLeft() + QPoint(60, 2)), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QPoint from = inWindow(list->rowRect(a.get()).center() - QPoint(30, 0));
        const QPoint over = inWindow(list->rowRect(c.get()).topLeft() + QPoint(60, 2)); // the gap before C
        clock.now += 1000;
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        test::settle();
        idle = test::grabImage(list->viewport());
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(handle, from + (over - from) * step / 4);
        test::settle();
        ASSERT_TRUE(list->pendingDrop()) << "a gap of the list takes the drop";
        ASSERT_TRUE(marked());
        if (k.escape)
            QTest::keyClick(handle, Qt::Key_Escape);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(handle, over + (k.end - over) * step / 4);
        test::settle();
        EXPECT_FALSE(list->pendingDrop());
        EXPECT_FALSE(marked()) << "nothing marked while the pointer is off the list's rows";
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, k.end);
        test::settle();
        EXPECT_EQ(shownRows(), QStringList({"A", "B", "C"}));
        EXPECT_FALSE(list->isDragging());
        EXPECT_FALSE(marked()) << "the mark goes with the drag";
    }
}

// Where a colour lies along a line of an image: the runs of pixels of that colour, as (first, length).
std::vector<std::pair<int, int>> runsOf(const QImage& image, QColor colour, bool vertical, int at)
{
    std::vector<std::pair<int, int>> runs;
    const int length = vertical ? image.height() : image.width();
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = vertical ? image.pixel(at, i) : image.pixel(i, at);
        if (!test::near(pixel, colour.rgba(), 24))
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == i)
            ++runs.back().second;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

TEST_F(LayersListTest, TheDropHighlightLiesWhollyInsideTheList)
{
    // The list in the middle of its window, five rows high, so that every side has pixels around it
    // and the last row can end at its bottom edge.
    component->setGeometry(40, 60, 220, 5 * LayerItemDelegate::kRowHeight);
    test::settle();
    std::map<QString, std::shared_ptr<RectangleShapeDrawable>> nodes;
    for (const QString name : {"A", "B", "C", "D", "E", "F", "G", "H"})
        nodes[name] = add(name);
    nodes["B1"] = add("B1", nodes["B"]);
    // The last row is a child: the end of the list lies below it, not below its parent.
    nodes["H1"] = add("H1", nodes["H"]);
    ASSERT_EQ(list->viewport()->height(), 5 * LayerItemDelegate::kRowHeight);
    const QColor highlight(0xFF3E63DD);
    const auto row = [&](const QString& name) { return list->rowRect(nodes.at(name).get()); };
    const int width = list->viewport()->width();
    const int height = list->viewport()->height();

    struct Case {
        const char* what;
        bool atBottom; // scrolled to the end of the list
        QString dragged;
        std::function<QPoint()> to;
        // What the highlight shows in the list: runs across the middle column and, for a row, its middle line.
        std::function<void(const QImage&)> check;
    };
    const auto gapAt = [&](int first) {
        return [&, first](const QImage& shown) {
            const auto runs = runsOf(shown, highlight, true, width / 2);
            QString found;
            for (const auto& [start, length] : runs)
                found += QString(" %1+%2").arg(start).arg(length);
            EXPECT_NE(std::find(runs.begin(), runs.end(), std::pair{first, 2}), runs.end())
                << "a line 2 high from " << first << " inside the list; found" << found.toStdString();
        };
    };
    const auto frameOf = [&](const QString& name) {
        return [&, name](const QImage& shown) {
            const QRect r = row(name);
            const auto across = runsOf(shown, highlight, false, r.center().y());
            EXPECT_EQ(across, (std::vector<std::pair<int, int>>{{r.left(), 2}, {width - 2, 2}}))
                << "the frame's sides, 2 wide, inside the row";
            const auto down = runsOf(shown, highlight, true, (r.left() + width) / 2);
            EXPECT_NE(std::find(down.begin(), down.end(), std::pair{r.top(), 2}), down.end()) << "its top";
            EXPECT_NE(std::find(down.begin(), down.end(), std::pair{r.bottom() - 1, 2}), down.end()) << "its bottom";
        };
    };
    const std::vector<Case> cases = {
        {"above the first row", false, "C", [&] { return row("A").topLeft() + QPoint(60, 1); }, gapAt(0)},
        {"onto a row", false, "C", [&] { return row("A").center(); }, frameOf("A")},
        {"onto a child row", false, "D", [&] { return row("B1").center(); }, frameOf("B1")},
        {"below the row at the bottom edge", true, "E", [&] { return QPoint(60, height - 2); }, gapAt(height - 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->verticalScrollBar()->setValue(c.atBottom ? list->verticalScrollBar()->maximum() : 0);
        test::settle();
        const QPoint from = row(c.dragged).center() - QPoint(60, 0);
        ASSERT_TRUE(list->viewport()->rect().contains(from));
        clock.now += 1000;
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        const QPoint to = c.to();
        for (int step = 1; step <= 4; ++step) {
            const QPoint p = from + (to - from) * step / 4;
            QMouseEvent move(QEvent::MouseMove, p, list->viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &move);
        }
        test::settle();
        ASSERT_TRUE(list->pendingDrop());

        c.check(test::grabImage(list->viewport()));
        const QImage image = test::grabImage(&window);
        const QRect listArea = component->geometry();
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                outside += !listArea.contains(x, y) && test::near(image.pixel(x, y), highlight.rgba(), 24);
        EXPECT_EQ(outside, 0) << "nothing drawn outside the list";

        // Dropped back onto itself: nothing moves.
        const QPoint home = row(c.dragged).center();
        QMouseEvent back(QEvent::MouseMove, home, list->viewport()->mapToGlobal(home), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &back);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, home);
        test::settle();
    }
}

TEST_F(LayersListTest, ContextMenuRenamesAndDeletes)
{
    auto a = add("A");
    auto b = add("B");
    add("B1", b);
    auto c = add("C");
    click(b.get(), Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(b->isSelected()) << "a secondary press selects first";
    ASSERT_NE(list->contextMenu(), nullptr);
    EXPECT_EQ(list->contextMenu()->rows(), (std::vector<QString>{"Rename", "Delete"}));
    list->contextMenu()->choose(1);
    test::settle();
    EXPECT_EQ(shownRows(), QStringList({"A", "C"}));
    controller.undo();
    test::settle();
    EXPECT_EQ(shownRows(), QStringList({"A", "B", ">B1", "C"})) << "undo restores the order and the parents";

    click(c.get(), Qt::NoModifier, Qt::RightButton);
    ASSERT_TRUE(test::waitFor([&] { return list->contextMenu() != nullptr; }));
    list->contextMenu()->choose(0);
    test::settle();
    ASSERT_NE(list->renameEditor(), nullptr);
    EXPECT_EQ(list->renameEditor()->text(), "C");
}

TEST_F(LayersListTest, HoveringARowMarksItsNode)
{
    auto a = add("A");
    auto b = add("B");
    const QPoint over = list->rowRect(a.get()).center();
    QMouseEvent move(QEvent::MouseMove, over, list->viewport()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    EXPECT_TRUE(a->isHovered());
    const QPoint next = list->rowRect(b.get()).center();
    QMouseEvent move2(QEvent::MouseMove, next, list->viewport()->mapToGlobal(next), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move2);
    EXPECT_FALSE(a->isHovered());
    EXPECT_TRUE(b->isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list, &leave);
    EXPECT_FALSE(b->isHovered());
}

} // namespace
} // namespace vandrel
