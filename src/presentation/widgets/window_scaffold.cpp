/*
 * Builds the window's frame and keeps the list of floating panels shown in it. Header and body are
 * stacked in a column inside the resizer, which fills the window. Widgets further down find the
 * scaffold by walking up their parents, and the list holds weak pointers, so a panel deleted
 * elsewhere simply drops out of view.
 */
#include "presentation/widgets/window_scaffold.h"

#include "presentation/widgets/control_support.h"
#include "presentation/widgets/floating_panel.h"
#include "presentation/widgets/pointer_access.h"
#include "presentation/widgets/window_header_bar.h"
#include "presentation/widgets/window_resizer.h"

#include <QPainter>
#include <QVBoxLayout>

#include <typeinfo>

namespace vandrel {

WindowScaffold::WindowScaffold(QWidget* headerContent, QWidget* body, QWidget* parent) : QWidget(parent)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new WindowHeaderBar(headerContent);
    layout->addWidget(header_);
    if (body)
        layout->addWidget(body, 1);
    else
        layout->addStretch(1);
    resizer_ = new WindowResizer(column, WindowResizer::kEdgeSize, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(resizer_);
    // A scrubbing field asks for the cursor to be hidden while it runs.
    followCursorShown(this);
}

WindowScaffold::~WindowScaffold() = default;

WindowScaffold* WindowScaffold::of(QWidget* context)
{
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* scaffold = dynamic_cast<WindowScaffold*>(w))
            return scaffold;
    return nullptr;
}

void WindowScaffold::showFloatingPanel(FloatingPanel* panel)
{
    // Loops over a copy, since hiding erases from panels_. One panel per exact class stays open; a
    // panel already shown must not be passed again, as it would match itself and be deleted.
    for (FloatingPanel* shown : floatingPanels())
        if (typeid(*shown) == typeid(*panel))
            hideFloatingPanel(shown);
    panels_.emplace_back(panel);
    panel->start(this);
}

void WindowScaffold::hideFloatingPanel(FloatingPanel* panel)
{
    for (auto it = panels_.begin(); it != panels_.end(); ++it)
        if (*it == panel) {
            // Off the list first, so that a repeated call for this panel, even from within hide(),
            // finds no entry.
            panels_.erase(it);
            panel->hide();
            // Deferred because a tap inside the panel can be what closes it, and its own event
            // handler may still be running.
            panel->deleteLater();
            return;
        }
}

void WindowScaffold::hideFloatingPanels()
{
    for (FloatingPanel* shown : floatingPanels())
        hideFloatingPanel(shown);
}

std::vector<FloatingPanel*> WindowScaffold::floatingPanels() const
{
    std::vector<FloatingPanel*> shown;
    for (const QPointer<FloatingPanel>& panel : panels_)
        if (panel)
            shown.push_back(panel);
    return shown;
}

void WindowScaffold::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), qcolor(themeOf(this).windowTheme.backgroundColor));
}

// Takes over the panel in both cases: without a scaffold above the context it is deleted at once,
// so the caller must not count on the pointer afterwards.
void showFloatingPanel(QWidget* context, FloatingPanel* panel)
{
    if (WindowScaffold* scaffold = WindowScaffold::of(context)) {
        scaffold->showFloatingPanel(panel);
        return;
    }
    delete panel;
}

} // namespace vandrel
