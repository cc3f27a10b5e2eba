/*
 * Tests list, column, divider and switcher widgets, and the wrapper that exposes an observable as
 * a listenable. Builders name each widget after its index, so the order of children can be
 * compared as a list of names. The widget tests mostly fix a size, show the widget, let it settle
 * and then compare child lists, geometry or rendered pixels with values worked out from that size.
 * The listenable test counts calls and registrations instead.
 */
#include "core/observable.h"
#include "core/views/animated_switcher.h"
#include "core/views/column_builder.h"
#include "core/views/simple_divider.h"
#include "core/views/simple_list_view.h"
#include "core/views/value_listenable.h"
#include "platform/microtask_queue.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace vandrel {
namespace {

// A plain widget of a fixed height named after what built it.
std::unique_ptr<QWidget> named(const QString& name, int height = 20)
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(name);
    // A fixed height makes positions predictable: an item of 20 px and a separator of 1 px take 21
    // px together.
    w->setFixedHeight(height);
    return w;
}

IndexedWidgetBuilder namedBuilder(const QString& prefix, int height = 20)
{
    // Copies prefix and height into the function, since the widget that receives it calls it after
    // namedBuilder() has returned. Index 2 with the prefix "item" gives "item2"; the context
    // argument is ignored.
    return [prefix, height](QWidget*, int i) { return named(prefix + QString::number(i), height); };
}

QStringList namesOf(const std::vector<QWidget*>& widgets)
{
    QStringList names;
    for (QWidget* w : widgets)
        names << w->objectName();
    return names;
}

// --- SimpleListView ------------------------------------------------------------------------

QStringList builtNames(const SimpleListView& list)
{
    QStringList names;
    // Positions count items and separators alike. The loop ends at builtChildCount(), not
    // childCount(), because children further down may not have been built yet.
    for (int p = 0; p < list.builtChildCount(); ++p)
        names << list.builtChild(p)->objectName();
    return names;
}

struct ListCase {
    int items;
    // Names in order, separators included. Since none follows the last item, n items give 2n - 1
    // children, for example 5 for 3 items, and no items give none.
    QStringList children;
};

class SimpleListViewOrder : public testing::TestWithParam<ListCase> {};

TEST_P(SimpleListViewOrder, SeparatorKFollowsItemK)
{
    const ListCase& c = GetParam();
    SimpleListView list(namedBuilder("item"), c.items, namedBuilder("sep", 1));
    // The largest case needs 3 * 20 + 2 * 1 = 62 px, so 400 px show all its children and building
    // on demand leaves none out.
    list.resize(200, 400);
    list.show();
    EXPECT_EQ(list.childCount(), c.children.size());
    EXPECT_EQ(builtNames(list), c.children);
}

INSTANTIATE_TEST_SUITE_P(Counts, SimpleListViewOrder,
                         testing::Values(ListCase{0, {}}, ListCase{1, {"item0"}},
                                         ListCase{3, {"item0", "sep0", "item1", "sep1", "item2"}}));

TEST(SimpleListView, BuildsChildrenAsTheyScrollIntoView)
{
    const int items = 500;
    SimpleListView list(namedBuilder("item", 20), items, namedBuilder("sep", 1));
    list.resize(200, 200);
    list.show();
    test::settle();
    const int firstBuilt = list.builtChildCount();
    // An item with its separator takes 21 px, so 200 / 21 gives 9 whole pairs, or 18 children, and
    // at least one more is needed for the 11 px left over. The upper bound is far below the 999
    // children (500 items and 499 separators) of the whole list.
    EXPECT_GT(firstBuilt, 2 * (200 / 21));
    EXPECT_LT(firstBuilt, 100) << "only what is near the viewport is built";

    ASSERT_TRUE(test::waitFor([&] {
        // The maximum is read again on each try, so a range that grows while children are built is
        // still followed to its end.
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        return list.builtChildCount() == list.childCount();
    }));
    // Of the 999 children, position 998 is the last item and 997 the separator after item 498.
    EXPECT_EQ(list.builtChild(list.childCount() - 1)->objectName(), "item499");
    EXPECT_EQ(list.builtChild(list.childCount() - 2)->objectName(), "sep498");
}

TEST(SimpleListView, InsetSurroundsTheContentAndContextIsTheList)
{
    // Declared before the list, because the builder holds a reference to it and may run for as
    // long as the list lives.
    QWidget* seenContext = nullptr;
    SimpleListView list(
        [&](QWidget* context, int i) {
            seenContext = context;
            return named("item" + QString::number(i));
        },
        2, namedBuilder("sep", 1), QMargins(7, 5, 3, 0));
    list.resize(200, 200);
    list.show();
    test::settle();
    EXPECT_EQ(seenContext, &list);
    QWidget* first = list.builtChild(0);
    ASSERT_NE(first, nullptr);
    // The margins are left 7, top 5, right 3 and bottom 0. The first item therefore starts at (7,
    // 5) and is 190 px wide, and the separator below it starts at 5 + 20 = 25.
    EXPECT_EQ(first->geometry().topLeft(), QPoint(7, 5));
    EXPECT_EQ(first->width(), 200 - 7 - 3);
    EXPECT_EQ(list.builtChild(1)->y(), 25);
}

// --- ColumnBuilder and RowBuilder ---------------------------------------------------------

enum class Form { column, row, fixedColumn, fixedRow };

// Makes the same run in four ways, so that one table of cases can cover them all. A row is
// returned as a ColumnBuilder too, which lets the tests handle every form through one type.
std::unique_ptr<ColumnBuilder> make(Form form, int count, bool separators, FlexOptions options = {})
{
    // An empty function stands for no separators.
    IndexedWidgetBuilder sep = separators ? namedBuilder("sep", 1) : IndexedWidgetBuilder();
    // Made for every form but handed on only by the two fixed ones; in the other cases the vector
    // deletes them on return.
    std::vector<std::unique_ptr<QWidget>> fixedChildren;
    for (int i = 0; i < count; ++i)
        fixedChildren.push_back(named("item" + QString::number(i)));
    switch (form) {
    case Form::column:
        return std::make_unique<ColumnBuilder>(count, namedBuilder("item"), sep, options);
    case Form::row:
        return std::make_unique<RowBuilder>(count, namedBuilder("item"), sep, options);
    case Form::fixedColumn:
        return ColumnBuilder::fixed(std::move(fixedChildren), sep, options);
    case Form::fixedRow:
        return RowBuilder::fixed(std::move(fixedChildren), sep, options);
    }
    // Reached only for a value that is not one of the enumerators, as each case above returns.
    return nullptr;
}

struct RunCase {
    Form form;
    int count;
    bool separators;
    QStringList children;
};

class ColumnBuilderOrder : public testing::TestWithParam<RunCase> {};

TEST_P(ColumnBuilderOrder, SeparatorIPrecedesItemI)
{
    const RunCase& c = GetParam();
    auto run = make(c.form, c.count, c.separators);
    EXPECT_TRUE(run->builtChildren().empty()) << "built when it gets its place, not when made";
    // Builds the children without a parent or a show, so the order can be checked without any
    // layout.
    run->ensureBuilt();
    EXPECT_EQ(namesOf(run->builtChildren()), c.children);
}

// Here a separator has the index of the item that follows it and none precedes item 0, so the
// names start at sep1. SimpleListView calls the same gap sep0.
const QStringList kThreeWithSeparators{"item0", "sep1", "item1", "sep2", "item2"};

INSTANTIATE_TEST_SUITE_P(
    Forms, ColumnBuilderOrder,
    testing::Values(RunCase{Form::column, 3, true, kThreeWithSeparators},
                    RunCase{Form::row, 3, true, kThreeWithSeparators},
                    RunCase{Form::fixedColumn, 3, true, kThreeWithSeparators},
                    RunCase{Form::fixedRow, 3, true, kThreeWithSeparators},
                    RunCase{Form::column, 3, false, {"item0", "item1", "item2"}},
                    RunCase{Form::column, 1, true, {"item0"}}, RunCase{Form::row, 0, true, {}}));

struct AlignCase {
    Form form;
    CrossAxisAlignment alignment;
    // With crossExtent, describes the child across the run. The main axis is the same for all
    // alignments and is checked with constants in the test.
    int crossStart; // x of a column's child, y of a row's child
    int crossExtent;
};

class ColumnBuilderAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(ColumnBuilderAlignment, PlacesChildrenAcrossAndPacksThemAtTheStart)
{
    const AlignCase& c = GetParam();
    const bool column = c.form == Form::column;
    std::vector<std::unique_ptr<QWidget>> children;
    for (int i = 0; i < 2; ++i) {
        auto w = std::make_unique<QWidget>();
        // The maximum fixes the size along the run and leaves the other direction open. In a
        // column the child stays 10 px high but may grow wider than 20 px, which is what stretch
        // needs to reach 100.
        w->setMinimumSize(20, 10);
        w->setMaximumSize(column ? QWIDGETSIZE_MAX : 20, column ? 10 : QWIDGETSIZE_MAX);
        children.push_back(std::move(w));
    }
    // The conversion in the second branch gives both branches of the conditional the same type.
    std::unique_ptr<ColumnBuilder> run = column
        ? ColumnBuilder::fixed(std::move(children), {}, {.crossAxisAlignment = c.alignment})
        : std::unique_ptr<ColumnBuilder>(RowBuilder::fixed(std::move(children), {}, {.crossAxisAlignment = c.alignment}));
    run->resize(100, 100);
    run->show();
    test::settle();
    const auto built = run->builtChildren();
    ASSERT_EQ(built.size(), 2u);
    // The second child tells whether the run is packed: it starts right after the first, at 10 in
    // a column and 20 in a row, only if no free space was put before or between them.
    const QRect second = built[1]->geometry();
    if (column) {
        EXPECT_EQ(second.top(), 10) << "packed at the top";
        EXPECT_EQ(second.left(), c.crossStart);
        EXPECT_EQ(second.width(), c.crossExtent);
    } else {
        EXPECT_EQ(second.left(), 20) << "packed at the left";
        EXPECT_EQ(second.top(), c.crossStart);
        EXPECT_EQ(second.height(), c.crossExtent);
    }
}

// The run measures 100 by 100. A column's child is 20 px wide, so center starts at (100 - 20) / 2
// = 40 and end at 100 - 20 = 80. A row's child is 10 px high, which gives 45 and 90. Stretch
// starts at 0 and takes the full 100.
INSTANTIATE_TEST_SUITE_P(Alignments, ColumnBuilderAlignment,
                         testing::Values(AlignCase{Form::column, CrossAxisAlignment::start, 0, 20},
                                         AlignCase{Form::column, CrossAxisAlignment::center, 40, 20},
                                         AlignCase{Form::column, CrossAxisAlignment::end, 80, 20},
                                         AlignCase{Form::column, CrossAxisAlignment::stretch, 0, 100},
                                         AlignCase{Form::row, CrossAxisAlignment::start, 0, 10},
                                         AlignCase{Form::row, CrossAxisAlignment::center, 45, 10},
                                         AlignCase{Form::row, CrossAxisAlignment::end, 90, 10},
                                         AlignCase{Form::row, CrossAxisAlignment::stretch, 0, 100}));

TEST(ColumnBuilder, MainAxisSizeDecidesWhetherTheRunTakesTheFreeSpace)
{
    for (MainAxisSize size : {MainAxisSize::min, MainAxisSize::max}) {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        // Without margins and spacing the 300 px of the host are shared by the run and its
        // neighbour alone.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto run = make(Form::column, 2, false, {.mainAxisSize = size});
        // Kept for the checks, as release() below gives the run to the host, which deletes it at
        // the end of each round.
        ColumnBuilder* column = run.get();
        layout->addWidget(run.release());
        layout->addWidget(new QWidget); // a neighbour that would share the free space
        host.resize(100, 300);
        host.show();
        test::settle();
        // Two items of 20 px without separators make 40. An even split of the 300 px would give
        // the run 150, so more than that means it was preferred over its neighbour.
        if (size == MainAxisSize::min)
            EXPECT_EQ(column->height(), 40) << "as long as its children";
        else
            EXPECT_GT(column->height(), 150) << "takes the free space";
    }
}

// --- SimpleDivider ------------------------------------------------------------------------

QImage render(QWidget& widget)
{
    // Starts white, so pixels the widget leaves alone can be told from painted ones.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawWindowBackground is left out: with it, the widget's own background would cover the white
    // even where the widget paints nothing.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct DividerCase {
    bool vertical;
    QMargins inset;
    QSize size;
    QRect line; // the only pixels in the colour
};

class SimpleDividerPaint : public testing::TestWithParam<DividerCase> {};

TEST_P(SimpleDividerPaint, DrawsOnePixelLineInsideTheInset)
{
    const DividerCase& c = GetParam();
    const QColor colour(0x20, 0x40, 0x60);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // The divider has to fill the host exactly, because the expected lines are given for that
    // size.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* divider = new SimpleDivider(colour, c.vertical, c.inset);
    layout->addWidget(divider);
    host.resize(c.size);
    host.show();
    test::settle();
    ASSERT_EQ(divider->size(), c.size);

    const QImage image = render(*divider);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Each pixel is compared, so colour that strays into the inset fails as well as a gap
            // in the line. ASSERT stops at the first difference instead of reporting every pixel.
            const QColor expected = c.line.contains(x, y) ? colour : QColor(Qt::white);
            ASSERT_EQ(image.pixelColor(x, y), expected) << "at " << x << "," << y;
        }
}

// Margins are left, top, right, bottom. For {2, 1, 3, 2} in 10 by 4 there remain 10 - 2 - 3 = 5 px
// across and 4 - 1 - 2 = 1 px down, starting at (2, 1). The upright {6, 1, 6, 2} in 13 by 8 leaves
// 1 by 5 px at (6, 1).
INSTANTIATE_TEST_SUITE_P(
    Forms, SimpleDividerPaint,
    testing::Values(DividerCase{false, {}, {10, 1}, QRect(0, 0, 10, 1)},
                    DividerCase{false, {2, 1, 3, 2}, {10, 4}, QRect(2, 1, 5, 1)},
                    DividerCase{true, {}, {1, 8}, QRect(0, 0, 1, 8)},
                    DividerCase{true, {6, 1, 6, 2}, {13, 8}, QRect(6, 1, 1, 5)}));

// --- AnimatedSwitcherLayoutBuilderCustom and AnimatedSwitcher -----------------------------

QWidget* filled(QWidget* parent, const QColor& colour, QSize hint = {10, 10})
{
    auto* w = new QWidget(parent);
    // Lets Qt fill the widget with the palette's Window colour, so it shows in render() without a
    // paint handler.
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
    w->setMinimumSize(hint);
    w->resize(hint);
    return w;
}

TEST(AnimatedSwitcherLayout, CurrentLiesOnTopOfThePreviousChildren)
{
    QWidget stack;
    stack.resize(40, 30);
    QWidget* red = filled(&stack, Qt::red);
    QWidget* green = filled(&stack, Qt::green);
    QWidget* blue = filled(&stack, Qt::blue);
    blue->lower(); // start in the wrong order
    const AnimatedSwitcherLayoutBuilderCustom expand(Qt::AlignCenter, StackFit::expand);

    // The previous children come in stacking order, lowest first, and the current one has to be
    // raised above them.
    expand.layoutBuilder(&stack, blue, {red, green});
    EXPECT_EQ(stack.childAt(20, 15), blue);
    EXPECT_EQ(render(stack).pixelColor(0, 0), QColor(Qt::blue)) << "children fill the stack";

    expand.layoutBuilder(&stack, nullptr, {green, red});
    // Blue is still a child of the stack though it was passed neither as current nor as previous.
    // Hidden, it cannot cover the two being compared.
    blue->hide();
    EXPECT_EQ(stack.childAt(20, 15), red) << "without a current child the last previous one is on top";
    EXPECT_EQ(render(stack).pixelColor(39, 29), QColor(Qt::red));
}

TEST(AnimatedSwitcherLayout, LooseFitPlacesChildrenByTheAlignment)
{
    QWidget stack;
    stack.resize(40, 30);
    QWidget* child = filled(&stack, Qt::red, {10, 6});
    AnimatedSwitcherLayoutBuilderCustom(Qt::AlignRight | Qt::AlignBottom, StackFit::loose).layoutBuilder(&stack, child, {});
    // The child keeps its 10 by 6 size in a stack of 40 by 30: right and bottom give 40 - 10 = 30
    // and 30 - 6 = 24, the centre below gives 15 and 12.
    EXPECT_EQ(child->geometry(), QRect(30, 24, 10, 6));
    AnimatedSwitcherLayoutBuilderCustom(Qt::AlignCenter, StackFit::loose).layoutBuilder(&stack, child, {});
    EXPECT_EQ(child->geometry(), QRect(15, 12, 10, 6));
}

TEST(AnimatedSwitcher, OutgoingChildFadesUnderTheNewOneAndGoes)
{
    AnimatedSwitcher switcher(200, [](QWidget* stack, QWidget* current, const std::vector<QWidget*>& previous) {
        AnimatedSwitcherLayoutBuilderCustom(Qt::AlignCenter, StackFit::expand).layoutBuilder(stack, current, previous);
    });
    switcher.resize(50, 50);
    switcher.show();
    auto first = std::make_unique<QWidget>();
    // A QPointer turns null when its widget is deleted, which lets the test see the old child go
    // without touching freed memory.
    QPointer<QWidget> a = first.get();
    switcher.setChild(std::move(first));
    auto second = std::make_unique<QWidget>();
    QPointer<QWidget> b = second.get();
    switcher.setChild(std::move(second));

    // Checked straight after setChild(), without waiting, while the outgoing child is still there
    // under the new one.
    EXPECT_EQ(switcher.current(), b.data());
    EXPECT_EQ(switcher.previous(), std::vector<QWidget*>{a.data()});
    EXPECT_EQ(switcher.childAt(25, 25), b.data());
    EXPECT_EQ(b->geometry(), switcher.rect());

    ASSERT_TRUE(test::waitFor([&] {
        // Deferred deletions wait for control to return to the right event loop level, which may
        // not happen inside a test. Sending them here makes a deleteLater() take effect during the
        // wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return a.isNull();
    }));
    EXPECT_TRUE(switcher.previous().empty());

    // Null is a valid child: nothing is current afterwards, yet the old child still moves to
    // previous() rather than vanishing at once.
    switcher.setChild(nullptr);
    EXPECT_EQ(switcher.current(), nullptr);
    EXPECT_EQ(switcher.previous(), std::vector<QWidget*>{b.data()});
}

TEST(AnimatedSwitcher, HandingBackTheCurrentChildKeepsIt)
{
    AnimatedSwitcher switcher;
    auto first = std::make_unique<QWidget>();
    QPointer<QWidget> a = first.get();
    switcher.setChild(std::move(first));
    // The switcher already holds this widget, so the pointer is briefly a second owner. setChild()
    // has to notice that it is the same one; deleting it would turn a null.
    switcher.setChild(std::unique_ptr<QWidget>(a.data()));
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(switcher.current(), a.data());
    EXPECT_TRUE(switcher.previous().empty());
}

// --- toValueListenable --------------------------------------------------------------------

struct Painter {
    int repaints = 0;
    void repaint() { ++repaints; }
};

TEST(ValueListenable, ForwardsRegistrationsWithTheirIdentity)
{
    Observable<int> obs(1);
    auto listenable = toValueListenable(obs);
    Painter painter;
    listenable.addListener(bind<&Painter::repaint>(&painter));
    // Made by a separate bind() call, yet it counts as the same listener because method and object
    // are the same. The observable keeps one registration and the change below causes one repaint.
    listenable.addListener(bind<&Painter::repaint>(&painter));
    EXPECT_EQ(obs.listenerCount(), 1u);
    EXPECT_EQ(listenable.value(), 1);

    obs.setValue(2);
    // Listeners are notified through the microtask queue, so the count is read only after a flush.
    flushMicrotasks();
    EXPECT_EQ(painter.repaints, 1);

    // Another new binding: removal also goes by method and object, so callers need not keep the
    // one they registered.
    listenable.removeListener(bind<&Painter::repaint>(&painter));
    obs.setValue(3);
    flushMicrotasks();
    EXPECT_EQ(painter.repaints, 1);
    EXPECT_EQ(obs.listenerCount(), 0u);
}

} // namespace
} // namespace vandrel
