/*
 * Runs a drag handle by means of callbacks given at construction: one measures the distance to it,
 * others react to the start and moves of a drag or paint it. The drawables it changes are held
 * weakly and looked up anew at each query, so whether it is enabled follows their present lock
 * state. Hover and active are plain flags that notify listeners.
 */
#include "draw/drawables/control.h"

#include "draw/drawables/drawable.h"
#include "draw/models/control_drawer_painters.h"

#include <atomic>
#include <limits>

namespace vandrel {

namespace {

std::uint64_t nextControlId()
{
    // Atomic, so handles built on different threads still get distinct ids, counted from 0.
    static std::atomic<std::uint64_t> counter{0};
    return counter++;
}

} // namespace

Control::Control(std::shared_ptr<ICursorPainter> cursor, OnDrag onDrag, Distance distance,
                 std::vector<std::weak_ptr<Drawable>> drawables, double radius, Options options)
    : cursor_(std::move(cursor)), onDrag_(std::move(onDrag)), distance_(std::move(distance)),
      drawables_(std::move(drawables)), radius_(radius), priority_(options.priority),
      painter_(std::move(options.painter)), onDragStart_(std::move(options.onDragStart)),
      onDraw_(std::move(options.onDraw)), recordsUndo_(options.recordsUndo), id_(nextControlId())
{
}

double Control::onHitTest(const Matrix2D& matrix, const Pt& point) const
{
    // Infinity is greater than any finite radius, so a disabled handle or one without a distance
    // callback cannot come within reach.
    if (!isEnabled() || !distance_)
        return std::numeric_limits<double>::infinity();
    return distance_(matrix, point);
}

void Control::onDrag(const ControlDrag& drag) const
{
    if (onDrag_)
        onDrag_(drag);
}

void Control::onDragStart(const Pt& downPosition) const
{
    if (onDragStart_)
        onDragStart_(downPosition);
}

void Control::draw(QPainter& painter, const Recto& rect) const
{
    if (!painter_)
        return;
    if (onDraw_)
        onDraw_(painter, rect, *painter_);
    else
        drawDefault(painter, rect, *painter_);
}

void Control::drawDefault(QPainter& painter, const Recto& rect, const ControlDrawerPainterBase& look)
{
    // The rectangle and circle painters grow and place themselves; any other paints the rectangle.
    look.paint(painter, rect);
}

std::vector<std::shared_ptr<Drawable>> Control::drawables() const
{
    // The locked pointers keep the drawables alive for as long as the caller holds the list.
    std::vector<std::shared_ptr<Drawable>> alive;
    for (const auto& weak : drawables_)
        if (auto node = weak.lock())
            alive.push_back(std::move(node));
    return alive;
}

bool Control::isEnabled() const
{
    // One living, unlocked drawable is enough: with one locked and one free the handle is enabled.
    // An empty list, or one whose drawables are all gone, gives false.
    for (const auto& weak : drawables_)
        if (auto node = weak.lock(); node && !node->lockedHierarchy())
            return true;
    return false;
}

void Control::setHover(bool value)
{
    // Setting the same value again notifies no one, so it can be set on every pointer move.
    if (hover_ == value)
        return;
    hover_ = value;
    notifyListeners();
}

void Control::setActive(bool value)
{
    if (active_ == value)
        return;
    active_ = value;
    notifyListeners();
}

} // namespace vandrel
