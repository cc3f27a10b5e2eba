#pragma once

#include "core/callback.h"
#include "core/json.h"
#include "core/json_record.h"
#include "core/json_writer.h"
#include "core/observable.h"
#include "core/observable_list.h"
#include "draw/common/alignment.h"
#include "draw/common/matrix2d.h"
#include "draw/common/paint.h"
#include "draw/common/pt.h"
#include "draw/common/recto.h"
#include "draw/common/draw_enums.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

class Control;
class DrawCanvas;
class DrawEffect;
class Drawable;
class DriverBase;
class FillPainter;
class ShadowEffect;

// A value-less observable: a signal that something must be redrawn or rebuilt.
class Notifier final : public ObservableModel<Notifier> {
public:
    void notify() { notifyListeners(); }
};

// Exact comparison of sizes (QSizeF's own == is fuzzy, which would swallow small changes).
struct ExactSizeEquality {
    bool operator()(const QSizeF& a, const QSizeF& b) const
    {
        return a.width() == b.width() && a.height() == b.height();
    }
};

struct DrawableArgs {
    bool aspectLocked = false;
    // None: a fill painter over a none brush.
    std::shared_ptr<FillPainter> fillPainter = nullptr;
    QString name = QStringLiteral("Drawable");
    Pt position = Pt();
    double rotation = 0.0;
    QSizeF size = QSizeF(0.0, 0.0);
};

using DrawablePtr = std::shared_ptr<Drawable>;
using DrawableList = std::vector<DrawablePtr>;

// A node of the annotation document. It owns its children, effects and fill painter; its matrix
// places the anchor-relative size frame (the rectangle (0, 0, width, height) moved so that the
// anchor point is the origin) in the parent's size frame. Its repaint signal tells that the node's
// own look changed; the tree-repaint, hover and hierarchy signals bubble to the page root.
//
// Nodes are shared (undo steps and copies keep removed nodes alive) and are built in two phases by
// make<T>(): the constructor, then the kind's own aspect, bounds and first geometry refresh, which a
// base constructor cannot reach.
class Drawable : public LifeTracked, public std::enable_shared_from_this<Drawable> {
protected:
    struct ConstructKey {
        explicit ConstructKey() = default;
    };

public:
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args)
    {
        auto node = std::make_shared<T>(ConstructKey(), std::forward<Args>(args)...);
        node->finishConstruction();
        return node;
    }

    Drawable(ConstructKey, DrawableArgs args);
    ~Drawable() override;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    virtual DrawableType drawableType() const = 0;

    // --- properties ---
    const QString& name() const { return name_.peek(); }
    void setName(const QString& name) { name_.setValue(name); }
    bool visible() const { return visible_.peek(); }
    void setVisible(bool v) { visible_.setValue(v); }
    bool locked() const { return locked_.peek(); }
    void setLocked(bool v) { locked_.setValue(v); }
    bool aspectLocked() const { return aspectLocked_.peek(); }
    void setAspectLocked(bool v) { aspectLocked_.setValue(v); }
    double aspect() const { return aspect_.peek(); }
    // The size the node reports (text and bullets report their own).
    virtual QSizeF size() const { return size_.peek(); }
    // Stores the size, then refreshes aspect and bounds.
    virtual void setSize(const QSizeF& size);
    virtual const std::shared_ptr<FillPainter>& fillPainter() const { return fillPainter_.peek(); }
    // Moves the repaint attachment to the new painter; the current one again changes nothing.
    virtual void setFillPainter(std::shared_ptr<FillPainter> painter);
    bool isHovered() const { return isHovered_.peek(); }
    void setHovered(bool v) { isHovered_.setValue(v); }
    bool isSelected() const { return isSelected_.peek(); }
    void setSelected(bool v) { isSelected_.setValue(v); }
    Drawable* parent() const { return parent_.peek(); }
    const ObservableList<DrawablePtr>& children() const { return children_; }
    const ObservableList<std::shared_ptr<DrawEffect>>& effects() const { return effects_; }
    Alignment anchorPoint() const { return anchorPoint_.peek(); }
    // Moves the reference point; the node stays where it is on the page.
    void setAnchorPoint(const Alignment& anchor);
    const Recto& bounds() const { return bounds_.peek(); }
    // True when the node or any ancestor is locked.
    bool lockedHierarchy() const;

    // --- the matrix and its forwarders ---
    Matrix2D& matrix() { return matrix_; }
    const Matrix2D& matrix() const { return matrix_; }
    Pt position() const { return matrix_.position(); }
    void setPosition(const Pt& p) { matrix_.setPosition(p); }
    double rotation() const { return matrix_.rotation(); }
    void setRotation(double r) { matrix_.setRotation(r); }
    Pts scale() const { return matrix_.scaling(); }
    void setScale(const Pts& s) { matrix_.setScaling(s); }
    const Pt& skew() const { return matrix_.skew(); }
    void setSkew(const Pt& k) { matrix_.setSkew(k); }
    Flip flipX() const { return matrix_.flipX(); }
    void setFlipX(Flip f) { matrix_.setFlipX(f); }
    Flip flipY() const { return matrix_.flipY(); }
    void setFlipY(Flip f) { matrix_.setFlipY(f); }
    // Copies the entries unless they are equal already.
    void setMatrix(const Matrix2D& m);

    // --- observables ---
    Observable<Drawable*>& parentObs() { return parent_; }
    Observable<QString>& nameObs() { return name_; }
    Observable<bool>& visibleObs() { return visible_; }
    Observable<bool>& lockedObs() { return locked_; }
    Observable<bool>& aspectLockedObs() { return aspectLocked_; }
    Observable<double>& aspectObs() { return aspect_; }
    Observable<QSizeF, ExactSizeEquality>& sizeObs() { return size_; }
    // Notifies when size() changes: the stored size, unless the kind reports a size of its own.
    virtual IObservableBase& reportedSizeObs() { return size_; }
    // Where fillPainter() reads from (a bullet forwards to its circle's).
    virtual Observable<std::shared_ptr<FillPainter>>& fillPainterObs() { return fillPainter_; }
    ObservableList<DrawablePtr>& childrenObs() { return children_; }
    ObservableList<std::shared_ptr<DrawEffect>>& effectsObs() { return effects_; }
    Observable<bool>& isHoveredObs() { return isHovered_; }
    Observable<bool>& isSelectedObs() { return isSelected_; }
    Observable<Alignment>& anchorPointObs() { return anchorPoint_; }
    Observable<Recto>& boundsObs() { return bounds_; }
    // The node's own look changed (a kind attaches every property its drawing reads). A change of a
    // descendant does not reach it, so a canvas can repaint just the node that changed.
    Notifier& repaintObs() { return repaintObs_; }
    // The node's own look or anything below it changed: the repaint signals of the whole subtree,
    // bubbled up. The page root's tells that the drawing changed somewhere.
    Notifier& treeRepaintObs() { return treeRepaintObs_; }
    Notifier& hoverRepaintObs() { return hoverRepaintObs_; }
    Notifier& hierarchyObs() { return hierarchyObs_; }
    // What the record of the node or of one below it holds without showing it changed (a name, a
    // lock, the anchor), bubbled up as the tree's repaints are: with those and the hierarchy, the
    // page root's signals tell of every change of the document's text.
    Notifier& recordObs() { return recordObs_; }

    // --- signals ---
    void repaint() { repaintObs_.notify(); }
    void repaintHover() { hoverRepaintObs_.notify(); }

    // --- geometry ---
    virtual void recalculateAspect();
    void recalculateBounds() { bounds_.setValue(calculateBounds()); }
    virtual Recto calculateBounds() const;
    // The anchor point within the size frame: ((1 + x) width / 2, (1 + y) height / 2).
    Pt anchorOffset() const { return anchorOffsetFor(anchorPoint(), size()); }
    static Pt anchorOffsetFor(const Alignment& anchor, const QSizeF& size);
    // From the node's size frame to the page: parent's global for children x matrix x T(-anchor).
    Matrix2D calculateGlobalMatrix() const;
    std::optional<Matrix2D> calculateParentGlobalMatrix() const;
    // From the frame the children live in (this node's size frame) to the page.
    Matrix2D calculateGlobalMatrixForChild() const { return calculateGlobalMatrix(); }
    // Where the anchor point lies on the page and how the node is turned: the parent's global for
    // children x matrix. A node detached or attached keeps this, whatever its anchor.
    Matrix2D calculateGlobalAnchorMatrix() const;
    // Whether the node, given `matrix` and `size`, and every node below it keep to finite numbers:
    // the matrix with what its record reads from it, the size, and where each node's box lies on
    // the page, for any anchor. An edit that fails this would leave a drawing that can neither be
    // shown nor stored, so the inspector's geometry drivers refuse it.
    bool placementFinite(const Matrix2D& matrix, const QSizeF& size) const;

    // --- the tree ---
    // Detaches a child, keeping its place on the page in its own matrix. Not a child: nothing.
    void removeChild(const DrawablePtr& node);
    // Inserts the nodes at the index (limited to the children count), each keeping its place on
    // the page. Refused (false, nothing changes) when a node is this node or one of its ancestors.
    bool addChildrenAt(const DrawableList& nodes, std::size_t index);
    bool addChildren(const DrawableList& nodes) { return addChildrenAt(nodes, children_.peek().size()); }
    // Whether `node` is this node or lies below it.
    bool containsInSubtree(const Drawable* node) const;

    void addEffect(const std::shared_ptr<DrawEffect>& effect);
    void removeEffect(const std::shared_ptr<DrawEffect>& effect);
    // Removes the effects the list lacks, then appends those the node lacks, in list order.
    void setEffects(const std::vector<std::shared_ptr<DrawEffect>>& list);
    // Detaches every effect and releases the effects list and the fill painter observable.
    virtual void dispose();

    // --- painting ---
    virtual void draw(DrawCanvas& canvas);
    virtual void drawBefore(DrawCanvas& canvas);
    virtual void drawAfter(DrawCanvas& canvas);
    // The hover outline at absolute scale factors (the canvas is already moved and turned).
    virtual void drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint);
    // The silhouette a shadow effect paints (the canvas is already offset).
    virtual void drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow);
    // A node painted after this one's own drawing and before its children (a group's decoration).
    virtual Drawable* decorationNode() { return nullptr; }
    // What the node's own drawing (draw only) can touch in its size frame: the bounds, grown where
    // a kind paints past them (a stroke). The canvas repaints and caches by these extents, so a
    // kind that paints outside its bounds must widen them here.
    virtual Recto paintBounds() const;
    // The page-axis rectangle that the node's painting can touch (effects and a group's decoration
    // included, children not), given the node's global matrix.
    virtual QRectF paintExtent(const Matrix2D& globalMatrix) const;

    // --- hit testing (results front to back, descendants before their ancestors) ---
    // `point` is in the parent's size frame (for a root: the page).
    virtual void hitTest(const Pt& point, DrawableList& results);
    // `rect` in page coordinates; no parent matrix for the root call.
    virtual void hitTestRect(const Recto& rect, DrawableList& results, const Matrix2D* parentMatrix = nullptr);

    // --- JSON ---
    // How a kind reads and writes its record (see the kinds in this folder):
    //  - writeFields(out) writes the kind's own keys in their fixed order through the writer, then
    //    calls its base's writeFields, which ends with the keys every node has;
    //  - readJson(record) reads the kind's own keys from the record (getDouble(key, fallback) and
    //    the like, which report a missing or mistyped member and take the fallback), then calls
    //    its base's readJson;
    //  - values with a form of their own (painters, colours, sizes, enumerations) have a writer
    //    and a record reader beside them (writeJson / fromJson, value_json.h);
    //  - keys this version does not read need nothing: a node of an unknown kind, or one whose
    //    record failed to read, keeps its record and writes it back.
    // The node's record, written straight into the document's text.
    virtual void writeJson(JsonWriter& out) const;
    // The same record as a tree (tests).
    JsonValue toJson() const;
    // The record an undo step keeps to restore the node as it is: toJson's, but each node in it
    // with its stored size where its kind reports another. A text whose box follows its characters
    // (stored 0 x 0) thus goes on following them once restored, where the reported size would fix
    // its box at the width of the moment (one that may not even be laid out yet).
    JsonValue snapshot() const;
    // Reads a record into this node; children are restored in place when they still match it.
    virtual void readJson(const JsonRecord& record);
    void restore(const JsonMap& map);
    // The node of the record's kind; an unknown kind keeps the record in an error node.
    static DrawablePtr fromJson(const JsonRecord& record);
    static DrawablePtr fromJson(const JsonMap& map);
    // Any entry of a "children" list: one that is not a map, or that fails to read, becomes an
    // error node that writes it back unchanged.
    static DrawablePtr fromJsonElement(const JsonElement& element);
    static DrawablePtr fromJsonValue(const JsonValue& value);
    // The fill painter a record gives a node.
    static std::shared_ptr<FillPainter> fillPainterOf(const JsonRecord& record);
    // A deep copy through the JSON form: no parent, not hovered or selected.
    DrawablePtr clone() const;
    // Asks for the memory writing the record reads first, ahead of the write, so that a large
    // document's nodes, spread over far more memory than the core's cache, arrive while the nodes
    // before them are written: the node's own fields, then (once those are in) the objects they
    // point to. The writer calls them a child or two ahead.
    void prefetchFields() const;
    virtual void prefetchParts(int depth) const;

    // --- drag editing (points in the page frame) ---
    void onDrag(const Pt& delta);
    // Resizes from a corner (an alignment naming it), keeping the opposite corner on the page.
    void onDragCorner(const Pt& point, const Alignment& corner, std::optional<double> aspect = std::nullopt);
    // Turns about the anchor by the angle the pointer sweeps.
    void onRotateDrag(const Pt& pointer, const Pt& delta);

    // --- handles and property drivers, built on first read ---
    const std::vector<std::shared_ptr<Control>>& controls();
    const std::vector<std::shared_ptr<DriverBase>>& drivers();

protected:
    // Refreshes the kind's cached geometry after the node's own repaint signal; the base does
    // nothing.
    virtual void onRepaint();
    // The base list of handles (drawable_controls.h); kinds replace it where they edit otherwise.
    virtual std::vector<std::shared_ptr<Control>> buildControls();
    // The base list of drivers (drawable_drivers.h); kinds add to it or replace it.
    virtual std::vector<std::shared_ptr<DriverBase>> buildDrivers();

    // This node as its own kind (for the drivers and handles a kind builds over itself).
    template <class T>
    std::shared_ptr<T> self()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // How much of a brush the writer asks for ahead: its first five cache lines, where its kind and
    // its values are.
    static constexpr std::size_t kBrushPrefetchBytes = 320;

    // Asks for every cache line of an object of `bytes` bytes (none for no object).
    static void prefetchObject(const void* object, std::size_t bytes)
    {
        const auto* start = static_cast<const char*>(object);
        for (std::size_t offset = 0; start && offset < bytes; offset += 64)
            __builtin_prefetch(start + offset);
    }

    // The kind's keys, then its base's; the base writes the common keys in record order.
    virtual void writeFields(JsonWriter& out) const;
    // The common keys alone.
    void writeCommonFields(JsonWriter& out) const;
    // Reads the common keys; children are restored in place when they still match the record.
    void restoreCommon(const JsonRecord& record);
    // Whether the node was made with the painters of the record it is reading (see
    // DrawableKinds::createPainted()), which it then keeps.
    bool paintersFromRecord() const { return paintersFromRecord_; }
    void setAspectValue(double aspect) { aspect_.setValue(aspect); }
    // The size observable's value (a kind may report another size).
    QSizeF storedSize() const { return size_.peek(); }
    static double aspectOf(const QSizeF& size);
    // Puts `next` into `slot`, moving the node's repaint attachment from the held painter to the new
    // one; none or the one already held changes nothing. Answers whether it changed.
    template <class P>
    bool replaceAttached(Observable<std::shared_ptr<P>>& slot, std::shared_ptr<P> next)
    {
        if (!next || next == slot.peek())
            return false;
        repaintObs_.detachObservable(*slot.peek());
        slot.setValue(std::move(next));
        repaintObs_.attachObservable(*slot.peek());
        return true;
    }

private:
    void finishConstruction();
    void setParent(Drawable* parent);
    void onRepaintSignal() { onRepaint(); }
    void onTreeRepaint();
    void onRecordChanged();
    void onRepaintHover();
    void onHierarchyChanged();
    void onAnchorPointChanged() { matrix_.notifyListeners(); }
    // A shadow effect: the silhouette, moved by the effect's page offset, before the node itself.
    void paintShadow(DrawCanvas& canvas, const ShadowEffect& shadow);
    void restoreChildren(const JsonRecord& record);

    bool paintersFromRecord_ = false;
    Observable<Drawable*> parent_;
    Observable<QString> name_;
    Observable<bool> visible_;
    Observable<bool> locked_;
    Observable<bool> aspectLocked_;
    Observable<double> aspect_;
    Observable<QSizeF, ExactSizeEquality> size_;
    Observable<std::shared_ptr<FillPainter>> fillPainter_;
    ObservableList<DrawablePtr> children_;
    ObservableList<std::shared_ptr<DrawEffect>> effects_;
    Observable<bool> isHovered_;
    Observable<bool> isSelected_;
    Notifier repaintObs_;
    Notifier treeRepaintObs_;
    Notifier hierarchyObs_;
    Notifier hoverRepaintObs_;
    Notifier recordObs_;
    Matrix2D matrix_;
    Observable<Alignment> anchorPoint_;
    Observable<Recto> bounds_;
    std::optional<std::vector<std::shared_ptr<Control>>> controls_;
    std::optional<std::vector<std::shared_ptr<DriverBase>>> drivers_;
};

// The nodes without those that lie below another of them, in their order: what a change to all of
// them reaches once (a node's clone, move or removal takes its children along).
DrawableList outermostOf(DrawableList nodes);

} // namespace vandrel
