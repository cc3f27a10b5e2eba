#pragma once

#include <memory>
#include <utility>
#include <variant>

namespace vandrel {

// Base of a module's observable state; the presenter releases it through dispose().
class SviperState {
public:
    virtual ~SviperState() = default;
    virtual void dispose() {}
};

// Base of a module's access to actions and repositories.
class SviperInteractor {
public:
    virtual ~SviperInteractor() = default;
};

// Base of a module's navigation.
class SviperRouter {
public:
    virtual ~SviperRouter() = default;
};

// What the configuration step hands to the presenter. A role the module does not have stays empty
// (and its type may stay the plain base). Input is whatever the module is given: a page's input
// (std::monostate for none), or the component itself for components.
template <class StateT = SviperState, class InteractorT = SviperInteractor, class RouterT = SviperRouter,
          class InputT = std::monostate>
struct SviperConfiguration {
    using State = StateT;
    using Interactor = InteractorT;
    using Router = RouterT;
    using Input = InputT;

    std::shared_ptr<State> state;
    Input input{};
    std::shared_ptr<Interactor> interactor;
    std::shared_ptr<Router> router;
};

// The untyped face of a presenter, which the module view holds.
class SviperPresenterBase {
public:
    virtual ~SviperPresenterBase() = default;

    // Runs after the input was replaced (the new input is already in place).
    virtual void didUpdateInput() {}

    // Once: undoes the presenter's own work (onDispose), then disposes the state. Later calls do
    // nothing.
    void dispose()
    {
        if (disposed_)
            return;
        disposed_ = true;
        onDispose();
        disposeState();
    }
    bool isDisposed() const { return disposed_; }

protected:
    // Concrete presenters remove their listeners, cancel timers and save pending work here.
    virtual void onDispose() {}
    virtual void disposeState() = 0;

private:
    bool disposed_ = false;
};

// The module's logic. Concrete presenters derive from it (inheriting its constructor) and do their
// start-up work (subscriptions, first loads) in their own constructor.
template <class ConfigurationT>
class SviperPresenter : public SviperPresenterBase {
public:
    using Configuration = ConfigurationT;
    using State = typename Configuration::State;
    using Interactor = typename Configuration::Interactor;
    using Router = typename Configuration::Router;
    using Input = typename Configuration::Input;

    explicit SviperPresenter(Configuration configuration)
        : state(std::move(configuration.state)), interactor(std::move(configuration.interactor)),
          router(std::move(configuration.router)), input(std::move(configuration.input))
    {
    }

    void setInput(Input next) { input = std::move(next); }

    // The roles, readable by the module's view (it binds its observers to the state).
    std::shared_ptr<State> state;
    std::shared_ptr<Interactor> interactor;
    std::shared_ptr<Router> router;
    Input input;

protected:
    void disposeState() final
    {
        if (state)
            state->dispose();
    }
};

} // namespace vandrel
