#pragma once

#include "core/observable.h"
#include "entities/edge.h"

#include <functional>

class QWidget;

namespace vandrel {

class IAppConfiguration;

// The window operations the controls run, through the action provider of the window's configuration
// provided above the widget. Without a configuration above (a control shown on its own) they do
// nothing, and the window counts as not maximised.
class WindowActionsAccess {
public:
    explicit WindowActionsAccess(QWidget* context) : context_(context) {}

    IAppConfiguration* configuration() const;

    void minimize() const;
    void maximize(bool vertically) const;
    void unmaximize() const;
    // Closing the main window hides it; the program stays in the notification area.
    void hide() const;
    void dragStart() const;
    void resizeStart(Edge edge) const;
    // The window repository's maximised state, or none.
    Observable<bool>* maximized() const;

private:
    QWidget* context_;
};

// Keeps the widget following the window's maximised state (not maximised without a configuration).
void followMaximized(QWidget* owner, std::function<void(bool)> apply);

} // namespace vandrel
