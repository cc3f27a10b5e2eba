/*
 * Reads, moves and hides the mouse pointer through the configuration found above a widget, and
 * applies the cursor flag to the whole application. PointerAccess looks the configuration up on
 * each call and turns a missing one or a thrown standard exception into an empty result, false or
 * no action. Hiding takes a detour: showCursor() only calls the action, while followCursorShown()
 * observes the repository's flag and sets or restores the override cursor.
 */
#include "presentation/widgets/pointer_access.h"

#include "app/app_configuration.h"
#include "core/logger.h"
#include "core/views/inherited_value.h"
#include "presentation/widgets/context_follower.h"

#include <QGuiApplication>
#include <QPointer>

#include <exception>

namespace vandrel {

IAppConfiguration* PointerAccess::configuration() const
{
    auto* provider = InheritedValue<IAppConfiguration>::of(context_);
    return provider ? &provider->value() : nullptr;
}

std::optional<QPoint> PointerAccess::position() const
{
    IAppConfiguration* c = configuration();
    if (!c)
        return std::nullopt;
    // A failed action is logged and reads as no position, so the exception does not reach the
    // control's event handler.
    try {
        const PointInt p = c->actionProvider().screenshot().getMousePosition()->call();
        return QPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
    } catch (const std::exception& e) {
        Logger::w(std::string("Reading the pointer position failed: ") + e.what());
        return std::nullopt;
    }
}

bool PointerAccess::moveBy(int dx, int dy) const
{
    IAppConfiguration* c = configuration();
    if (!c)
        return false;
    try {
        return c->actionProvider().screenshot().moveMousePosition()->call(MoveMousePositionActionParams{dx, dy});
    } catch (const std::exception& e) {
        Logger::w(std::string("Moving the pointer failed: ") + e.what());
        return false;
    }
}

void PointerAccess::showCursor(bool show) const
{
    IAppConfiguration* c = configuration();
    if (!c)
        return;
    try {
        c->actionProvider().app().showCursor()->call(show);
    } catch (const std::exception& e) {
        Logger::w(std::string("Showing the cursor failed: ") + e.what());
    }
}

namespace {

// The blank cursor put over the application, taken back when the flag is set or the owner ends.
class CursorHider : public QObject {
public:
    explicit CursorHider(QObject* owner) : QObject(owner) {}
    // Takes back a blank cursor still in force, so that the application does not stay without a
    // cursor after the owner is gone.
    ~CursorHider() override { apply(true); }

    void apply(bool shown)
    {
        // Qt keeps override cursors on a stack, so each set needs exactly one restore. Repeated
        // values are ignored: hide, hide, show pushes once and pops once.
        if (shown == !hidden_)
            return;
        hidden_ = !shown;
        if (hidden_)
            QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool hidden_ = false;
};

} // namespace

void followCursorShown(QWidget* owner)
{
    // Being a child of the owner, the hider is deleted with it, which ends the hiding.
    auto* hider = new CursorHider(owner);
    new ContextFollower<bool>(
        owner,
        [](QWidget* context) -> Observable<bool>* {
            IAppConfiguration* c = PointerAccess(context).configuration();
            if (!c)
                return nullptr;
            try {
                return &c->repositoryProvider().app()->cursorShowObs;
            } catch (const std::exception&) {
                return nullptr;
            }
        },
        [hider = QPointer<CursorHider>(hider)](const bool& shown) {
            if (hider)
                hider->apply(shown);
        },
        true);
}

} // namespace vandrel
