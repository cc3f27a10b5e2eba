/*
 * Checks a 2D transform that keeps mirror flags and a skew beside its 4x4 entries. The tests build
 * matrices from position, rotation and scale, change or combine them, and compare the entries and
 * the values read back with known results. Flags and skew are state apart from the entries, so
 * several tests pin down which operations carry them along and which leave them behind. Change
 * notifications travel through the microtask queue, so counts are checked after a flush. The last
 * tests write a matrix to JSON and restore it, also from incomplete records.
 */
#include "draw/common/matrix2d.h"
#include "platform/microtask_queue.h"
#include "draw/draw_test_support.h"

#include <glm/matrix.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace vandrel {
namespace {

constexpr double kPi = std::numbers::pi;
using test::entriesNear;
using test::ptNear;

// Counts deliveries of a matrix's notifier.
struct Deliveries {
    int count = 0;
    Matrix2D* delivered = nullptr;
    void onMatrix(Matrix2D& m)
    {
        ++count;
        delivered = &m;
    }
    int take()
    {
        // Notifications wait in the microtask queue, so without this flush the count would miss
        // changes made just before. Resetting it below makes each call report what came since the
        // previous one.
        flushMicrotasks();
        const int n = count;
        count = 0;
        return n;
    }
};

TEST(Matrix2D, BuiltAsTranslationRotationScale)
{
    const Matrix2D m(Pt(10, 20, 0), kPi / 2, Pts(Pt(2, -1, 1)));
    EXPECT_EQ(m.position(), Pt(10, 20, 0));
    EXPECT_NEAR(m.rotation(), kPi / 2, 1e-12);
    EXPECT_TRUE(ptNear(m.scaling(), Pt(2, -1, 1), 1e-12));
    EXPECT_EQ(m.flipY(), Flip(true));
    EXPECT_EQ(m.flipX(), Flip(false));
    // Scale acts first, then rotation, then translation: (1, 0) becomes (2, 0), the quarter turn
    // makes it (0, 2), and adding (10, 20) gives (10, 22).
    EXPECT_EQ(m.transformPoint(Pt(1, 0, 0)), Pt(10, 22, 0));
    // Column-major: the translation is column 3.
    EXPECT_EQ(m.entry(0, 3), 10);
    EXPECT_EQ(m.entries()[3][1], 20);
    EXPECT_EQ(m.entry(3, 3), 1);
    EXPECT_EQ(Matrix2D::identity().entries(), glm::dmat4(1.0));
}

TEST(Matrix2D, RotationUndoesTheHalfTurnOfAMirroredX)
{
    // At angle 0 the mirrored column 0 is (-2, 0), which by itself points a half turn away. From
    // the entries alone a mirrored x looks the same as a mirrored y plus a half turn, so the flag
    // has to settle which one is meant.
    for (double angle : {0.0, 0.3, -2.5, kPi / 2, 3.0}) {
        const Matrix2D m(Pt(), angle, Pts(Pt(-2, 1, 1)));
        EXPECT_NEAR(m.rotation(), angle, 1e-12) << angle;
        EXPECT_TRUE(m.flipX().value());
    }
}

TEST(Matrix2D, FlipSetterMirrorsOnlyOnAChange)
{
    Matrix2D m(Pt(1, 2), 0.7, Pts(Pt(2, 3, 1)));
    Deliveries d;
    m.addListenerValue(bind<&Deliveries::onMatrix>(&d));
    const Matrix2D before = m;

    m.setFlipX(Flip(false));
    EXPECT_EQ(d.take(), 0);
    EXPECT_EQ(m, before);

    m.setFlipX(Flip(true));
    EXPECT_EQ(d.take(), 1);
    EXPECT_EQ(d.delivered, &m);
    // Flipping x negates column 0 and leaves column 1 alone, so exact equality holds. The rotation
    // still reads 0.7 because the new sign goes to the scale, now -2.
    EXPECT_EQ(m.entry(0, 0), -before.entry(0, 0));
    EXPECT_EQ(m.entry(1, 0), -before.entry(1, 0));
    EXPECT_EQ(m.entry(0, 1), before.entry(0, 1));
    EXPECT_NEAR(m.rotation(), 0.7, 1e-12);
    EXPECT_TRUE(ptNear(m.scaling(), Pt(-2, 3, 1), 1e-12));

    m.setFlipY(Flip(true));
    EXPECT_EQ(m.entry(1, 1), -before.entry(1, 1));
    EXPECT_TRUE(ptNear(m.scaling(), Pt(-2, -3, 1), 1e-12));
}

TEST(Matrix2D, ScaleByUpdatesTheFlags)
{
    struct Case {
        const char* name;
        Pts start;
        Pts factor;
        bool flipX;
    };
    // The flag follows the sign of start times factor: -1 * -1 gives 1 and clears it, -1 * 3 gives
    // -3 and keeps it, and a product of zero counts as not mirrored.
    const Case cases[] = {
        {"negative factor sets", Pt(1, 1, 1), Pt(-1, 1, 1), true},
        {"negative factor toggles back", Pt(-1, 1, 1), Pt(-1, 1, 1), false},
        {"zero factor clears", Pt(-1, 1, 1), Pt(0, 1, 1), false},
        {"positive factor keeps", Pt(-1, 1, 1), Pt(3, 1, 1), true},
    };
    for (const Case& c : cases) {
        Matrix2D m(Pt(), 0.4, c.start);
        const Matrix2D before = m;
        m.scaleBy(c.factor);
        EXPECT_EQ(m.flipX().value(), c.flipX) << c.name;
        EXPECT_EQ(m.entry(0, 0), before.entry(0, 0) * c.factor.x()) << c.name;
    }
}

TEST(Matrix2D, ScalingSetterRebuildsColumns)
{
    Matrix2D m(Pt(5, 6), 1.1, Pts(Pt(2, 3, 1)));
    // The new scale replaces the old one instead of multiplying it, so x ends at -4 and not at -8.
    // The rotation has to survive the rebuild, and the new signs decide the flags.
    m.setScaling(Pts(Pt(-4, 0.5, 2)));
    EXPECT_NEAR(m.rotation(), 1.1, 1e-12);
    EXPECT_TRUE(ptNear(m.scaling(), Pt(-4, 0.5, 2), 1e-12));
    EXPECT_TRUE(m.flipX().value());
    EXPECT_FALSE(m.flipY().value());
    EXPECT_EQ(m.position(), Pt(5, 6, 0));

    // With a collapsed axis only the diagonal is set: the rotation is not rebuilt.
    Matrix2D collapsed(Pt(), kPi / 4, Pts(Pt(0, 1, 1)));
    // Column 0 is zero here while column 1 still carries the turn, so this entry is -sin(pi/4),
    // about -0.707. It must come through setScaling() untouched while both diagonal entries become
    // 3.
    const double shear = collapsed.entry(0, 1);
    collapsed.setScaling(Pts(Pt(3, 3, 1)));
    EXPECT_EQ(collapsed.entry(0, 0), 3);
    EXPECT_EQ(collapsed.entry(1, 1), 3);
    EXPECT_EQ(collapsed.entry(0, 1), shear);
    EXPECT_EQ(collapsed.entry(1, 0), 0);
}

TEST(Matrix2D, RotationSetterDropsShearButKeepsSkew)
{
    Matrix2D m(Pt(3, 4), 0.2, Pts(Pt(2, 1, 1)));
    m.setSkew(Pt(0.5, 0, 0));
    EXPECT_NE(m.entry(0, 1), Matrix2D(Pt(3, 4), 0.2, Pts(Pt(2, 1, 1))).entry(0, 1));
    m.setRotation(0.9);
    EXPECT_NEAR(m.rotation(), 0.9, 1e-12);
    // The stored skew outlives the rebuild although its shear is gone from the entries, so skew()
    // alone does not tell whether the columns are sheared.
    EXPECT_EQ(m.skew(), Pt(0.5, 0, 0));
    EXPECT_EQ(m.position(), Pt(3, 4, 0));
    // Column 1 is perpendicular to column 0 again.
    EXPECT_NEAR(m.entry(0, 0) * m.entry(0, 1) + m.entry(1, 0) * m.entry(1, 1), 0.0, 1e-12);
    m.rotateBy(0.1);
    EXPECT_NEAR(m.rotation(), 1.0, 1e-12);
}

TEST(Matrix2D, SkewSetterReplacesTheShear)
{
    Matrix2D m(Pt(1, 1), 0.0, Pts(Pt(1, 1, 1)));
    m.setSkew(Pt(0.5, 0, 0));
    EXPECT_EQ(m.entry(0, 1), 0.5);
    // The shear adds half of y to x before the translation: (0, 2) becomes (1, 2), and moving by
    // (1, 1) gives (2, 3).
    EXPECT_EQ(m.transformPoint(Pt(0, 2, 0)), Pt(2, 3, 0));
    // A second skew replaces the first, so the entry is 0.25 and not 0.75, and a zero skew takes
    // the shear out again.
    m.setSkew(Pt(0.25, 0, 0));
    EXPECT_EQ(m.entry(0, 1), 0.25);
    m.setSkew(Pt());
    EXPECT_EQ(m.entries(), Matrix2D(Pt(1, 1), 0.0).entries());
}

TEST(Matrix2D, TranslateByMovesInTheMatrixOwnFrame)
{
    Matrix2D m(Pt(1, 1), kPi / 2, Pts(Pt(2, 2, 1)));
    // The offset passes through scale and rotation: 5 along x becomes 10, turned to (0, 10), so
    // the position goes from (1, 1) to (1, 11).
    m.translateBy(Pt(5, 0, 0));
    EXPECT_TRUE(ptNear(m.position(), Pt(1, 11, 0), 1e-12));
    const Matrix2D moved = Matrix2D(Pt(1, 1), kPi / 2, Pts(Pt(2, 2, 1))).translated(Pt(5, 0, 0));
    EXPECT_EQ(moved, m);
}

TEST(Matrix2D, MultipliedComposesAndCombinesFlips)
{
    const Matrix2D a(Pt(3, 0), 0.5, Pts(Pt(-1, 2, 1)));
    Matrix2D b(Pt(0, 4), -0.2, Pts(Pt(-3, 1, 1)));
    b.setSkew(Pt(0.1, 0, 0));
    const Matrix2D ab = a.multiplied(b);
    EXPECT_EQ(ab.entries(), a.entries() * b.entries());
    // Both operands mirror x and two mirrors cancel, so the flag is false. Taking it over from
    // either operand would report a mirror the product does not have.
    EXPECT_FALSE(ab.flipX().value());
    EXPECT_FALSE(ab.flipY().value());
    EXPECT_EQ(ab.skew(), Pt()) << "the receiver's skew";
    EXPECT_EQ((a * b), ab);
    const Pt p(2, -7, 0);
    EXPECT_TRUE(ptNear(ab.transformPoint(p), a.transformPoint(b.transformPoint(p))));
}

TEST(Matrix2D, InverseAndSingularInverse)
{
    Matrix2D m(Pt(7, -3), 0.8, Pts(Pt(-2, 0.5, 1)));
    m.setSkew(Pt(0.3, 0.1, 0));
    const Matrix2D inverse = m.inv();
    EXPECT_TRUE(entriesNear(m.multiplied(inverse), Matrix2D::identity(), 1e-12));
    EXPECT_EQ(inverse.flipX(), m.flipX());
    // The inverse keeps the flag and skew of the matrix it came from; it is the entries that undo
    // the transform.
    EXPECT_EQ(inverse.skew(), m.skew());
    const Pt p(4, 5, 0);
    EXPECT_TRUE(ptNear(m.invertTransformPoint(m.transformPoint(p)), p, 1e-12));

    // A collapsed axis has no inverse: the entries stay as they are, never NaN.
    const Matrix2D flat(Pt(7, -3), 0.8, Pts(Pt(0, 1, 1)));
    EXPECT_TRUE(flat.isSingular());
    EXPECT_EQ(flat.inv().entries(), flat.entries());
    // Without an inverse the point is mapped forward instead, so a caller that needs a real
    // inverse has to ask isSingular() first.
    EXPECT_EQ(flat.invertTransformPoint(p), flat.transformPoint(p));
}

TEST(Matrix2D, LerpCoversATenthOfTheDistance)
{
    const Matrix2D target(Pt(100, 0), 0.0);
    // A call covers a tenth of what is left: 0 to 10, then 10 + 0.1 * 90 = 19, so the steps shrink
    // towards the target.
    const Matrix2D first = Matrix2D::identity().lerp(target);
    EXPECT_DOUBLE_EQ(first.position().x(), 10);
    const Matrix2D second = first.lerp(target);
    EXPECT_DOUBLE_EQ(second.position().x(), 19);

    Matrix2D flipped(Pt(), 0.0, Pts(Pt(-1, -1, 1)));
    flipped.setSkew(Pt(0.2, 0, 0));
    // Mixing a matrix with itself keeps the entries, which shows that lerp() itself resets flags
    // and skew. The result is still mirrored in its entries while both flags read false.
    const Matrix2D mixed = flipped.lerp(flipped);
    EXPECT_FALSE(mixed.flipX().value());
    EXPECT_FALSE(mixed.flipY().value());
    EXPECT_EQ(mixed.skew(), Pt());
    EXPECT_TRUE(entriesNear(mixed, flipped, 1e-12));
}

TEST(Matrix2D, AlmostEqualWithinATenThousandth)
{
    const auto withEntry = [](double value) {
        glm::dmat4 m(1.0);
        m[3][0] = value;
        return Matrix2D::from(Flip(), Flip(), Flip(), m, Pt());
    };
    const Matrix2D zero = withEntry(0.0);
    EXPECT_TRUE(zero.almostEqual(withEntry(1e-4)));
    EXPECT_FALSE(zero.almostEqual(withEntry(1.1e-4)));
    // A comparison with NaN is false, so the difference is not found to exceed the limit and the
    // matrices count as almost equal.
    EXPECT_TRUE(zero.almostEqual(withEntry(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(withEntry(5.0).almostEqual(withEntry(5.00005)));
}

TEST(Matrix2D, DirectionsIgnoreTranslationAndShear)
{
    Matrix2D m(Pt(100, 200), kPi / 2, Pts(Pt(2, -3, 1)));
    EXPECT_TRUE(ptNear(m.transformDirection(Pt(1, 0, 0)), Pt(0, 2, 0), 1e-12));
    EXPECT_TRUE(ptNear(m.transformDirection(Pt(0, 1, 0)), Pt(3, 0, 0), 1e-12));
    EXPECT_TRUE(ptNear(m.invertTransformDirection(m.transformDirection(Pt(1, 0, 0))), Pt(1, 0, 0), 1e-12));

    const Matrix2D plain(Pt(), 0.0);
    Matrix2D skewed = plain;
    // Column 1 becomes (1, 1), of length sqrt(2). Directions use the rotation and scale read back
    // from the columns, so x stays 0 where multiplying by the entries would give (1, 1).
    skewed.setSkew(Pt(1, 0, 0));
    // The shear shows only through the longer column that scaling reads.
    EXPECT_TRUE(ptNear(skewed.transformDirection(Pt(0, 1, 0)), Pt(0, std::sqrt(2.0), 0), 1e-12));
}

TEST(Matrix2D, PaintingTransformMapsLikeTheMatrix)
{
    Matrix2D m(Pt(30, -4), 0.6, Pts(Pt(-1.5, 2, 1)));
    m.setSkew(Pt(0.2, 0.1, 0));
    const QTransform t = m.toQTransform();
    for (const QPointF p : {QPointF(0, 0), QPointF(10, 3), QPointF(-7, 12)}) {
        const QPointF mapped = t.map(p);
        EXPECT_TRUE(ptNear(Pt(mapped.x(), mapped.y()), m.transformPoint(Pt(p.x(), p.y())), 1e-12));
    }
}

TEST(Matrix2D, CopiesNeverCarryListeners)
{
    Matrix2D m(Pt(1, 2), 0.0);
    Deliveries d;
    m.addListenerValue(bind<&Deliveries::onMatrix>(&d));

    Matrix2D copy = m;
    copy.setPosition(Pt(5, 5));
    Matrix2D cloned = m.clone();
    cloned.setPosition(Pt(6, 6));
    EXPECT_EQ(d.take(), 0);

    // Assigning takes the values and keeps the target's own listeners.
    m = copy;
    EXPECT_EQ(m.position(), Pt(5, 5, 0));
    EXPECT_EQ(d.take(), 0);
    m.setPosition(Pt(0, 0));
    EXPECT_EQ(d.take(), 1);
}

TEST(Matrix2D, CloneAndSetFrom)
{
    Matrix2D source(Pt(3, 4), 0.5, Pts(Pt(-2, 1, -1)));
    source.setSkew(Pt(0.1, 0.2, 0));
    const Matrix2D cloned = source.clone();
    EXPECT_EQ(cloned, source);
    EXPECT_EQ(cloned.scaling().z() < 0, true) << "the z flip is cloned too";

    Matrix2D target(Pt(), 0.0);
    Deliveries d;
    target.addListener(VoidCallback([&d] { ++d.count; }));
    // The target takes over mirrored entries while its own x flag stays false; clone() is the call
    // that brings flags and skew along.
    target.setFrom(source);
    EXPECT_EQ(d.take(), 1);
    EXPECT_TRUE(target.entriesEqual(source));
    EXPECT_FALSE(target.flipX().value()) << "flags are not copied";
    EXPECT_EQ(target.skew(), Pt()) << "skew is not copied";
}

TEST(Matrix2D, ObservableCanBeAttached)
{
    Matrix2D m;
    Observable<int> follower(0);
    int heard = 0;
    follower.addListener(VoidCallback([&heard] { ++heard; }));
    follower.attachObservable(m.observable());
    // Two changes before one flush reach the follower as a single notification.
    m.translateBy(Pt(1, 0));
    m.rotateBy(0.1);
    flushMicrotasks();
    EXPECT_EQ(heard, 1);
}

class Matrix2DJson : public test::JsonReports {};

TEST_F(Matrix2DJson, WritesPositionRotationScaleAndSkew)
{
    const Matrix2D m(Pt(1, 2), 0.5, Pts(Pt(-2, 1, 1)));
    const JsonValue json = m.toJson();
    EXPECT_EQ(json["position"].dump(), R"({"x":1.0,"y":2.0,"z":0.0})");
    EXPECT_NEAR(json["rotation"].get<double>(), 0.5, 1e-12);
    EXPECT_NEAR(json["scale"]["x"].get<double>(), -2, 1e-12);
    EXPECT_EQ(json["skew"].dump(), R"({"x":0.0,"y":0.0,"z":0.0})");
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"position", "rotation", "scale", "skew"}));
    // Reading does not accept an integer as a real, so a whole value such as the z scale of 1 must
    // be written as 1.0 to survive a round trip.
    EXPECT_TRUE(json["rotation"].is_number_float());
    EXPECT_TRUE(json["scale"]["z"].is_number_float());
}

TEST_F(Matrix2DJson, RoundTripReproducesEntriesAndFlags)
{
    struct Case {
        Pt position;
        double rotation;
        Pts scale;
        Pt skew;
    };
    // The rows combine angles at or near a half turn with mirrored axes, where a lost flag would
    // shift the angle by pi, and try a skew with and without a mirror.
    const Case cases[] = {
        {{0, 0, 0}, 0.0, Pt(1, 1, 1), {}},
        {{10, -20, 3}, 1.2, Pt(2, 3, 1), {}},
        {{5, 5, 0}, -3.1, Pt(-1, 1, 1), {}},
        {{5, 5, 0}, 3.1, Pt(-2, -0.5, 1), {}},
        {{0, 7, 0}, kPi, Pt(1, -1, -1), {}},
        {{4, 2, 0}, 0.7, Pt(2, 1.5, 1), {0.4, 0, 0}},
        {{-4, 2, 0}, -1.9, Pt(-2, 1.5, 1), {0.3, -0.2, 0}},
    };
    for (const Case& c : cases) {
        Matrix2D original(c.position, c.rotation, c.scale);
        original.setSkew(c.skew);
        // Restored onto a matrix that has other values, flags and skew of its own.
        Matrix2D restored(Pt(9, 9, 9), 2.0, Pts(Pt(-5, -6, 7)));
        restored.setSkew(Pt(0.9, 0, 0));
        restored.restoreFromJson(JsonMap(JsonValue::parse(original.toJson().dump())));
        EXPECT_TRUE(entriesNear(restored, original, 1e-9)) << c.rotation;
        EXPECT_EQ(restored.flipX(), original.flipX()) << c.rotation;
        EXPECT_EQ(restored.flipY(), original.flipY()) << c.rotation;
        EXPECT_TRUE(ptNear(restored.skew(), original.skew(), 1e-12)) << c.rotation;
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(Matrix2DJson, MissingValuesTakeTheirDefaults)
{
    struct Case {
        const char* json;
        Pt position;
        double rotation;
        Pt scale;
        std::size_t reports;
    };
    // An absent position, rotation or scale is reported and an absent skew is not, so the empty
    // record gives 3 reports and the other two, with one bad value each, give 1.
    const Case cases[] = {
        {"{}", {0, 0, 0}, 0.0, {1, 1, 1}, 3},
        // A scale factor that is missing reads as 1, never as 0.
        {R"({"position": {"x": 1.0, "y": 2.0, "z": 0.0}, "rotation": 0.0, "scale": {"x": 2.0, "y": 2.0}})",
         {1, 2, 0}, 0.0, {2, 2, 1}, 1},
        // The integer 1 is not a real.
        {R"({"position": {"x": 0.0, "y": 0.0, "z": 0.0}, "rotation": 1, "scale": {"x": 1.0, "y": 1.0, "z": 1.0}})",
         {0, 0, 0}, 0.0, {1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        reports.clear();
        Matrix2D m(Pt(3, 3), 1.0, Pts(Pt(4, 4, 4)));
        m.setSkew(Pt(0.5, 0.5, 0));
        m.restoreFromJson(test::jsonMap(c.json));
        EXPECT_EQ(m.position(), c.position) << c.json;
        EXPECT_NEAR(m.rotation(), c.rotation, 1e-12) << c.json;
        EXPECT_TRUE(ptNear(m.scaling(), c.scale, 1e-12)) << c.json;
        EXPECT_EQ(m.skew(), Pt()) << "a record without skew has none: " << c.json;
        EXPECT_FALSE(m.isSingular()) << c.json;
        EXPECT_EQ(reports.size(), c.reports) << c.json;
    }
}

TEST_F(Matrix2DJson, RestoreNotifiesOnce)
{
    Matrix2D m;
    Deliveries d;
    m.addListenerValue(bind<&Deliveries::onMatrix>(&d));
    m.restoreFromJson(JsonMap(Matrix2D(Pt(1, 2), 0.3).toJson()));
    EXPECT_EQ(d.take(), 1);
}

} // namespace
} // namespace vandrel
