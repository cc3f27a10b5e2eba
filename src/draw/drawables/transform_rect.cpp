/*
 * Makes the frame that stands for a selection and, for several drawables, carries its movement
 * over to them. A multiple frame keeps the starting matrices of its outermost members and the
 * inverse of its own. Each change of its matrix then reaches updateDrawableMatrix, which places
 * the members from those starting values and not from their last placement, so rounding does not
 * build up over a drag.
 */
#include "draw/drawables/transform_rect.h"

#include "draw/drawables/arrow_line_drawable.h"
#include "draw/drawables/drawable_drivers.h"

#include <utility>
#include <vector>

namespace vandrel {

TransformRectPtr TransformRect::from(const DrawableList& drawables)
{
    if (drawables.empty())
        return std::make_shared<TransformRectNone>();
    if (drawables.size() == 1)
        return std::make_shared<TransformRectSingle>(drawables.front());
    return TransformRectMultiple::create(drawables);
}

// --- single --------------------------------------------------------------------------------------

TransformRectSingle::TransformRectSingle(DrawablePtr drawable) : drawable_(std::move(drawable))
{
    changes_.attachObservable(drawable_->matrix().observable());
    changes_.attachObservable(drawable_->boundsObs());
}

TransformRectSingle::~TransformRectSingle()
{
    dispose();
}

bool TransformRectSingle::isRectVisible() const
{
    // A measure is an arrow line too.
    return !std::dynamic_pointer_cast<ArrowLineDrawable>(drawable_);
}

void TransformRectSingle::dispose()
{
    // The destructor calls this too, so after an explicit dispose the second call must do nothing.
    if (!attached_)
        return;
    attached_ = false;
    changes_.detachObservable(drawable_->matrix().observable());
    changes_.detachObservable(drawable_->boundsObs());
    changes_.dispose();
}

// --- multiple ------------------------------------------------------------------------------------

TransformRectMultiple::TransformRectMultiple(ConstructKey key, DrawableList members)
    : Drawable(key, DrawableArgs{.name = QStringLiteral("Selection")}), members_(std::move(members))
{
    for (const DrawablePtr& member : outermostOf(members_))
        startMatrices_.emplace(member.get(), member->matrix());
    const Recto area = calculateDrawablesRect(members_);
    // The qualified call reaches the frame's stored matrix. The class's own matrix() returns a
    // global copy, and a position set on that would be lost.
    Drawable::matrix().setPosition(Pt(area.left(), area.top()));
    Drawable::setSize(area.size());
    // Taken once the frame lies over the members and before the listener is added, so setting the
    // frame up moves no member and the change starts as the identity.
    inverseStart_ = Drawable::matrix().inv();
    changes_.attachObservable(Drawable::matrix().observable());
    changes_.attachObservable(boundsObs());
    Drawable::matrix().addListener(VoidCallback::bind<&TransformRectMultiple::updateDrawableMatrix>(this));
    listening_ = true;
}

TransformRectMultiple::~TransformRectMultiple()
{
    dispose();
}

std::shared_ptr<TransformRectMultiple> TransformRectMultiple::create(DrawableList members)
{
    return Drawable::make<TransformRectMultiple>(std::move(members));
}

Recto TransformRectMultiple::calculateDrawablesRect(const DrawableList& drawables)
{
    std::optional<Recto> area;
    for (const DrawablePtr& node : drawables) {
        const Recto box = Recto::fromRect(node->bounds()).transform(node->calculateGlobalMatrix());
        // Starting from no area keeps the origin out of the union: boxes spanning 10 to 20 and 30
        // to 40 give 10 to 40, where a zero rectangle would stretch it to 0.
        area = area ? area->expandToInclude(box) : box;
    }
    return area.value_or(Recto());
}

std::vector<std::shared_ptr<DriverBase>> TransformRectMultiple::drivers()
{
    return {std::make_shared<MultiPositionDriver>(self<TransformRectMultiple>())};
}

void TransformRectMultiple::dispose()
{
    if (!listening_)
        return;
    listening_ = false;
    Drawable::matrix().removeListener(VoidCallback::bind<&TransformRectMultiple::updateDrawableMatrix>(this));
    changes_.detachObservable(Drawable::matrix().observable());
    changes_.detachObservable(boundsObs());
    changes_.dispose();
    Drawable::dispose();
}

Matrix2D TransformRectMultiple::memberMatrix(const Drawable& member, const Matrix2D& change) const
{
    // at() throws for a member that lies below another one, so callers check startMatrices_ first.
    const Matrix2D& start = startMatrices_.at(&member);
    // The parent is no member and lies below none, so the frame never moves it.
    if (Drawable* parent = member.parent()) {
        const Matrix2D p = parent->calculateGlobalMatrixForChild();
        // Read from the right: the member's start goes to the page, the change applies there, and
        // the result comes back into the parent. Under a parent scaled by 2, moving the frame by
        // 10 on the page moves the member by 5 in its parent.
        return p.inv() * change * p * start;
    }
    return change * start;
}

void TransformRectMultiple::updateDrawableMatrix()
{
    // This is the whole change since the frame was made, not since the last call, so a second call
    // with the same frame matrix gives the same placements.
    const Matrix2D change = Drawable::matrix() * inverseStart_;
    for (const DrawablePtr& member : members_)
        if (startMatrices_.count(member.get()) != 0)
            // Written only when the entries differ: moving the frame to where it is notifies nobody.
            member->setMatrix(memberMatrix(*member, change));
}

bool TransformRectMultiple::keepsMembersFinite(const Matrix2D& frame) const
{
    // Works out the placements as updateDrawableMatrix does but writes none, so a matrix can be
    // tried before it is set.
    const Matrix2D change = frame * inverseStart_;
    for (const DrawablePtr& member : members_)
        if (startMatrices_.count(member.get()) != 0 &&
            !member->placementFinite(memberMatrix(*member, change), member->size()))
            return false;
    return true;
}

MultiPositionDriver::MultiPositionDriver(const std::shared_ptr<TransformRectMultiple>& frame)
    : PositionDriver(
          frame,
          [](TransformRectMultiple& f) {
              const Recto b = f.Drawable::bounds();
              return f.position() + Pt(b.left(), b.top());
          },
          frame->Drawable::matrix().observable(),
          [](TransformRectMultiple& f, Pt value) {
              // The driver's value is the rectangle's corner, not the matrix position. With a left
              // bound of -20, setting 100 puts the position at 120, which reads back as 100.
              const Recto b = f.Drawable::bounds();
              f.setPosition(value - Pt(b.left(), b.top()));
              f.updateDrawableMatrix();
          },
          std::make_shared<AnchorPointDriver>(frame)),
      members_(frame->members())
{
    acceptOnly(frame, [](TransformRectMultiple& f, const Pt& value) {
        const Recto b = f.Drawable::bounds();
        Matrix2D next = f.Drawable::matrix();
        next.setPosition(value - Pt(b.left(), b.top()));
        return next.isFinite() && f.keepsMembersFinite(next);
    });
    // The members are placed anew from the frame's change, which moving back rounds: keep them too.
    const std::weak_ptr<TransformRectMultiple> weak = frame;
    setStateKeeper([weak]() -> std::function<void()> {
        auto f = weak.lock();
        if (!f)
            return {};
        std::vector<std::pair<DrawablePtr, Matrix2D>> members;
        for (const DrawablePtr& member : f->members())
            members.emplace_back(member, member->matrix());
        // The returned function owns the frame and the members, so it can still put them back
        // after the selection has let them go.
        return [f, kept = f->Drawable::matrix(), members] {
            // The frame goes first: its listener may place the members anew, with rounding, and
            // the kept matrices then overwrite that. In the other order the rounded placements
            // would remain.
            f->Drawable::matrix().setTo(kept);
            for (const auto& [member, matrix] : members)
                member->matrix().setTo(matrix);
        };
    });
}

} // namespace vandrel
