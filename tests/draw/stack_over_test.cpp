/*
 * Lays out, paints and hit-tests a StackOver over small fake children that record what the stack
 * asks of them. Layout comes first in the tests that paint or hit, since the size passed on to
 * both is the one stack.size() then returns. The recorded constraints and call counts show how the
 * stack treats its children, beyond what its own results tell.
 */
#include "draw/controller/stack_over.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

namespace vandrel {
namespace {

// A child that wants a size, remembers the constraints it got, paints a rectangle of a colour
// (past its box when asked) and is hit inside its box.
class Box final : public IOverlayPainter {
public:
    Box(QSizeF wanted, QColor colour, QSizeF paints = {}) : wanted_(wanted), colour_(colour), paints_(paints) {}

    QSizeF layout(const BoxConstraints& constraints) override
    {
        // Kept as received, before clamping, so a test can tell what the stack passed on from the
        // size the child chose.
        got = constraints;
        return constraints.constrain(wanted_);
    }
    void paint(QPainter& painter, const QSizeF& size) override
    {
        // The default paints_ is an invalid size, which counts as empty, so the child then fills
        // just the box it is given.
        painter.fillRect(QRectF(QPointF(0, 0), paints_.isEmpty() ? size : paints_), colour_);
    }
    bool hitTest(const QPointF& position, const QSizeF& size) const override
    {
        // Misses are counted too. The counter is mutable because hitTest is const.
        ++asked;
        return QRectF(QPointF(0, 0), size).contains(position);
    }
    double maxIntrinsicWidth(double) const override { return wanted_.width(); }
    std::optional<double> baseline() const override { return baseline_; }

    BoxConstraints got;
    mutable int asked = 0;
    std::optional<double> baseline_;

private:
    QSizeF wanted_;
    QColor colour_;
    QSizeF paints_;
};

TEST(StackOver, TightConstraintsGiveEveryChildTheWholeBox)
{
    auto a = std::make_shared<Box>(QSizeF(10, 10), Qt::red);
    auto b = std::make_shared<Box>(QSizeF(500, 500), Qt::blue);
    StackOver stack({a, b});
    // The same box comes out of clamping in both directions: 10 x 10 is raised to 200 x 100 and
    // 500 x 500 is cut down to it.
    EXPECT_EQ(stack.layout(BoxConstraints::tight({200, 100})), QSizeF(200, 100));
    EXPECT_EQ(stack.childSizes(), (std::vector<QSizeF>{{200, 100}, {200, 100}}));
    EXPECT_EQ(a->got.minWidth, 200);
    EXPECT_EQ(b->got.maxHeight, 100);
}

TEST(StackOver, LooseConstraintsPassThroughUnchanged)
{
    auto a = std::make_shared<Box>(QSizeF(50, 50), Qt::red);
    StackOver stack({a});
    // The stack fills the maximum of 300 x 300, while the child, allowed any size from 0 up, keeps
    // its 50 x 50.
    EXPECT_EQ(stack.layout(BoxConstraints::loose({300, 300})), QSizeF(300, 300));
    EXPECT_EQ(stack.childSizes().front(), QSizeF(50, 50));
    EXPECT_EQ(a->got.minWidth, 0);
    EXPECT_EQ(a->got.maxWidth, 300);
}

TEST(StackOver, WithoutChildrenAndUnboundedItTakesTheSmallestSize)
{
    StackOver stack;
    // With no finite maximum to fill, the minimum width of 10 and height of 20 are taken; with
    // finite maxima, as in the next check, it fills them.
    EXPECT_EQ(stack.layout(BoxConstraints{10, BoxConstraints::kInfinity, 20, BoxConstraints::kInfinity}), QSizeF(10, 20));
    EXPECT_EQ(stack.layout(BoxConstraints::loose({40, 30})), QSizeF(40, 30));
}

TEST(StackOver, ChildrenPaintInOrderAtTheCornerUnclipped)
{
    auto below = std::make_shared<Box>(QSizeF(20, 20), Qt::red);
    // Laid out at 10 x 10 but painting 60 x 10, which passes the stack's width of 40; that makes
    // the pixel at x = 55 a test for clipping.
    auto above = std::make_shared<Box>(QSizeF(10, 10), Qt::blue, QSizeF(60, 10));
    StackOver stack({below, above});
    stack.layout(BoxConstraints::loose({40, 40}));
    QImage image(80, 80, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter must be gone before the pixels are read, hence the inner scope.
        QPainter painter(&image);
        stack.paint(painter, stack.size());
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::blue)) << "the later child on top";
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(55, 5), QColor(Qt::blue)) << "past the stack's box: nothing is clipped";
}

TEST(StackOver, TheLaterChildIsHitFirst)
{
    auto below = std::make_shared<Box>(QSizeF(20, 20), Qt::red);
    auto above = std::make_shared<Box>(QSizeF(20, 20), Qt::blue);
    StackOver stack({below, above});
    stack.layout(BoxConstraints::loose({40, 40}));
    EXPECT_TRUE(stack.hitTest({5, 5}, stack.size()));
    EXPECT_EQ(above->asked, 1);
    EXPECT_EQ(below->asked, 0);
    // (30, 30) is inside the stack's 40 x 40 but outside both 20 x 20 children. A miss on the
    // upper child moves on to the lower one, and the stack itself does not count as hit.
    EXPECT_FALSE(stack.hitTest({30, 30}, stack.size()));
    EXPECT_EQ(below->asked, 1);
}

TEST(StackOver, IntrinsicSizesAndBaselinesComeFromTheChildren)
{
    auto wide = std::make_shared<Box>(QSizeF(70, 5), Qt::red);
    auto narrow = std::make_shared<Box>(QSizeF(30, 5), Qt::blue);
    narrow->baseline_ = 12.0;
    wide->baseline_ = 9.0;
    StackOver stack({wide, narrow});
    // The larger of the wanted widths 70 and 30. The baseline of 9 below is the one of the child
    // 70 wide.
    EXPECT_EQ(stack.maxIntrinsicWidth(100), 70);
    EXPECT_EQ(stack.minIntrinsicHeight(100), 0);
    EXPECT_EQ(stack.baseline(), std::optional<double>(9.0));
    EXPECT_EQ(StackOver().baseline(), std::nullopt);
}

} // namespace
} // namespace vandrel
