/*
 * Carries window operations from widgets to the action provider and the maximised state back to
 * them. Each operation looks up the configuration, does nothing without one, and otherwise runs
 * its action inside guarded(). Hiding is a coroutine, so its task goes through logged() as well.
 * followMaximized() hands its owner widget to maximized() to find the observable to follow.
 */
#include "presentation/widgets/window_actions_access.h"

#include "app/app_configuration.h"
#include "core/logger.h"
#include "core/views/inherited_value.h"
#include "presentation/widgets/context_follower.h"

#include <exception>

namespace vandrel {

namespace {

// Runs a window action; nothing it throws may reach the event loop.
template <class F>
void guarded(const char* what, F&& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        Logger::w(std::string("Window action failed: ") + what + ": " + e.what());
    }
}

// The task is taken by value so that this coroutine owns it until it ends. A failure after a
// suspension surfaces at the co_await, when guarded() has already returned and can no longer catch
// it.
QCoro::Task<void> logged(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        Logger::w(std::string("Hiding the window failed: ") + e.what());
    }
}

} // namespace

IAppConfiguration* WindowActionsAccess::configuration() const
{
    auto* provider = InheritedValue<IAppConfiguration>::of(context_);
    return provider ? &provider->value() : nullptr;
}

void WindowActionsAccess::minimize() const
{
    if (IAppConfiguration* c = configuration())
        guarded("minimise", [c] { c->actionProvider().window().minimize()->call(); });
}

void WindowActionsAccess::maximize(bool vertically) const
{
    if (IAppConfiguration* c = configuration())
        guarded("maximise", [c, vertically] {
            c->actionProvider().window().maximize()->call(WindowMaximizeActionParams{vertically});
        });
}

void WindowActionsAccess::unmaximize() const
{
    if (IAppConfiguration* c = configuration())
        guarded("restore", [c] { c->actionProvider().window().unmaximize()->call(); });
}

void WindowActionsAccess::hide() const
{
    // The returned task is discarded: a QCoro coroutine starts at once and runs on without it, so
    // this call does not wait for the hiding to finish.
    if (IAppConfiguration* c = configuration())
        guarded("hide", [c] { (void)logged(c->actionProvider().window().hide()->call()); });
}

void WindowActionsAccess::dragStart() const
{
    if (IAppConfiguration* c = configuration())
        guarded("move", [c] { c->actionProvider().window().dragStart()->call(); });
}

void WindowActionsAccess::resizeStart(Edge edge) const
{
    if (IAppConfiguration* c = configuration())
        guarded("resize", [c, edge] {
            c->actionProvider().window().resizeStart()->call(WindowResizeStartActionParams{edge});
        });
}

Observable<bool>* WindowActionsAccess::maximized() const
{
    IAppConfiguration* c = configuration();
    if (!c)
        return nullptr;
    try {
        return &c->repositoryProvider().window()->maximizedObs;
    } catch (const std::exception&) {
        // A failed lookup gives the same answer as no configuration, without a log entry.
        return nullptr;
    }
}

void followMaximized(QWidget* owner, std::function<void(bool)> apply)
{
    // The follower takes over apply, so whatever apply captures must stay valid for as long as the
    // follower can call it.
    new ContextFollower<bool>(
        owner, [](QWidget* context) { return WindowActionsAccess(context).maximized(); },
        [apply = std::move(apply)](const bool& on) { apply(on); }, false);
}

} // namespace vandrel
