/*
 * Checks the Qt views that turn an observable or an inherited value into a child widget made by a
 * builder callback. A change passes through two stages: the microtask delivery marks the view, and
 * a later turn of the event loop rebuilds the child. Tests that look between the stages call
 * flushMicrotasks(), while test::settle() carries a change through to the finished rebuild.
 * InheritedValue supplies a value to the widgets below it, which find it by type through get or
 * depends; depends also registers the view for a rebuild.
 */
#include "core/observable.h"
#include "core/views/inherited_value.h"
#include "core/views/observer.h"
#include "platform/microtask_queue.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel {
namespace {

// The cast gives null for a missing child as well as for another widget type, so a failed
// expectation shows readable text instead of crashing.
QString textOf(QWidget* widget)
{
    auto* label = qobject_cast<QLabel*>(widget);
    return label ? label->text() : QString("<not a label>");
}

// Builds a label of the value and counts the builds.
struct LabelBuilder {
    int builds = 0;
    // The returned callback captures this, so the LabelBuilder must outlive the views that use it
    // and must not move.
    Observer<int>::Builder builder()
    {
        return [this](QWidget*, const int& value) {
            ++builds;
            return std::make_unique<QLabel>(QString::number(value));
        };
    }
};

TEST(Observer, ThreeChangesGiveOneRebuildShowingTheLastValue)
{
    Observable<int> obs(0);
    LabelBuilder b;
    Observer<int> view(obs, b.builder());
    // The view is not shown here, so the first build, which otherwise comes with the first polish,
    // is requested by hand.
    view.ensureBuilt();
    ASSERT_EQ(b.builds, 1);
    EXPECT_EQ(textOf(view.child()), "0");

    obs.setValue(1);
    obs.setValue(2);
    obs.setValue(3);
    flushMicrotasks();
    EXPECT_EQ(b.builds, 1) << "the delivery only marks the view; the rebuild waits for the event loop";
    EXPECT_TRUE(view.needsBuild());

    test::settle();
    EXPECT_EQ(b.builds, 2);
    EXPECT_EQ(textOf(view.child()), "3");
    EXPECT_EQ(view.lastValue(), 3);
    EXPECT_FALSE(view.needsBuild());
}

TEST(Observer, DeliveriesBeforeTheNextTurnShareOneRebuild)
{
    Observable<int> obs(0);
    LabelBuilder b;
    Observer<int> view(obs, b.builder());
    view.ensureBuilt();
    obs.setValue(1);
    flushMicrotasks();
    obs.setValue(2);
    // The second delivery finds the view already marked. The total of 2 is therefore the initial
    // build plus one shared rebuild.
    flushMicrotasks();
    test::settle();
    EXPECT_EQ(b.builds, 2);
    EXPECT_EQ(textOf(view.child()), "2");
}

TEST(Observer, BuildsWhenFirstPolishedWithItsPlaceInTheTree)
{
    Observable<int> obs(5);
    auto observer = std::make_unique<Observer<int>>(obs, [](QWidget* context, const int& value) {
        // Looking up the inherited value needs the view's ancestors, so building before the
        // provider has adopted the view would fail. Here the label shows 5 + 100.
        return std::make_unique<QLabel>(QString::number(value + get<int>(context)));
    });
    // The raw pointer is taken first because ownership moves into the provider below.
    Observer<int>* view = observer.get();
    EXPECT_EQ(view->child(), nullptr) << "nothing is built before the view has its place";

    InheritedValue<int> provider(100, std::move(observer));
    provider.show();
    ASSERT_NE(view->child(), nullptr);
    EXPECT_EQ(textOf(view->child()), "105");
}

TEST(Observer, ConditionComparesWithTheValueShownLast)
{
    Observable<int> obs(0);
    LabelBuilder b;
    // Rebuild only for a change of at least 10 from what is shown.
    Observer<int> view(obs, b.builder(), [](const int& last, const int& current) { return std::abs(current - last) >= 10; });
    view.ensureBuilt();

    struct Step {
        int set;
        const char* shown;
        int builds;
    };
    // The left side of the comparison moves on with a rebuild, not with a refused change: 9 is
    // measured from 0, 15 from 12. The last step differs by exactly 10 and so just meets the
    // limit.
    const Step steps[] = {
        {5, "0", 1},   // 0 -> 5 refused
        {9, "0", 1},   // still compared with 0, not with 5
        {12, "12", 2}, // 0 -> 12 passes
        {15, "12", 2}, // 12 -> 15 refused
        {2, "2", 3},   // 12 -> 2 passes
    };
    for (const Step& step : steps) {
        obs.setValue(step.set);
        test::settle();
        EXPECT_EQ(textOf(view.child()), step.shown) << "after setting " << step.set;
        EXPECT_EQ(b.builds, step.builds) << "after setting " << step.set;
    }
}

TEST(Observer, MovingToAnotherObservableMovesTheRegistration)
{
    Observable<int> a(1), b(2);
    LabelBuilder lb;
    Observer<int> view(a, lb.builder());
    view.ensureBuilt();
    ASSERT_EQ(a.listenerCount(), 1u);

    view.setObservable(a);
    test::settle();
    EXPECT_EQ(a.listenerCount(), 1u);
    EXPECT_EQ(lb.builds, 1) << "the same observable changes nothing";

    // The registration moves at once, without a flush. The rebuild comes later and shows 2
    // although b itself has not changed.
    view.setObservable(b);
    EXPECT_EQ(a.listenerCount(), 0u);
    EXPECT_EQ(b.listenerCount(), 1u);
    EXPECT_EQ(view.lastValue(), 1) << "the last value stays until the next build";
    test::settle();
    EXPECT_EQ(textOf(view.child()), "2");

    a.setValue(10);
    test::settle();
    EXPECT_EQ(textOf(view.child()), "2") << "the old observable no longer reaches the view";
    b.setValue(20);
    test::settle();
    EXPECT_EQ(textOf(view.child()), "20");
}

TEST(Observer, DestroyingTheViewEndsItsRegistrationAndItsPendingRebuild)
{
    Observable<int> obs(0);
    LabelBuilder b;
    auto view = std::make_unique<Observer<int>>(obs, b.builder());
    view->ensureBuilt();
    obs.setValue(1);
    flushMicrotasks(); // the rebuild event is posted
    // Destroys the view between the delivery and the rebuild. The listener must be gone
    // immediately, and the build count stays at the initial 1.
    view.reset();
    EXPECT_EQ(obs.listenerCount(), 0u);
    test::settle();
    EXPECT_EQ(b.builds, 1);
}

TEST(Observer, ObservableDestroyedWithARebuildPendingIsNotReadAgain)
{
    auto obs = std::make_unique<Observable<int>>(0);
    LabelBuilder b;
    Observer<int> view(*obs, b.builder());
    view.ensureBuilt();
    obs->setValue(1);
    flushMicrotasks();
    // The view is already marked when its observable dies. The pending rebuild is dropped, so the
    // label keeps "0" although the value had become 1.
    obs.reset();
    test::settle();
    EXPECT_EQ(b.builds, 1);
    EXPECT_EQ(textOf(view.child()), "0");

    // Never built before the observable died: building fails clearly instead of reading it.
    auto gone = std::make_unique<Observable<int>>(0);
    // Constructing the view reads nothing yet; the missing observable is noticed at the first
    // build, which throws.
    Observer<int> late(*gone, b.builder());
    gone.reset();
    EXPECT_THROW(late.ensureBuilt(), std::logic_error);
}

TEST(Observer, FailingBuildIsReportedAndKeepsTheOldChild)
{
    test::CapturedErrors captured;
    Observable<int> obs(1);
    // The error is raised inside an event-loop rebuild, where no caller could catch it, so the
    // test looks for it among the captured errors.
    Observer<int> view(obs, [](QWidget*, const int& value) -> std::unique_ptr<QWidget> {
        if (value == 2)
            throw std::runtime_error("cannot show 2");
        return std::make_unique<QLabel>(QString::number(value));
    });
    view.ensureBuilt();
    QWidget* first = view.child();

    obs.setValue(2);
    test::settle();
    // The old child is given up only once the builder has returned a new one, so the same pointer
    // survives the failure.
    EXPECT_EQ(view.child(), first);
    ASSERT_EQ(captured.errors.size(), 1u);

    // A failed build does not detach the view: the next value is delivered and shown as usual.
    obs.setValue(3);
    test::settle();
    EXPECT_EQ(textOf(view.child()), "3");
}

TEST(Observer, InPlaceFormKeepsTheChildAndItsState)
{
    Observable<QString> obs("first");
    int builds = 0, updates = 0;
    // Takes two callbacks: the first creates the child, the second applies later values to that
    // same child.
    auto view = Observer<QString>::inPlace(
        obs,
        [&](QWidget*, const QString& value) {
            ++builds;
            return std::make_unique<QLineEdit>(value);
        },
        [&](QWidget* child, const QString& value) {
            ++updates;
            // The cast relies on the build callback above returning a QLineEdit; both callbacks
            // must agree on the type.
            static_cast<QLineEdit*>(child)->setText(value);
        });
    view->ensureBuilt();
    auto* edit = qobject_cast<QLineEdit*>(view->child());
    ASSERT_NE(edit, nullptr);
    edit->setProperty("marker", 7); // state that a rebuild would lose

    obs.setValue("second");
    // Two changes before the event loop runs lead to a single update, which receives "third".
    obs.setValue("third");
    test::settle();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(view->child(), edit);
    EXPECT_EQ(edit->text(), "third");
    EXPECT_EQ(edit->property("marker").toInt(), 7);
    EXPECT_EQ(view->lastValue(), "third");
}

TEST(Observer2, SecondObservableRebuildsOnlyTheInnerLevel)
{
    Observable<int> first(1), second(10);
    std::vector<std::pair<int, int>> builds;
    // The outer level follows first and holds an inner observer that follows second, so the
    // builder with both values runs at the inner level.
    Observer2<int, int> view(first, second, [&](QWidget*, const int& a, const int& b) {
        builds.emplace_back(a, b);
        return std::make_unique<QLabel>(QString("%1/%2").arg(a).arg(b));
    });
    view.ensureBuilt();
    // Rebuilding the outer level replaces the inner view. A QPointer turns null when its widget is
    // deleted, where a raw pointer would dangle.
    QPointer<Observer<int>> inner = view.inner();
    ASSERT_FALSE(inner.isNull());
    inner->ensureBuilt();
    EXPECT_EQ(textOf(inner->child()), "1/10");

    second.setValue(11);
    test::settle();
    EXPECT_EQ(view.inner(), inner.data()) << "the outer level is not rebuilt";
    EXPECT_EQ(textOf(inner->child()), "1/11");

    first.setValue(2);
    test::settle();
    Observer<int>* rebuilt = view.inner();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, inner.data()) << "a delivery of the first observable rebuilds both levels";
    // The replacement is a new view in a window that is not shown, so it too is built by hand if
    // that has not happened yet.
    rebuilt->ensureBuilt();
    EXPECT_EQ(textOf(rebuilt->child()), "2/11");
    // The pairs trace the levels: the initial build, the inner rebuild for 11, then one build
    // after the outer rebuild, which picks up both current values.
    EXPECT_EQ(builds, (std::vector<std::pair<int, int>>{{1, 10}, {1, 11}, {2, 11}}));
}

// Notifies on each increment without comparing values, since the model object itself is what gets
// delivered.
struct Counter : ObservableModel<Counter> {
    int n = 0;
    void increment()
    {
        ++n;
        notifyListeners();
    }
};

TEST(IObserver, RebuildsOnEveryDeliveryOfTheObject)
{
    Counter a, b;
    int builds = 0;
    // The builder receives the object by reference and reads n at build time, so two increments in
    // one turn show up as one rebuild with "2".
    IObserver<Counter> view(a, [&](QWidget*, Counter& counter) {
        ++builds;
        return std::make_unique<QLabel>(QString::number(counter.n));
    });
    view.ensureBuilt();
    a.increment();
    a.increment();
    test::settle();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(textOf(view.child()), "2");

    view.setObservable(b);
    EXPECT_EQ(a.listenerCount(), 0u);
    test::settle();
    EXPECT_EQ(textOf(view.child()), "0");
    a.increment();
    test::settle();
    // The three builds are the first one, the merged increments and the switch to b; the last
    // increment of a adds none.
    EXPECT_EQ(builds, 3);
}

TEST(InheritedValue, GetWithoutProviderFails)
{
    QWidget parent;
    auto* reader = new QWidget(&parent);
    // A provider is present above this child, but for another type, so the lookup for int must
    // still fail.
    InheritedValue<std::string> otherType("text", std::make_unique<QWidget>());
    try {
        get<int>(reader);
        FAIL() << "expected MissingInheritedValueException";
    } catch (const MissingInheritedValueException& e) {
        // The message has to name the requested type, so that a missing provider can be identified
        // from the error alone.
        EXPECT_NE(std::string(e.what()).find("InheritedValue<int>"), std::string::npos) << e.what();
    }
    EXPECT_THROW(depends<int>(otherType.child()), MissingInheritedValueException);
}

TEST(InheritedValue, TheNearestProviderOfTheTypeWins)
{
    auto innermost = std::make_unique<QWidget>();
    QWidget* reader = innermost.get();
    auto inner = std::make_unique<InheritedValue<int>>(2, std::move(innermost));
    auto middle = std::make_unique<InheritedValue<std::string>>("middle", std::move(inner));
    // From the outside in, the nesting is int 1, string, int 2, reader. The search goes upwards,
    // so int stops at 2, and the string is found by passing over the inner int.
    InheritedValue<int> outer(1, std::move(middle));
    EXPECT_EQ(get<int>(reader), 2);
    EXPECT_EQ(get<std::string>(reader), "middle");
}

TEST(InheritedValue, ReplacingWithNoneIsRefusedAndKeepsTheValue)
{
    InheritedValue<int> provider(std::make_shared<int>(4));
    // The empty pointer is rejected before the stored one is replaced, which is why the value is
    // still 4 afterwards.
    EXPECT_THROW(provider.setValue(std::shared_ptr<int>()), std::invalid_argument);
    ASSERT_NE(provider.shared(), nullptr);
    EXPECT_EQ(provider.value(), 4);
}

struct IConfiguration {
    virtual ~IConfiguration() = default;
    virtual int id() const = 0;
};
struct Configuration : IConfiguration {
    int id() const override { return 9; }
};

TEST(InheritedValue, ProvidesAnInterfaceType)
{
    auto reader = std::make_unique<QWidget>();
    QWidget* r = reader.get();
    // The value is registered under the interface named in the template argument, so readers ask
    // for IConfiguration and need not know the concrete class.
    InheritedValue<IConfiguration> provider(std::make_shared<Configuration>(), std::move(reader));
    EXPECT_EQ(get<IConfiguration>(r).id(), 9);
}

TEST(InheritedValue, ReplacingTheValueRebuildsDependentsOnly)
{
    int dependentBuilds = 0, readerBuilds = 0;
    auto column = std::make_unique<QWidget>();
    // Both views are created with column as parent, so Qt's object tree owns them and the plain
    // pointers stay usable while the provider lives.
    auto* dependent = new BuilderView(
        [&](QWidget* context) {
            ++dependentBuilds;
            return std::make_unique<QLabel>(QString::number(depends<int>(context)));
        },
        column.get());
    auto* reader = new BuilderView(
        [&](QWidget* context) {
            ++readerBuilds;
            // get reads the value without registering, so this view keeps showing "1" after the
            // provider moves to 2.
            return std::make_unique<QLabel>(QString::number(get<int>(context)));
        },
        column.get());
    InheritedValue<int> provider(1, std::move(column));
    provider.show();
    ASSERT_EQ(textOf(dependent->child()), "1");
    EXPECT_EQ(provider.dependentCount(), 1u);

    provider.setValue(2);
    test::settle();
    EXPECT_EQ(textOf(dependent->child()), "2");
    EXPECT_EQ(textOf(reader->child()), "1");
    EXPECT_EQ(readerBuilds, 1);

    provider.setValue(2);
    test::settle();
    // The builds are the first one, the change to 2 and the repeated 2.
    EXPECT_EQ(dependentBuilds, 3) << "every replacement notifies, even with an equal value";
    EXPECT_EQ(provider.dependentCount(), 1u) << "rebuilding registers the same view again, once";
}

TEST(InheritedValue, DependsFromAnObserverRebuildsThatObserver)
{
    Observable<int> obs(1);
    int builds = 0;
    auto observer = std::make_unique<Observer<int>>(obs, [&](QWidget* context, const int& value) {
        ++builds;
        return std::make_unique<QLabel>(QString::number(value * depends<int>(context)));
    });
    Observer<int>* view = observer.get();
    InheritedValue<int> provider(10, std::move(observer));
    provider.show();
    EXPECT_EQ(textOf(view->child()), "10");
    // Both sources mark the same view before the event loop turns. The first build showed 1 * 10,
    // and the single rebuild shows 2 * 20.
    provider.setValue(20);
    obs.setValue(2);
    test::settle();
    EXPECT_EQ(builds, 2) << "a dependency and a delivery in one turn rebuild once";
    EXPECT_EQ(textOf(view->child()), "40");
}

} // namespace
} // namespace vandrel
