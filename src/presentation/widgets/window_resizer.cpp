/*
 * Lays resize edges round the content and turns mouse input on them into window actions. A press
 * arms an edge, a move past the drag distance starts the resize, and a release without one may
 * count as a tap. The outer widget recomputes the content and the edges in place() whenever its
 * size or the maximised state changes.
 */
#include "presentation/widgets/window_resizer.h"

#include "presentation/widgets/app_button.h"
#include "presentation/widgets/window_actions_access.h"

#include <QApplication>
#include <QMouseEvent>

namespace vandrel {

namespace {

Qt::CursorShape cursorOf(Edge edge)
{
    switch (edge) {
    case Edge::top:
    case Edge::bottom:
        return Qt::SizeVerCursor;
    case Edge::left:
    case Edge::right:
        return Qt::SizeHorCursor;
    case Edge::topLeft:
    case Edge::bottomRight:
        return Qt::SizeFDiagCursor;
    case Edge::topRight:
    case Edge::bottomLeft:
        return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace

WindowResizeEdge::WindowResizeEdge(Edge edge, QWidget* parent) : QWidget(parent), edge_(edge)
{
    setCursor(cursorOf(edge));
}

void WindowResizeEdge::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressedAt_ = event->position();
    // A flag left set by a resize whose release did not arrive here would block the next drag.
    resizing_ = false;
}

void WindowResizeEdge::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second of two quick presses; the edge times double taps itself.
    mousePressEvent(event);
}

void WindowResizeEdge::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_ || resizing_)
        return;
    // The distance is |dx| + |dy|: with a drag distance of 10, a move by 6 and 4 already starts
    // the resize.
    if ((event->position() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    resizing_ = true;
    WindowActionsAccess(this).resizeStart(edge_);
}

void WindowResizeEdge::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before the two resets below, which clear what it reads. A release outside the
    // edge is no tap.
    const bool tap = pressedAt_ && !resizing_ && rect().contains(event->position().toPoint());
    pressedAt_.reset();
    resizing_ = false;
    if (!tap || (edge_ != Edge::top && edge_ != Edge::bottom))
        return;
    const qint64 now = clock_();
    if (now - lastTap_ < AppButton::kDoubleTapMs) {
        // Forgets the pair, so that a third quick tap starts a new one, given a clock that reads
        // at least kDoubleTapMs.
        lastTap_ = 0;
        WindowActionsAccess(this).maximize(true);
        return;
    }
    lastTap_ = now;
}

WindowResizer::WindowResizer(QWidget* child, int edgeSize, QWidget* parent)
    : QWidget(parent), child_(child), edge_(edgeSize)
{
    if (child_) {
        child_->setParent(this);
        child_->show();
    }
    for (std::size_t i = 0; i < kEdges.size(); ++i)
        edges_[i] = new WindowResizeEdge(kEdges[i], this);
    followMaximized(this, [this](bool maximized) { setMaximized(maximized); });
}

WindowResizer::~WindowResizer() = default;

void WindowResizer::setMaximized(bool maximized)
{
    maximized_ = maximized;
    place();
}

void WindowResizer::resizeEvent(QResizeEvent*)
{
    place();
}

void WindowResizer::place()
{
    const int w = width();
    const int h = height();
    const int e = edge_;
    // For 800 × 600 and an edge of 10 the content gets (10, 0) and 780 × 590. The max keeps a
    // window narrower than two edges from giving a negative width.
    if (child_)
        child_->setGeometry(maximized_ ? rect() : QRect(e, 0, std::max(0, w - 2 * e), std::max(0, h - e)));
    for (WindowResizeEdge* edge : edges_) {
        edge->setVisible(!maximized_);
        QRect r;
        switch (edge->edge()) {
        case Edge::topLeft: r = QRect(0, 0, e, e); break;
        case Edge::top: r = QRect(e, 0, w - 2 * e, e); break;
        case Edge::topRight: r = QRect(w - e, 0, e, e); break;
        case Edge::left: r = QRect(0, e, e, h - 2 * e); break;
        case Edge::right: r = QRect(w - e, e, e, h - 2 * e); break;
        case Edge::bottomLeft: r = QRect(0, h - e, e, e); break;
        case Edge::bottom: r = QRect(e, h - e, w - 2 * e, e); break;
        case Edge::bottomRight: r = QRect(w - e, h - e, e, e); break;
        }
        edge->setGeometry(r);
        // The content is a sibling that reaches under the top row; an edge below it would get no
        // mouse events there.
        edge->raise();
    }
}

} // namespace vandrel
