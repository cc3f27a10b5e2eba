#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace vandrel {

class FloatingPanel;
class WindowHeaderBar;
class WindowResizer;

// The frame of the editor window: the custom title bar on top (logo, the header content, the
// window buttons), the body below it, the invisible resize edges around them, and above everything
// the layer of floating panels. Its background is the window theme's.
class WindowScaffold : public QWidget {
public:
    WindowScaffold(QWidget* headerContent, QWidget* body, QWidget* parent = nullptr);
    ~WindowScaffold() override;

    // The nearest scaffold at or above the widget, or none.
    static WindowScaffold* of(QWidget* context);

    // Removes every shown panel of the same kind, then shows this one on top (the scaffold owns it).
    void showFloatingPanel(FloatingPanel* panel);
    // Removes that panel when it is shown.
    void hideFloatingPanel(FloatingPanel* panel);
    // Removes every shown panel: what they edit is gone from the window (another record took the
    // canvas, or a capture begins).
    void hideFloatingPanels();
    // The shown panels, the last on top.
    std::vector<FloatingPanel*> floatingPanels() const;
    // The area floating panels are placed in: the whole scaffold.
    QWidget* floatingPanelLayer() { return this; }

    WindowHeaderBar* headerBar() const { return header_; }
    WindowResizer* resizer() const { return resizer_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowResizer* resizer_;
    WindowHeaderBar* header_;
    std::vector<QPointer<FloatingPanel>> panels_;
};

// Shows a panel in the nearest scaffold above the context (none: the panel is deleted).
void showFloatingPanel(QWidget* context, FloatingPanel* panel);

} // namespace vandrel
