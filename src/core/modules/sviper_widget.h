#pragma once

#include "core/modules/sviper_roles.h"
#include "core/views/single_child_view.h"

#include <QString>

#include <memory>
#include <utility>

namespace vandrel {

class SviperWidgetBase;

// The module's view: it holds the presenter, built once when the view first gets its context.
// Concrete views derive from SviperView<Presenter> and build their content in init(), which runs
// right after the presenter exists.
class SviperViewBase : public QWidget {
    Q_OBJECT
public:
    explicit SviperViewBase(QWidget* parent = nullptr);
    ~SviperViewBase() override;

    SviperPresenterBase* presenterBase() const { return presenter_.get(); }

    // Disposes the presenter (once; the presenter guards it).
    void dispose();

protected:
    // Runs once, right after the presenter has been built.
    virtual void init() {}

private:
    friend class SviperWidgetBase;
    // The view's context is available (or changed): builds the presenter the first time.
    void contextAvailable(SviperWidgetBase& module);

    std::unique_ptr<SviperPresenterBase> presenter_;
};

template <class Presenter>
class SviperView : public SviperViewBase {
public:
    using SviperViewBase::SviperViewBase;

    // The presenter; there is one from init() on.
    Presenter& presenter() const { return static_cast<Presenter&>(*presenterBase()); }
};

// A module's entry widget. When it first gets its place in the tree (its first polish, just
// before it is first shown) or on an explicit attach(), it makes its view and the view builds the
// presenter through the module's configuration step; later notices do nothing.
class SviperWidgetBase : public SingleChildView {
    Q_OBJECT
public:
    explicit SviperWidgetBase(QWidget* parent = nullptr);
    ~SviperWidgetBase() override;

    // The context is available: builds the view and the presenter if not done yet. A failing
    // configuration step throws to the caller (and is tried again at the next notice).
    void attach();

    SviperViewBase* view() const { return view_; }

protected:
    // The module's view.
    virtual std::unique_ptr<SviperViewBase> buildView() = 0;
    // The configuration step: builds the roles in their fixed order and returns the presenter.
    virtual std::unique_ptr<SviperPresenterBase> buildConfiguration(SviperViewBase& view) = 0;
    // Hands the module's current input to the presenter.
    virtual void applyInput(SviperPresenterBase& presenter) = 0;

    // The module was given a new input: the presenter gets it, then runs didUpdateInput().
    void updateInput();

    bool event(QEvent* event) override;

private:
    friend class SviperViewBase;
    // attach(), reporting failures; a module that cannot find what its context provides yet tries
    // once more on the next loop turn. When it is only polished (not shown) and nothing above it
    // provides any scoped value yet, it waits for that turn without trying.
    void attachWhenPlaced(bool onlyPolished = false);
    void retryLater();

    SviperViewBase* view_ = nullptr;
    bool retryQueued_ = false;
};

// The typed base of a module (a component or the application flow; screens use SviperPage). A
// module overrides buildView() and the builders of the roles it has; the configuration step calls
// them in the fixed order interactor, state, input, router, then builds the configuration and the
// presenter from it. Roles left out stay empty.
template <class PresenterT>
class SviperWidget : public SviperWidgetBase {
public:
    // The role types come from the presenter (Presenter::State, ::Interactor, ::Router, ::Input).
    using Presenter = PresenterT;
    using Configuration = typename Presenter::Configuration;

    using SviperWidgetBase::SviperWidgetBase;

    // The presenter, or none before the module is attached.
    Presenter* presenter() const
    {
        return view() ? static_cast<Presenter*>(view()->presenterBase()) : nullptr;
    }

protected:
    // The context handed to the builders is the module's view, in its place in the tree: an
    // interactor takes the window's configuration from it with get<>().
    virtual std::shared_ptr<typename Presenter::Interactor> buildInteractor(QWidget* /*context*/) { return nullptr; }
    // The interactor is none when the module has none.
    virtual std::shared_ptr<typename Presenter::State> buildState(typename Presenter::Interactor* /*interactor*/) { return nullptr; }
    // A page's input; a component answers itself.
    virtual typename Presenter::Input moduleInput() { return {}; }
    virtual std::shared_ptr<typename Presenter::Router> buildRouter(QWidget* /*context*/) { return nullptr; }
    virtual std::unique_ptr<Presenter> buildPresenter(Configuration configuration)
    {
        return std::make_unique<Presenter>(std::move(configuration));
    }

private:
    std::unique_ptr<SviperPresenterBase> buildConfiguration(SviperViewBase& view) final
    {
        Configuration configuration;
        configuration.interactor = buildInteractor(&view);
        configuration.state = buildState(configuration.interactor.get());
        configuration.input = moduleInput();
        configuration.router = buildRouter(&view);
        return buildPresenter(std::move(configuration));
    }

    void applyInput(SviperPresenterBase& presenter) final
    {
        static_cast<Presenter&>(presenter).setInput(moduleInput());
    }
};

// A module that is a route of the screen router: a name and an input that can change while the
// module lives.
template <class PresenterT>
class SviperPage : public SviperWidget<PresenterT> {
public:
    using Input = typename PresenterT::Input;

    explicit SviperPage(QString name, Input input = Input{}, QWidget* parent = nullptr)
        : SviperWidget<PresenterT>(parent), name_(std::move(name)), input_(std::move(input))
    {
    }

    const QString& name() const { return name_; }
    const Input& input() const { return input_; }

    // The page was given a new input: the presenter sees it before its didUpdateInput() runs.
    void setInput(Input input)
    {
        input_ = std::move(input);
        this->updateInput();
    }

protected:
    Input moduleInput() override { return input_; }

private:
    QString name_;
    Input input_;
};

} // namespace vandrel
