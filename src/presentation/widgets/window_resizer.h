#pragma once

#include "entities/edge.h"
#include "presentation/widgets/control_support.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

namespace vandrel {

// One invisible resize edge: the system resize cursor of its direction; a drag that starts on it
// starts a system resize; on the top and bottom edges a double tap maximises the window vertically.
class WindowResizeEdge : public QWidget {
public:
    WindowResizeEdge(Edge edge, QWidget* parent);

    Edge edge() const { return edge_; }
    void setClock(MillisClock clock) { clock_ = std::move(clock); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Edge edge_;
    MillisClock clock_ = steadyMillis;
    std::optional<QPointF> pressedAt_;
    bool resizing_ = false;
    qint64 lastTap_ = 0;
};

// Eight invisible resize edges around the window content. Not maximised: the content is inset by
// the edge size on the left, right and bottom (not on top), and the edges lie over the window's
// border as a three-by-three grid (the top row over the top of the header bar); maximised: the
// content fills the window and there are no edges.
class WindowResizer : public QWidget {
public:
    static constexpr int kEdgeSize = 10;

    WindowResizer(QWidget* child, int edgeSize = kEdgeSize, QWidget* parent = nullptr);
    ~WindowResizer() override;

    QWidget* child() const { return child_; }
    bool showsMaximized() const { return maximized_; }
    const std::array<WindowResizeEdge*, 8>& edges() const { return edges_; }
    // Shown or hidden with the maximised state of the window.
    void setMaximized(bool maximized);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPointer<QWidget> child_;
    int edge_;
    std::array<WindowResizeEdge*, 8> edges_{};
    bool maximized_ = false;
};

} // namespace vandrel
