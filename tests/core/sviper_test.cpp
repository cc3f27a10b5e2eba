/*
 * Checks how a module made of a view, presenter, interactor, state and router is put together,
 * given new input and torn down. Small roles write what happens into one shared journal, and the
 * tests compare the order and number of its entries. The journal sits above the screen in the
 * widget tree, so the screen has to be placed under its provider before showing or attaching it
 * can succeed. A second module defines only a view and an input, and hands itself to its
 * presenter.
 */
#include "core/modules/sviper_widget.h"
#include "core/views/inherited_value.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace vandrel {
namespace {

// Stands in for the window's configuration: what the module's roles take from the context. It
// records what happens, in order.
struct Journal {
    // Kept in call order: the tests compare the whole list, its tail, or the number of equal
    // entries.
    std::vector<std::string> events;
    void add(std::string event) { events.push_back(std::move(event)); }
    int count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
};

// Refers to the journal without owning it, so the journal must outlive the interactor. The state
// builder and the presenter reach the journal through this field.
struct NotesInteractor : SviperInteractor {
    explicit NotesInteractor(Journal& journal) : journal(journal) {}
    Journal& journal;
};

// Records each dispose() without a guard of its own, so a second call from the presenter would
// show as a count of 2.
struct NotesState : SviperState {
    explicit NotesState(Journal& journal) : journal(journal) {}
    void dispose() override { journal.add("state disposed"); }
    Journal& journal;
};

struct NotesRouter : SviperRouter {};

using NotesConfiguration = SviperConfiguration<NotesState, NotesInteractor, NotesRouter, int>;

class NotesPresenter : public SviperPresenter<NotesConfiguration> {
public:
    explicit NotesPresenter(NotesConfiguration configuration) : SviperPresenter(std::move(configuration))
    {
        // The parameter has been moved from by now; interactor and input are the members inherited
        // from the base. With input 4 the entry reads "presenter input 4".
        interactor->journal.add("presenter input " + std::to_string(input));
    }
    // Writes the value read from input, so the entry also shows that the new value was in place
    // before this call.
    void didUpdateInput() override { interactor->journal.add("didUpdateInput " + std::to_string(input)); }

protected:
    void onDispose() override { interactor->journal.add("presenter disposed"); }
};

class NotesView : public SviperView<NotesPresenter> {
protected:
    void init() override
    {
        presenter().interactor->journal.add("init");
        // A layout made with the view as its parent becomes the view's layout, and addWidget()
        // makes the label a child of the view. Both are therefore deleted with it, and findChild()
        // can find the label.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QString::number(presenter().input)));
    }
};

class NotesScreen : public SviperPage<NotesPresenter> {
public:
    using SviperPage::SviperPage;

protected:
    std::unique_ptr<SviperViewBase> buildView() override { return std::make_unique<NotesView>(); }
    std::shared_ptr<NotesInteractor> buildInteractor(QWidget* context) override
    {
        // Needs an InheritedValue<Journal> above context. The test with a missing configuration
        // runs the module without one and expects MissingInheritedValueException.
        Journal& journal = get<Journal>(context);
        journal.add("interactor");
        return std::make_shared<NotesInteractor>(journal);
    }
    // Takes the journal from the interactor instead of looking it up, which works only because the
    // interactor is built first.
    std::shared_ptr<NotesState> buildState(NotesInteractor* interactor) override
    {
        interactor->journal.add("state");
        return std::make_shared<NotesState>(interactor->journal);
    }
    int moduleInput() override
    {
        // This step is handed no context, so the view serves as one and must exist before the
        // input is read.
        if (presenter() == nullptr) // only the configuration step is journalled
            get<Journal>(view()).add("input");
        return SviperPage::moduleInput();
    }
    std::shared_ptr<NotesRouter> buildRouter(QWidget* context) override
    {
        get<Journal>(context).add("router");
        return std::make_shared<NotesRouter>();
    }
    std::unique_ptr<NotesPresenter> buildPresenter(NotesConfiguration configuration) override
    {
        // Written before the base builds the presenter, so "presenter" precedes the "presenter
        // input" entry of the constructor.
        get<Journal>(view()).add("presenter");
        return SviperPage::buildPresenter(std::move(configuration));
    }
};

// A window root that provides the journal to a screen inside it. The journal is shared, so it
// outlives the window.
struct Window {
    explicit Window(int input = 0)
    {
        auto made = std::make_unique<NotesScreen>("notes", input);
        // The raw pointer is taken before ownership moves into root; it is valid only as long as
        // root holds the screen.
        screen = made.get();
        root = std::make_unique<InheritedValue<Journal>>(journal, std::move(made));
    }
    Journal& events() { return *journal; }

    // Declared before root, so it exists when the constructor body passes it on, and is destroyed
    // after root, when the roles that refer to it have written their last entries.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    NotesScreen* screen;
    std::unique_ptr<InheritedValue<Journal>> root;
};

TEST(SviperModule, ConfigurationRunsInItsFixedOrderWhenFirstShown)
{
    Window window(4);
    EXPECT_EQ(window.screen->presenter(), nullptr);
    window.root->show();
    ASSERT_NE(window.screen->presenter(), nullptr);
    EXPECT_EQ(window.events().events, (std::vector<std::string>{"interactor", "state", "input", "router", "presenter",
                                                                "presenter input 4", "init"}));
    EXPECT_EQ(window.screen->name(), "notes");
    EXPECT_NE(window.screen->view()->findChild<QLabel*>(), nullptr) << "the view built its content in init";
}

TEST(SviperModule, PresenterIsBuiltOnceAndInitRunsOnce)
{
    Window window;
    // Builds the presenter before any show. The show, hide, show and second attach() that follow
    // must all find it in place and leave it alone.
    window.screen->attach(); // explicitly, once it has a parent
    NotesPresenter* presenter = window.screen->presenter();
    ASSERT_NE(presenter, nullptr);
    window.root->show();
    window.root->hide();
    window.root->show();
    window.screen->attach();
    test::settle();
    EXPECT_EQ(window.screen->presenter(), presenter);
    EXPECT_EQ(window.events().count("presenter"), 1);
    EXPECT_EQ(window.events().count("init"), 1);
}

TEST(SviperModule, NewInputReachesThePresenterBeforeDidUpdateInput)
{
    Window window(1);
    window.screen->setInput(2); // before the presenter exists: read by the configuration step
    EXPECT_EQ(window.events().count("didUpdateInput 2"), 0);
    window.root->show();
    // The 1 given to the constructor was replaced by 2 before the configuration step, so the
    // presenter starts with 2 and gets no didUpdateInput() for it.
    EXPECT_EQ(window.events().count("presenter input 2"), 1);

    window.screen->setInput(3);
    EXPECT_EQ(window.events().events.back(), "didUpdateInput 3");
    EXPECT_EQ(window.screen->presenter()->input, 3);
}

TEST(SviperModule, PresenterDisposesItsStateOnce)
{
    Window window;
    window.root->show();
    NotesPresenter* presenter = window.screen->presenter();
    presenter->dispose();
    presenter->dispose();
    EXPECT_TRUE(presenter->isDisposed());
    EXPECT_EQ(window.events().count("presenter disposed"), 1);
    EXPECT_EQ(window.events().count("state disposed"), 1);
    window.root.reset(); // the view disposes again on its way out: still once
    EXPECT_EQ(window.events().count("state disposed"), 1);
}

TEST(SviperModule, DestroyingTheModuleDisposesThePresenterThenTheState)
{
    Window window;
    window.root->show();
    // The window keeps its own shared_ptr to the journal, so the entries can still be read once
    // the widgets are gone.
    window.root.reset();
    // Guards the end() - 2 below, which would be out of range with fewer than two entries.
    ASSERT_GE(window.events().events.size(), 2u);
    const std::vector<std::string> last(window.events().events.end() - 2, window.events().events.end());
    EXPECT_EQ(last, (std::vector<std::string>{"presenter disposed", "state disposed"}));
}

TEST(SviperModule, MissingConfigurationFailsClearlyAndIsTriedAgain)
{
    QWidget parent;
    // Owned by parent at first. The same widget, not a new one, goes to a provider later, which
    // shows that a failed attempt leaves it fit for another.
    auto* orphan = new NotesScreen("notes", 0, &parent);
    EXPECT_THROW(orphan->attach(), MissingInheritedValueException);
    EXPECT_EQ(orphan->presenter(), nullptr);

    {
        test::CapturedErrors reported;
        parent.show(); // a failure while showing is reported, never thrown into the event loop
        EXPECT_FALSE(reported.errors.empty());
    }
    EXPECT_EQ(orphan->presenter(), nullptr);

    auto journal = std::make_shared<Journal>();
    InheritedValue<Journal> provider(journal);
    provider.setChild(std::unique_ptr<QWidget>(orphan));
    orphan->attach();
    ASSERT_NE(orphan->presenter(), nullptr);
    EXPECT_EQ(journal->count("init"), 1);
}

// A router shows its first page while the window is still being put together, and the window may
// stay hidden: the page builds its presenter once it has its place, without a show.
TEST(SviperModule, APagePolishedBeforeItHasItsPlaceAttachesOnceItHasIt)
{
    auto page = std::make_unique<NotesScreen>("notes", 5);
    NotesScreen* screen = page.get();
    test::CapturedErrors reported;
    // Brings the polish step that a first show would otherwise bring, while the page still has no
    // parent.
    page->ensurePolished();
    EXPECT_EQ(screen->presenter(), nullptr);
    // Nothing above provides a scoped value yet: no attempt is made (none builds the view).
    EXPECT_EQ(screen->view(), nullptr);

    auto journal = std::make_shared<Journal>();
    InheritedValue<Journal> provider(journal, std::move(page));
    // Neither show() nor attach() is called after the page got its place: the presenter has to
    // come about without them.
    test::settle();
    ASSERT_NE(screen->presenter(), nullptr);
    EXPECT_EQ(journal->count("presenter input 5"), 1);
    EXPECT_FALSE(provider.isVisible());
    EXPECT_TRUE(reported.errors.empty());
}

// A component: its input is the component itself; it hands its own fields to the presenter.
class TitleComponent;
using TitleConfiguration = SviperConfiguration<SviperState, SviperInteractor, SviperRouter, TitleComponent*>;

class TitlePresenter : public SviperPresenter<TitleConfiguration> {
public:
    using SviperPresenter::SviperPresenter;
    // Only declared here, because the body calls title() and so needs the complete TitleComponent,
    // which is defined further down.
    void didUpdateInput() override;
    // Gets one entry for each didUpdateInput(), so the initial title "first" does not appear in
    // it.
    std::vector<QString> seen;
};

class TitleView : public SviperView<TitlePresenter> {};

class TitleComponent : public SviperWidget<TitlePresenter> {
public:
    QString title() const { return title_; }
    void setTitle(QString title)
    {
        // The title has to be stored before updateInput(): the input pointer stays the same, and
        // didUpdateInput() reads the title through it. The other way round, setTitle("second")
        // would record "first".
        title_ = std::move(title);
        updateInput();
    }

protected:
    std::unique_ptr<SviperViewBase> buildView() override { return std::make_unique<TitleView>(); }
    TitleComponent* moduleInput() override { return this; }

private:
    QString title_ = "first";
};

void TitlePresenter::didUpdateInput()
{
    seen.push_back(input->title());
}

TEST(SviperModule, ComponentWithoutRolesGetsItselfAsInput)
{
    QWidget parent;
    auto* component = new TitleComponent;
    component->setParent(&parent);
    component->attach();
    TitlePresenter* presenter = component->presenter();
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->input, component);
    // The component overrides no builder for these roles, so the presenter must cope with null
    // pointers, also in dispose() below.
    EXPECT_EQ(presenter->state, nullptr);
    EXPECT_EQ(presenter->interactor, nullptr);
    EXPECT_EQ(presenter->router, nullptr);

    component->setTitle("second");
    EXPECT_EQ(presenter->seen, std::vector<QString>{"second"});
    presenter->dispose(); // no state: nothing to dispose, nothing fails
    EXPECT_TRUE(presenter->isDisposed());
}

} // namespace
} // namespace vandrel
