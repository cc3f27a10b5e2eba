#pragma once

#include "layout/layout_drag_target.h"
#include "layout/layout_widget_theme.h"

#include <QElapsedTimer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vandrel {

// What a panel drag shows over the stack: the highlight of the drop zone under the pointer, an
// empty box where the dragged panel stood and an outline of it under the pointer. Each zone's
// highlight runs from 0 to 1 over 200 ms (eased in and out) while the zone is under the pointer,
// and back when it is left. The pointer passes through; Escape cancels.
class LayoutDragOverlay : public QWidget {
public:
    static constexpr int kActivationMs = 200;

    explicit LayoutDragOverlay(QWidget* parent);

    void setTheme(const LayoutWidgetTheme& theme);
    // A drag over these zones (which must stay alive until stop) begins; every highlight is off.
    void start(const std::vector<LayoutDragTarget>* targets, QRect draggedPlace);
    void stop();
    bool isActive() const { return targets_ != nullptr; }

    void setHovered(std::optional<std::size_t> zone);
    std::optional<std::size_t> hovered() const { return hovered_; }
    // The outline of the dragged panel: its size, with the pointer where it took hold.
    void setGhost(QRect ghost);

    // The eased highlight of a zone, 0 to 1.
    double activation(std::size_t zone) const;

    std::function<void()> onActivationChanged;
    std::function<void()> onCancel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tick();

    LayoutWidgetTheme theme_;
    const std::vector<LayoutDragTarget>* targets_ = nullptr;
    std::vector<double> controllers_;
    std::optional<std::size_t> hovered_;
    QRect draggedPlace_;
    QRect ghost_;
    QTimer timer_;
    QElapsedTimer clock_;
};

} // namespace vandrel
