#pragma once

#include "draw/drawables/drawable.h"
#include "draw/drawables/rectangle_shape_drawable.h"

#include <QMarginsF>

namespace vandrel {

struct ExactMarginsEquality {
    bool operator()(const QMarginsF& a, const QMarginsF& b) const
    {
        return a.left() == b.left() && a.top() == b.top() && a.right() == b.right() && a.bottom() == b.bottom();
    }
};

struct GroupArgs {
    bool aspectLocked = false;
    QString name = QStringLiteral("Group");
};

// Holds nodes as a unit and can show a box behind them: a background rectangle over the size plus
// the margin (painted with the group's own effects) and a decoration rectangle over the size
// (painted after them, before the children). Both belong to the group without being children.
class GroupDrawable : public Drawable {
public:
    explicit GroupDrawable(ConstructKey key, GroupArgs args = {});

    DrawableType drawableType() const override { return DrawableType::group; }

    const QMarginsF& margin() const { return margin_.peek(); }
    void setMargin(const QMarginsF& margin);
    Observable<QMarginsF, ExactMarginsEquality>& marginObs() { return margin_; }
    const std::shared_ptr<RectangleShapeDrawable>& background() const { return background_; }
    void setBackground(std::shared_ptr<RectangleShapeDrawable> background);
    const std::shared_ptr<RectangleShapeDrawable>& decoration() const { return decoration_; }
    void setDecoration(std::shared_ptr<RectangleShapeDrawable> decoration);
    // Tells that the background or the decoration was replaced (a restore reads into the ones the
    // group has): what edits the old rectangle must be built anew.
    Notifier& rectanglesObs() { return rectanglesObs_; }

    // Aspect as the base, then both rectangles sized from the group.
    void recalculateAspect() override;
    // The size frame moved by the anchor and grown by the margin.
    Recto calculateBounds() const override;

    void draw(DrawCanvas& canvas) override;
    void drawBefore(DrawCanvas& canvas) override;
    void drawAfter(DrawCanvas& canvas) override;
    void drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint) override;
    Drawable* decorationNode() override { return decoration_.get(); }
    // The background over the margin band, with its stroke.
    Recto paintBounds() const override;
    // Also what the background's effects and the decoration paint.
    QRectF paintExtent(const Matrix2D& globalMatrix) const override;

    void readJson(const JsonRecord& record) override;

protected:
    // "background", "decoration", "margin", then the node keys.
    void writeFields(JsonWriter& out) const override;

private:
    void onMarginChanged() { recalculateBounds(); }
    template <class Paint>
    void inBackgroundFrame(DrawCanvas& canvas, Paint paint);
    QSizeF backgroundSize() const;
    // Moves the repaint attachment from the rectangle in `slot` to `next`, sized to `size`.
    void replaceRectangle(std::shared_ptr<RectangleShapeDrawable>& slot, std::shared_ptr<RectangleShapeDrawable> next,
                          const QSizeF& size);

    Observable<QMarginsF, ExactMarginsEquality> margin_;
    std::shared_ptr<RectangleShapeDrawable> background_;
    std::shared_ptr<RectangleShapeDrawable> decoration_;
    Notifier rectanglesObs_;
};

// The root of a page: a group named "Frame" with its aspect locked. The band selects a frame
// nested in the tree only when it lies wholly inside; a page's root is never selected.
class FrameDrawable final : public GroupDrawable {
public:
    explicit FrameDrawable(ConstructKey key);

    DrawableType drawableType() const override { return DrawableType::frame; }
    void hitTestRect(const Recto& rect, DrawableList& results, const Matrix2D* parentMatrix = nullptr) override;
};

} // namespace vandrel
