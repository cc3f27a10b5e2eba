/*
 * Implements the base node of the drawing tree: signals, placement, tree edits, effect painting
 * and hit tests. A change fires the node's notifiers, and those meant for the whole tree have
 * handlers that notify the parent's in turn, up to the root. Placement is computed on demand by
 * multiplying matrices along the parent chain, and moving a node to another parent rewrites its
 * matrix so that it stays put on the page. Hit tests go down the tree instead, collecting nodes
 * front to back. Nodes must be held by shared pointers, since hits, handles and drivers use
 * shared_from_this.
 */
#include "draw/drawables/drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/control.h"
#include "draw/drawables/drawable_controls.h"
#include "draw/drawables/drawable_drivers.h"
#include "draw/models/driver.h"
#include "draw/models/draw_effect.h"
#include "draw/models/painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace vandrel {

namespace {

// The point mapped back through the x/y part of a matrix: what invertTransformPoint gives for the
// affine matrices of drawables, without building the whole 4 x 4 inverse (hit tests run it once
// per node for every pointer move). A singular matrix maps through its own entries, as its
// inverse keeps them.
Pt invertAffine(const Matrix2D& m, const Pt& p)
{
    const double a = m.entry(0, 0), b = m.entry(0, 1), c = m.entry(1, 0), d = m.entry(1, 1);
    const double tx = m.entry(0, 3), ty = m.entry(1, 3);
    const double det = a * d - b * c;
    // The divisions below need both numbers to be nonzero, so a flattened matrix takes the general
    // route.
    if (det == 0.0 || m.entry(2, 2) == 0.0)
        return m.invertTransformPoint(p);
    const double x = p.x() - tx;
    const double y = p.y() - ty;
    // Undoes the translation first, then applies the 2 x 2 inverse (d, -b; -c, a) / det. With a =
    // 2, d = 4, b = c = 0 and tx = 10, ty = 0, the point (14, 8) becomes (4, 8) and then (2, 2).
    return {(d * x - b * y) / det, (a * y - c * x) / det, (p.z() - m.entry(2, 3)) / m.entry(2, 2)};
}

} // namespace

Drawable::Drawable(ConstructKey, DrawableArgs args)
    : parent_(nullptr), name_(std::move(args.name)), visible_(true), locked_(false), aspectLocked_(args.aspectLocked),
      aspect_(aspectOf(args.size)), size_(args.size),
      fillPainter_(args.fillPainter ? std::move(args.fillPainter) : std::make_shared<FillPainter>()),
      isHovered_(false), isSelected_(false), matrix_(args.position, args.rotation), anchorPoint_(Alignment::topLeft()),
      bounds_(Recto())
{
    // The slot and the painter in it are attached separately: the first signals a replaced
    // painter, the second an edit within the current one. replaceAttached() must move the second
    // attachment whenever the slot changes.
    repaintObs_.attachObservable(fillPainter_);
    repaintObs_.attachObservable(*fillPainter_.peek());
    repaintObs_.attachObservable(effects_);
    repaintObs_.attachObservable(size_);
    // Selection is shown by the canvas's overlay, not by the drawing: it repaints nothing here.
    repaintObs_.attachObservable(matrix_.observable());
    repaintObs_.attachObservable(visible_);
    repaintObs_.attachObservable(children_);

    // Hover state is attached here and not to repaintObs_, so pointing at a node redraws the
    // outline without repainting the node.
    hoverRepaintObs_.attachObservable(matrix_.observable());
    hoverRepaintObs_.attachObservable(size_);
    hoverRepaintObs_.attachObservable(locked_);
    hoverRepaintObs_.attachObservable(visible_);
    hoverRepaintObs_.attachObservable(isHovered_);

    hierarchyObs_.addListener(VoidCallback::bind<&Drawable::onHierarchyChanged>(this));
    repaintObs_.addListener(VoidCallback::bind<&Drawable::onRepaintSignal>(this));
    // The node's own repaint feeds its tree signal, never the reverse; otherwise a change in a
    // descendant would repaint every ancestor.
    treeRepaintObs_.attachObservable(repaintObs_);
    recordObs_.attachObservable(name_);
    recordObs_.attachObservable(locked_);
    recordObs_.attachObservable(aspectLocked_);
    recordObs_.attachObservable(anchorPoint_);
    recordObs_.addListener(VoidCallback::bind<&Drawable::onRecordChanged>(this));
    treeRepaintObs_.addListener(VoidCallback::bind<&Drawable::onTreeRepaint>(this));
    hoverRepaintObs_.addListener(VoidCallback::bind<&Drawable::onRepaintHover>(this));
    // Moving the anchor shifts the node's frame even if no matrix entry changes, so the handler
    // makes the matrix notify its listeners.
    anchorPoint_.addListener(VoidCallback::bind<&Drawable::onAnchorPointChanged>(this));
}

// The parent is a raw pointer, hence the clearing. A child that already names another parent is
// left alone.
Drawable::~Drawable()
{
    // Children that outlive this node (held by undo steps or copies) must not point back at it.
    for (const DrawablePtr& child : children_.peek())
        if (child && child->parent_.peek() == this)
            child->parent_.setValue(nullptr);
}

void Drawable::finishConstruction()
{
    recalculateAspect();
    recalculateBounds();
    // Called directly, not through repaintObs_, as this first refresh of cached geometry is not a
    // change to announce.
    onRepaint();
}

// --- properties ------------------------------------------------------------------------------------

void Drawable::setSize(const QSizeF& size)
{
    size_.setValue(size);
    // Both refreshes read the virtual size(), so a kind that reports its own size gets its aspect
    // and bounds from that one, not from the value just stored.
    recalculateAspect();
    recalculateBounds();
}

void Drawable::setFillPainter(std::shared_ptr<FillPainter> painter)
{
    replaceAttached(fillPainter_, std::move(painter));
}

// The global matrix ends with a shift by minus the anchor offset, so the position must move by the
// same amount to cancel it. On a 100 x 50 node, going from top left to centre changes the offset
// from (0, 0) to (50, 25); that delta, turned and scaled by the matrix, is added to the position.
void Drawable::setAnchorPoint(const Alignment& anchor)
{
    // Copied before the anchor is overwritten, since the delta needs both.
    const Alignment old = anchorPoint_.peek();
    anchorPoint_.setValue(anchor);
    recalculateBounds();
    const QSizeF s = size();
    const Pt delta = anchorOffsetFor(anchor, s) - anchorOffsetFor(old, s);
    if (delta == Pt())
        return;
    setPosition(position() + matrix_.transformDirection(delta));
}

bool Drawable::lockedHierarchy() const
{
    for (const Drawable* node = this; node; node = node->parent())
        if (node->locked())
            return true;
    return false;
}

void Drawable::setMatrix(const Matrix2D& m)
{
    if (!matrix_.entriesEqual(m))
        matrix_.setFrom(m);
}

// --- signals ---------------------------------------------------------------------------------------

void Drawable::onRepaint() {}

// Notifying the parent's notifier runs this same handler there, which carries the signal to the
// root one level at a time. The record, hover and hierarchy handlers below climb the same way.
void Drawable::onTreeRepaint()
{
    if (Drawable* p = parent())
        p->treeRepaintObs_.notify();
}

void Drawable::onRecordChanged()
{
    if (Drawable* p = parent())
        p->recordObs_.notify();
}

void Drawable::onRepaintHover()
{
    if (Drawable* p = parent())
        p->repaintHover();
}

void Drawable::onHierarchyChanged()
{
    if (Drawable* p = parent())
        p->hierarchyObs_.notify();
}

// --- geometry --------------------------------------------------------------------------------------

double Drawable::aspectOf(const QSizeF& size)
{
    // A zero height gives an infinite ratio (aspect 1), except for a zero width too: 0.
    if (size.height() == 0.0 && size.width() == 0.0)
        return 0.0;
    // 200 x 50 gives 4, while 80 x 0 divides to infinity and gives 1. A NaN side also ends up as
    // 1, so the aspect is always finite.
    const double ratio = size.width() / size.height();
    return std::isfinite(ratio) ? ratio : 1.0;
}

void Drawable::recalculateAspect()
{
    aspect_.setValue(aspectOf(size()));
}

Recto Drawable::calculateBounds() const
{
    const QSizeF s = size();
    return Recto::fromLTWH(0.0, 0.0, s.width(), s.height());
}

Pt Drawable::anchorOffsetFor(const Alignment& anchor, const QSizeF& size)
{
    // Halved first: the same number, and no overflow for a side past half the largest double.
    return {(1.0 + anchor.x()) * (size.width() / 2.0), (1.0 + anchor.y()) * (size.height() / 2.0), 0.0};
}

// The shift acts on a point before the matrix does. For an unrotated, unscaled root of 100 x 50
// anchored at its centre and positioned at (200, 100), the corner (0, 0) goes to (-50, -25) and
// then to (150, 75).
Matrix2D Drawable::calculateGlobalMatrix() const
{
    return calculateGlobalAnchorMatrix().translated(-anchorOffset());
}

std::optional<Matrix2D> Drawable::calculateParentGlobalMatrix() const
{
    if (const Drawable* p = parent())
        return p->calculateGlobalMatrixForChild();
    return std::nullopt;
}

// Recurses through the parent's global matrix up to the root. Nothing is cached, so each call
// costs one round of products per ancestor; loops over many nodes do better to pass the matrix
// down, as hitTestRect() does.
Matrix2D Drawable::calculateGlobalAnchorMatrix() const
{
    if (auto parentMatrix = calculateParentGlobalMatrix())
        return parentMatrix->multiplied(matrix_);
    return matrix_;
}

namespace {

// Whether the points (+-width, +-height) lie at finite places: the matrix maps a frame whose origin
// is a node's anchor, and the node's box lies between them whatever its anchor.
bool reachFinite(const Matrix2D& anchored, const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    for (const Pt& corner : {Pt(-w, -h), Pt(w, -h), Pt(-w, h), Pt(w, h)}) {
        // Finite entries can still overflow once multiplied by a large size or by the matrices
        // above, so the mapped corners are tested and not just the inputs.
        const Pt p = anchored.transformPoint(corner);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    }
    return true;
}

// `global` maps the node's size frame to the page.
bool childrenFinite(const Drawable& node, const Matrix2D& global)
{
    for (const DrawablePtr& child : node.children().peek()) {
        const Matrix2D anchored = global.multiplied(child->matrix());
        if (!reachFinite(anchored, child->size()) ||
            !childrenFinite(*child, anchored.translated(-child->anchorOffset())))
            return false;
    }
    return true;
}

} // namespace

bool Drawable::placementFinite(const Matrix2D& matrix, const QSizeF& size) const
{
    if (!matrix.isFinite() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return false;
    // Uses the proposed matrix and size in place of the node's own, so an edit can be judged
    // before anything is set. Children are then checked against the frame they would get; a root
    // takes the default matrix as its parent's.
    const Matrix2D anchored = calculateParentGlobalMatrix().value_or(Matrix2D()).multiplied(matrix);
    return reachFinite(anchored, size) &&
           childrenFinite(*this, anchored.translated(-anchorOffsetFor(anchorPoint(), size)));
}

// --- the tree --------------------------------------------------------------------------------------

void Drawable::setParent(Drawable* parent)
{
    // Changes only the pointer; the callers keep the child lists in step. The pointer is set
    // before either signal goes out, so listeners see the new parent, and both the new and the old
    // chain are told.
    Drawable* old = parent_.peek();
    parent_.setValue(parent);
    if (parent)
        parent->hierarchyObs_.notify();
    if (old)
        old->hierarchyObs_.notify();
}

void Drawable::removeChild(const DrawablePtr& node)
{
    if (!node || !children_.contains(node))
        return;
    // Keep the anchor's place on the page (for the top-left anchor this is the global matrix).
    const Matrix2D placement = node->calculateGlobalAnchorMatrix();
    children_.remove(node);
    // The placement had to be read before this call, because it climbs through the parent. With no
    // parent left, the node's own matrix alone has to hold it.
    node->setParent(nullptr);
    node->setMatrix(placement);
}

// Climbs from the given node instead of searching downwards, so the cost is its depth and not the
// size of the subtree. Null gives false.
bool Drawable::containsInSubtree(const Drawable* node) const
{
    for (const Drawable* n = node; n; n = n->parent())
        if (n == this)
            return true;
    return false;
}

bool Drawable::addChildrenAt(const DrawableList& nodes, std::size_t index)
{
    // Every node is checked before the first is moved, so a refusal leaves no half-done move.
    // Taking in an ancestor would close a loop that the upward walks never leave.
    for (const DrawablePtr& node : nodes)
        if (!node || node->containsInSubtree(this))
            return false;
    // One inverse serves all the nodes: none of them is an ancestor of this node, so moving them
    // cannot change its global matrix.
    const Matrix2D inverseForChildren = calculateGlobalMatrixForChild().inv();
    for (const DrawablePtr& node : nodes) {
        // Taking out a child that sits before the target shifts the later ones down by one. Moving
        // A to index 3 in A B C D lowers the index to 2, and inserting into B C D there gives B C
        // A D.
        if (node->parent() == this) {
            const int at = children_.indexOf(node);
            if (at >= 0 && static_cast<std::size_t>(at) < index)
                --index;
        }
        const Matrix2D placement = node->calculateGlobalAnchorMatrix();
        if (Drawable* old = node->parent())
            old->removeChild(node);
        node->setParent(this);
        // Multiplying by the parent's global matrix gives the placement back. Under a parent
        // shifted by (100, 0), an anchor at (130, 20) on the page gets the position (30, 20).
        node->setMatrix(inverseForChildren.multiplied(placement));
    }
    children_.insertAll(std::min(index, children_.peek().size()), nodes);
    return true;
}

void Drawable::addEffect(const std::shared_ptr<DrawEffect>& effect)
{
    // Lets an edit inside the effect repaint the node; the list's own attachment covers only
    // adding and removing. The effect must not be null.
    repaintObs_.attachObservable(*effect);
    effects_.add(effect);
}

void Drawable::removeEffect(const std::shared_ptr<DrawEffect>& effect)
{
    repaintObs_.detachObservable(*effect);
    effects_.remove(effect);
}

void Drawable::setEffects(const std::vector<std::shared_ptr<DrawEffect>>& list)
{
    // A copy, because removeEffect() changes the list while the loop runs. Effects that stay keep
    // their old order: A B C set to C D A ends as A C D.
    const std::vector<std::shared_ptr<DrawEffect>> current = effects_.peek();
    for (const auto& effect : current)
        if (std::find(list.begin(), list.end(), effect) == list.end())
            removeEffect(effect);
    for (const auto& effect : list)
        if (effect && !effects_.contains(effect))
            addEffect(effect);
}

void Drawable::dispose()
{
    const std::vector<std::shared_ptr<DrawEffect>> current = effects_.peek();
    for (const auto& effect : current)
        removeEffect(effect);
    // The effects are detached while the list is still usable, and only then is the list released.
    // Children are not disposed here.
    effects_.dispose();
    fillPainter_.dispose();
}

// --- painting --------------------------------------------------------------------------------------

void Drawable::draw(DrawCanvas&) {}

void Drawable::drawBefore(DrawCanvas& canvas)
{
    for (const auto& effect : effects_.peek()) {
        // Shadows are painted by the node, since they need its silhouette and its global matrix.
        if (effect->effectType() == DrawEffectType::shadow)
            paintShadow(canvas, static_cast<const ShadowEffect&>(*effect));
        else
            effect->paintBefore(canvas);
    }
}

void Drawable::paintShadow(DrawCanvas& canvas, const ShadowEffect& shadow)
{
    // The offset is in page directions: map it into this node's frame by the inverse of the linear
    // part of its global matrix.
    const Matrix2D inverse = calculateGlobalMatrix().inv();
    const QPointF& offset = shadow.offset();
    // The translation entries are left out because an offset is a direction. If the global matrix
    // maps the x axis onto y and y onto minus x, a page offset of (10, 0) becomes (0, -10) here.
    const double dx = inverse.entry(0, 0) * offset.x() + inverse.entry(0, 1) * offset.y();
    const double dy = inverse.entry(1, 0) * offset.x() + inverse.entry(1, 1) * offset.y();
    canvas.save();
    canvas.translate(dx, dy);
    drawShadow(canvas, shadow);
    canvas.restore();
}

void Drawable::drawAfter(DrawCanvas& canvas)
{
    for (const auto& effect : effects_.peek())
        effect->paintAfter(canvas);
}

void Drawable::drawHover(DrawCanvas&, const Pts&, const Paint&) {}

Recto Drawable::paintBounds() const
{
    return bounds();
}

QRectF Drawable::paintExtent(const Matrix2D& globalMatrix) const
{
    // The largest reach is taken, not the sum, and is added before mapping so that it scales with
    // the node. Page offsets are applied after mapping and so do not scale. With an identity
    // matrix, 100 x 50 bounds, reach 4 and offset (10, 6), the extent runs from (-4, -4) to (114,
    // 60).
    double reach = 0.0;
    for (const auto& effect : effects_.peek())
        reach = std::max(reach, effect->localReach());
    const QRectF local = paintBounds().toQRectF().adjusted(-reach, -reach, reach, reach);
    const QRectF page = globalMatrix.toQTransform().mapRect(local);
    QRectF extent = page;
    for (const auto& effect : effects_.peek())
        if (const QPointF offset = effect->pageOffset(); !offset.isNull())
            extent = extent.united(page.translated(offset));
    return extent;
}

void Drawable::drawShadow(DrawCanvas&, const ShadowEffect&) {}

// --- hit testing -----------------------------------------------------------------------------------

void Drawable::hitTest(const Pt& point, DrawableList& results)
{
    // Returning before the children are visited means a hidden or locked node takes its whole
    // subtree out of the hit test.
    if (!visible() || locked())
        return;
    // The inverse gives a point relative to the anchor; adding the offset moves it to the size
    // frame, where the children live. With the centre of a 100 x 50 node at (200, 100), the point
    // (160, 90) becomes (-40, -15) and then (10, 10).
    const Pt local = invertAffine(matrix_, point) + anchorOffset();
    const auto& kids = children_.peek();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        (*it)->hitTest(local, results);
    const QSizeF s = size();
    // The far edges are excluded, so a point on the border shared by two adjoining nodes hits just
    // one. A node without a parent is never reported, which keeps the page root out of the
    // results.
    if (parent() && local.x() >= 0.0 && local.x() < s.width() && local.y() >= 0.0 && local.y() < s.height())
        results.push_back(shared_from_this());
}

void Drawable::hitTestRect(const Recto& rect, DrawableList& results, const Matrix2D* parentMatrix)
{
    if (!visible() || locked())
        return;
    const Matrix2D own = matrix_.translated(-anchorOffset());
    // The rectangle stays in page coordinates and the matrix grows on the way down, so each node
    // costs one product with its parent's. Without a parent matrix the node's own counts as
    // global, which holds only for a root.
    const Matrix2D global = parentMatrix ? parentMatrix->multiplied(own) : own;
    const auto& kids = children_.peek();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        (*it)->hitTestRect(rect, results, &global);
    const QSizeF s = size();
    if (parent() && rect.intersectRect(Recto::fromLTWH(0.0, 0.0, s.width(), s.height()), global))
        results.push_back(shared_from_this());
}

// --- handles and drivers ---------------------------------------------------------------------------

std::vector<std::shared_ptr<Control>> Drawable::buildControls()
{
    return baseControls(shared_from_this());
}

const std::vector<std::shared_ptr<Control>>& Drawable::controls()
{
    // Tests whether the list was built, not whether it has entries, so a kind with no handles is
    // not rebuilt on each read. The list is kept for the node's lifetime; drivers() works alike.
    if (!controls_)
        controls_ = buildControls();
    return *controls_;
}

std::vector<std::shared_ptr<DriverBase>> Drawable::buildDrivers()
{
    return baseDrivers(shared_from_this());
}

const std::vector<std::shared_ptr<DriverBase>>& Drawable::drivers()
{
    if (!drivers_)
        drivers_ = buildDrivers();
    return *drivers_;
}

DrawableList outermostOf(DrawableList nodes)
{
    std::unordered_set<const Drawable*> listed;
    for (const DrawablePtr& node : nodes)
        listed.insert(node.get());
    // Climbs the whole chain, so a grandchild is dropped even when the node between is not listed.
    // If A lies below G, the list A, G, B becomes G, B. Entries must not be null.
    std::erase_if(nodes, [&listed](const DrawablePtr& node) {
        for (const Drawable* above = node->parent(); above; above = above->parent())
            if (listed.contains(above))
                return true;
        return false;
    });
    return nodes;
}

} // namespace vandrel
