#pragma once

#include "layout/layout_configuration.h"
#include "layout/layout_constraints.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <string>

namespace vandrel {

class LayoutStack;

// What a panel is made for; carried for the panel's own use.
enum class LayoutOrientation { horizontal, vertical, both };

// The base of every docked panel. The layout stack places it at its item's rectangle and tells it
// where it stands; a panel that offers a drag handle (its title strip) can be picked up and dropped
// elsewhere in the layout.
class LayoutWidget : public QWidget, public ILayoutPanel {
    Q_OBJECT

public:
    LayoutWidget(std::string id, LayoutConstraints constraints, LayoutOrientation orientation,
                 QWidget* parent = nullptr);
    ~LayoutWidget() override;

    std::string id() const override { return id_; }
    const LayoutConstraints& declaredConstraints() const { return constraints_; }
    LayoutOrientation orientation() const { return orientation_; }
    // The declared constraints for a vertical item, inverted for a horizontal one.
    LayoutConstraints getConstraints(Axis axis) const override;

    // The item that places the panel (none while no item does) and its rectangle in the stack.
    const LayoutItemPtr& layoutItem() const { return item_; }
    QRect layoutRect() const { return rect_; }
    MainAxisAlignment alignment() const;
    Axis axis() const;

    // Pressing and dragging the handle (a child of this panel, or the panel) picks the panel up.
    void setDragHandle(QWidget* handle);

    // The stack's call when it places the panel.
    void setLayoutPlacement(const LayoutItemPtr& item, QRect rect);

signals:
    // The item, its axis or alignment, or the rectangle changed: a panel rebuilds what depends on them.
    void layoutPlacementChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LayoutStack* stack() const;

    std::string id_;
    LayoutConstraints constraints_;
    LayoutOrientation orientation_;
    LayoutItemPtr item_;
    QRect rect_;
    Axis placedAxis_ = Axis::vertical;
    MainAxisAlignment placedAlignment_ = MainAxisAlignment::start;

    QPointer<QWidget> handle_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressPosition_;
};

} // namespace vandrel
