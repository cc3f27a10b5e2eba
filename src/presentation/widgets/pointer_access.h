#pragma once

#include <QPoint>

#include <optional>

class QWidget;

namespace vandrel {

class IAppConfiguration;

// The mouse pointer as the scrubbing controls use it, through the action provider of the window's
// configuration provided above the widget: its screen position, a relative move, and whether the
// window shows it. Without a configuration above (a control shown on its own) there is no
// position, nothing moves and the cursor stays as it is.
class PointerAccess {
public:
    explicit PointerAccess(QWidget* context) : context_(context) {}

    IAppConfiguration* configuration() const;

    // The pointer in physical screen pixels, or none.
    std::optional<QPoint> position() const;
    // Moves the pointer by whole physical pixels; true when it moved.
    bool moveBy(int dx, int dy) const;
    void showCursor(bool show) const;

private:
    QWidget* context_;
};

// Keeps the mouse cursor hidden over the application while the window's cursor flag is clear (a
// scrub asked for it through showCursor), for as long as `owner` lives; the flag is found through
// the configuration above `owner`. The window scaffold runs one for its window.
void followCursorShown(QWidget* owner);

} // namespace vandrel
