/*
 * Checks brushes, fill and stroke painters and draw effects: how they are read from and written to
 * JSON, when a brush configures its paint, and how an image brush loads and crops its picture. A
 * brush keeps its paint for the last rectangle; a changed setting takes effect later through the
 * microtask queue, and image files are read in the background. Tests that depend on such work let
 * it settle or wait for a condition before they look at the result. Records are compared as dumped
 * text, so key order and number form count along with the values.
 */
#include "core/async/run_in_pool.h"
#include "draw/models/driver.h"
#include "draw/models/color_brush.h"
#include "draw/models/draw_effect.h"
#include "draw/models/gradient_brushes.h"
#include "draw/models/image_brush.h"
#include "draw/models/mesh_gradient_brush.h"
#include "draw/models/painter.h"
#include "draw_test_support.h"
#include "drawable_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace vandrel {
namespace {

using test::jsonMap;

class Brushes : public test::JsonReports {};

// A brush that counts how often it is configured.
class CountingBrush final : public Brush {
public:
    BrushType painterType() const override { return BrushType::color; }
    // A clone starts afresh: neither the count nor the ready flag is carried over.
    std::shared_ptr<Brush> clone() const override { return std::make_shared<CountingBrush>(); }
    int configured = 0;
    // What configurePaint returns; false plays a brush that cannot paint yet.
    bool ready = true;

protected:
    // The count rises before the result is known, so failed attempts are counted too.
    bool configurePaint(Paint& paint, const QRectF&) override
    {
        ++configured;
        paint.setColor(Qt::red);
        return ready;
    }
};

TEST_F(Brushes, PaintIsConfiguredOncePerRectangleAndAFailureForgetsTheRectangle)
{
    CountingBrush brush;
    EXPECT_FALSE(brush.lastRect().has_value());
    // Having no rectangle yet differs from having an empty one, otherwise this request would look
    // already answered and return no paint.
    EXPECT_NE(brush.getPaint(QRectF()), nullptr) << "the first request configures, even for an empty rectangle";
    EXPECT_EQ(brush.configured, 1);
    brush.getPaint(QRectF(0, 0, 10, 10));
    brush.getPaint(QRectF(0, 0, 10, 10));
    // Two requests for the same rectangle add one to the count: the second is answered from the
    // kept paint.
    EXPECT_EQ(brush.configured, 2);
    brush.ready = false;
    // The repaint is only queued here; the third configure happens when the microtasks are
    // flushed.
    brush.repaint();
    flushMicrotasks();
    EXPECT_EQ(brush.configured, 3) << "a setting change reconfigures for the last rectangle";
    EXPECT_FALSE(brush.lastRect().has_value()) << "a failed configure leaves no stale paint behind";
    EXPECT_EQ(brush.getPaint(QRectF(0, 0, 10, 10)), nullptr);
}

TEST_F(Brushes, EveryBrushKindRoundTripsWithItsKeysInOrder)
{
    const char* records[] = {
        R"({"type":"none"})",
        R"({"type":"color","color":{"r":0.3,"g":0.2,"b":0.1,"a":0.5}})",
        R"({"type":"linearGradient","colors":[{"r":1.0,"g":0.0,"b":0.0,"a":1.0},{"r":0.0,"g":0.0,"b":1.0,"a":1.0}],"stops":[0.0,0.75],"begin":{"x":-1.0,"y":0.5},"end":{"x":1.0,"y":0.0},"tileMode":{"tile_mode":"mirror"}})",
        R"({"type":"linearGradient","colors":[],"stops":[],"begin":{"x":0.0,"y":0.0},"end":{"x":0.0,"y":0.0},"tileMode":{"tile_mode":"decal"}})",
        R"({"type":"radialGradient","colors":[{"r":1.0,"g":1.0,"b":1.0,"a":1.0}]})",
        R"({"type":"sweepGradient","colors":[]})",
        R"({"type":"meshGradient","colors":[{"r":0.0,"g":1.0,"b":0.0,"a":1.0}]})",
        R"({"type":"image","image":null,"imageFit":{"box_fit":"scaleDown"},"imageFilterQuality":{"filter_quality":"high"},"alignment":{"x":0.5,"y":-1.0},"tileMode":{"tile_mode":"repeated"},"cropRect":{"left":0.25,"top":0.0,"width":0.5,"height":1.0,"rotation":0.5},"imageFitMode":{"image_fit_mode":"fit"}})",
    };
    for (const char* text : records) {
        // Each record goes through the reader, the writer and clone(), so a member that any of the
        // three loses or reorders shows up in the text.
        auto brush = Brush::buildFromJson(jsonMap(text));
        EXPECT_EQ(brush->toJson().dump(), JsonValue::parse(text).dump());
        EXPECT_EQ(brush->clone()->toJson().dump(), JsonValue::parse(text).dump()) << "clone of " << text;
    }
    // The message is evaluated only when the check fails, which means there is a report for
    // front() to return.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(Brushes, ReadersFallBackAsStored)
{
    // An unknown type and a missing one both end as a brush that paints nothing, not as an error.
    EXPECT_EQ(Brush::buildFromJson(jsonMap(R"({"type":"plaid"})"))->painterType(), BrushType::none);
    EXPECT_EQ(Brush::buildFromJson(jsonMap("{}"))->painterType(), BrushType::none);

    auto color = std::dynamic_pointer_cast<ColorBrush>(Brush::buildFromJson(jsonMap(R"({"type":"color"})")));
    EXPECT_EQ(color->color(), Color::black());

    auto integers = std::dynamic_pointer_cast<LinearGradientBrush>(
        Brush::buildFromJson(jsonMap(R"({"type":"linearGradient","stops":[0,1],"colors":[]})")));
    // The stops were written as the integers 0 and 1. The reader takes only floating-point
    // numbers, so both become 0.0, yet the list keeps its length.
    EXPECT_EQ(integers->stops(), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(integers->tileMode(), TileMode::clamp);

    // For an image brush the values for missing members are not those of the constructor: a record
    // without them reads as low quality and clamp, while a new brush has medium and decal.
    // Changing either set to match the other would alter how stored documents look or what new
    // brushes start with.
    auto image = std::dynamic_pointer_cast<ImageBrush>(Brush::buildFromJson(jsonMap(R"({"type":"image"})")));
    EXPECT_EQ(image->imageFit(), BoxFit::fill);
    EXPECT_EQ(image->imageFitMode(), ImageFitMode::fill);
    EXPECT_EQ(image->imageFilterQuality(), FilterQuality::low) << "constructor default is medium";
    EXPECT_EQ(image->tileMode(), TileMode::clamp) << "constructor default is decal";
    EXPECT_EQ(image->cropRect().toJson().dump(), CropRect::whole().toJson().dump()) << "a missing crop is the whole image";

    ImageBrush fresh(std::nullopt);
    EXPECT_EQ(fresh.toJson()["cropRect"].dump(), R"({"left":0.0,"top":0.0,"width":1.0,"height":1.0,"rotation":0.0})");
    EXPECT_EQ(fresh.imageFilterQuality(), FilterQuality::medium);
    EXPECT_EQ(fresh.tileMode(), TileMode::decal);
}

TEST_F(Brushes, ImageFitModesSetFitAndTile)
{
    ImageBrush brush(std::nullopt);
    // Choosing a mode also sets the box fit and the tile mode: tile gives scaleDown and repeated,
    // fit gives contain and decal.
    brush.setImageFitMode(ImageFitMode::tile);
    const JsonValue json = brush.toJson();
    EXPECT_EQ(json["imageFitMode"].dump(), R"({"image_fit_mode":"tile"})");
    EXPECT_EQ(json["imageFit"].dump(), R"({"box_fit":"scaleDown"})");
    EXPECT_EQ(json["tileMode"].dump(), R"({"tile_mode":"repeated"})");
    // The written mode is not read back. scaleDown leads to fit, so a tiled brush returns as fit,
    // and only its repeated tile mode still tells of the tiling.
    auto read = ImageBrush::fromJson(JsonMap(json));
    EXPECT_EQ(read->imageFitMode(), ImageFitMode::fit) << "the mode is derived from the fit";
    EXPECT_EQ(read->tileMode(), TileMode::repeated);
    brush.setImageFitMode(ImageFitMode::fit);
    EXPECT_EQ(brush.imageFit(), BoxFit::contain);
    EXPECT_EQ(brush.tileMode(), TileMode::decal);

    auto shared = std::make_shared<ImageBrush>(std::nullopt);
    ASSERT_EQ(shared->drivers().size(), 1u);
    auto driver = std::dynamic_pointer_cast<Driver<ImageFitMode>>(shared->drivers().front());
    ASSERT_TRUE(driver);
    // Writing through the driver has the same effect as the setter, so the box fit changes with
    // the mode.
    driver->setValue(ImageFitMode::tile);
    EXPECT_EQ(shared->imageFit(), BoxFit::scaleDown);
    EXPECT_EQ(driver->getValue(), ImageFitMode::tile);
    EXPECT_EQ(&shared->drivers(), &shared->drivers()) << "made once";

    // This was the last owner, although the driver is still held: a driver does not keep its brush
    // alive, and must stay usable after the brush is gone.
    shared.reset();
    EXPECT_FALSE(driver->isAlive());
    EXPECT_FALSE(driver->isActive());
    driver->setValue(ImageFitMode::fill); // inert: nothing to write to
    EXPECT_EQ(driver->getValue(), ImageFitMode::tile) << "the last value it saw";
    EXPECT_NO_THROW(driver->listenable().addListener(VoidCallback([] {})));
}

TEST_F(Brushes, StrokePainterReportsNoWidthUnderANoneBrush)
{
    // The brush decides what width is reported: the 5 given here reads as 0 while the brush is of
    // kind none.
    StrokePainter none(std::make_shared<NoneBrush>(), StrokeSettings{.strokeWidth = 5.0});
    EXPECT_EQ(none.strokeWidth(), 0.0);
    EXPECT_EQ(none.toJson()["stroke_width"].dump(), "0.0");
    // The clone takes over the reported width, not the 5 that was set, so the original width is
    // gone from the copy.
    EXPECT_EQ(none.clone()->storedStrokeWidth(), 0.0);
    auto read = StrokePainter::fromJson(JsonMap(none.toJson()));
    read->setBrush(std::make_shared<ColorBrush>());
    EXPECT_EQ(read->strokeWidth(), 0.0) << "the width was written as 0";

    // Another default that depends on the way in: an empty record reads as inside, a newly built
    // painter starts at center.
    EXPECT_EQ(StrokePainter::fromJson(jsonMap("{}"))->strokePosition(), StrokePosition::inside);
    EXPECT_EQ(StrokePainter().strokePosition(), StrokePosition::center);
    // Names are matched with their case, so BEVEL is not recognised and the join becomes round.
    auto capitals = StrokePainter::fromJson(jsonMap(R"({"stroke_join":{"stroke_join":"BEVEL"}})"));
    EXPECT_EQ(capitals->strokeJoin(), StrokeJoin::round);

    struct Case {
        StrokePosition position;
        double adjust;
        double fillAdjust;
    };
    // With a width of 10, half the stroke is 5. The size adjustment is +5, 0 or -5 for outside,
    // center and inside, and the fill's adjustment is 5 less in each case: 0, -5, -10.
    for (const Case& c : {Case{StrokePosition::outside, 5, 0}, Case{StrokePosition::center, 0, -5},
                          Case{StrokePosition::inside, -5, -10}}) {
        StrokePainter p(std::make_shared<ColorBrush>(), StrokeSettings{.strokePosition = c.position, .strokeWidth = 10});
        EXPECT_EQ(p.adjustSize(), c.adjust);
        EXPECT_EQ(p.fillAdjustSize(), c.fillAdjust);
    }
}

TEST_F(Brushes, ASwappedBrushNoLongerRepaintsThePainter)
{
    auto first = std::make_shared<ColorBrush>();
    auto second = std::make_shared<ColorBrush>();
    FillPainter painter(first);
    int deliveries = 0;
    // Declared after the counter that its callback refers to, so it is destroyed before the
    // counter.
    ScopedSubscription sub(painter.addListener([&] { ++deliveries; }));
    painter.setBrush(second);
    test::settle();
    // The swap itself may have been delivered, so counting starts over once it has settled.
    deliveries = 0;
    first->setColor(Color::white());
    test::settle();
    EXPECT_EQ(deliveries, 0);
    second->setColor(Color::white());
    test::settle();
    EXPECT_EQ(deliveries, 1);
}

TEST_F(Brushes, GradientsWithTooFewColoursOrMismatchedStopsStillPaint)
{
    const QRectF box(0, 0, 10, 10);
    // With no colours the paint is a transparent plain colour, and with one it is that colour; a
    // gradient needs at least two.
    EXPECT_EQ(RadialGradientBrush({}).getPaint(box)->brush.color().alpha(), 0);
    EXPECT_EQ(SweepGradientBrush({Color::rgb(1, 0, 0)}).getPaint(box)->brush.color(), QColor(Qt::red));
    // Three colours come with no stops at all. The colours are then spread evenly, which puts the
    // middle one at 0.5.
    LinearGradientBrush mismatched(Alignment(-1, 0), {Color::black(), Color::white(), Color::black()}, Alignment(1, 0),
                                   {}, TileMode::clamp);
    const QGradient* gradient = mismatched.getPaint(box)->brush.gradient();
    ASSERT_NE(gradient, nullptr);
    ASSERT_EQ(gradient->stops().size(), 3);
    EXPECT_EQ(gradient->stops()[1].first, 0.5);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Brushes, ImageBrushLoadsCropsAndPaintsLaterPaths)
{
    ImageBrush brush(QString("/no/such/file.png"), ImageBrushOptions{.cropRect = CropRect::fromLTWH(0.25, 0, 0.5, 1)});
    test::settle();
    EXPECT_FALSE(brush.loadedImage());
    EXPECT_EQ(brush.getPaint(QRectF(0, 0, 10, 10)), nullptr) << "a missing file paints nothing";

    QImage seen;
    brush.setOnImageLoaded([&](const QImage& image) { seen = image; });
    // The picture is red on its left half and blue on its right. The crop covers columns 100 to
    // 299 of 400, so column 10 of the crop is column 110, still red, and column 190 is column 290,
    // blue.
    brush.setImagePath(test::writeHalvesImage(400, 200));
    // The file is read in the background, so the test waits for the cropped image, which comes
    // last, before it looks at anything.
    ASSERT_TRUE(test::waitFor([&] { return brush.croppedImage() != nullptr; }));
    EXPECT_EQ(seen.size(), QSize(400, 200));
    EXPECT_EQ(brush.croppedImage()->size(), QSize(200, 200));
    EXPECT_EQ(brush.croppedImage()->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(brush.croppedImage()->pixelColor(190, 10), QColor(Qt::blue));
    EXPECT_NE(brush.getPaint(QRectF(0, 0, 10, 10)), nullptr);

    QImage late;
    brush.setOnImageLoaded([&](const QImage& image) { late = image; });
    EXPECT_EQ(late.size(), QSize(400, 200)) << "set after the load, it is called at once";

    // A crop narrower than a pixel: no cropped image, nothing painted.
    brush.setCropRect(CropRect::fromLTWH(0.5, 0, 0.001, 1));
    test::settle();
    EXPECT_FALSE(brush.croppedImage());
    EXPECT_EQ(brush.getPaint(QRectF(0, 0, 10, 10)), nullptr);
}

TEST_F(Brushes, AnImageBrushGivenItsImageReadsNoFileAndShowsWhatItIsGiven)
{
    // In this mode the constructor does not read the path; the picture comes from takeImage. The
    // missing file makes a read visible, since it would replace the image by none.
    ImageBrush brush(QString("/no/such/file.png"), ImageBrushOptions(), ImageBrush::Loading::given);
    QSize seen;
    brush.setOnImageLoaded([&](const QImage& image) { seen = image.size(); });
    QImage red(40, 30, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const ImagePtr image = std::make_shared<const QImage>(red);
    brush.takeImage(image);
    EXPECT_EQ(brush.loadedImage(), image);
    // No settling is needed here: the crop, the paint and the callback are all done by the time
    // takeImage returns.
    ASSERT_NE(brush.croppedImage(), nullptr);
    EXPECT_NE(brush.getPaint(QRectF(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(seen, QSize(40, 30));
    // A read of the (missing) file would end in none.
    waitForPoolWork();
    test::settle();
    EXPECT_EQ(brush.loadedImage(), image);

    // A later path is read as ever.
    brush.setImagePath(test::writeHalvesImage(400, 200));
    // The old crop may still be there when the new path is set, so waiting for a crop alone could
    // end too early; the loaded image must have changed as well.
    ASSERT_TRUE(test::waitFor([&] { return brush.loadedImage() != image && brush.croppedImage(); }));
    EXPECT_EQ(brush.loadedImage()->size(), QSize(400, 200));
}

// A damaged document's crop may name more pixels than any image holds: such a crop paints nothing
// (and never reaches integer overflow), while a crop reaching a little past the image still works.
TEST_F(Brushes, ACropPastAnyImageSizePaintsNothing)
{
    ImageBrush brush(test::writeHalvesImage(400, 200));
    ASSERT_TRUE(test::waitFor([&] { return brush.croppedImage() != nullptr; }));
    EXPECT_EQ(brush.croppedImage()->size(), QSize(400, 200)) << "the whole image";
    EXPECT_EQ(brush.croppedImage()->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(brush.croppedImage()->pixelColor(390, 10), QColor(Qt::blue));
    // On a 400 by 200 picture these mean a width of 4e9 pixels, a left edge at -4e10 and a top
    // edge at 2e10, all beyond the range of a 32-bit int.
    for (const CropRect& crop : {CropRect::fromLTWH(0, 0, 1e7, 1), CropRect::fromLTWH(-1e8, 0, 0.5, 1),
                                 CropRect::fromLTWH(0, 1e8, 1, 0.5)}) {
        brush.setCropRect(crop);
        test::settle();
        EXPECT_FALSE(brush.croppedImage()) << crop.toJson().dump();
        EXPECT_EQ(brush.getPaint(QRectF(0, 0, 10, 10)), nullptr);
    }
    // This crop takes columns 200 to 599, half of them past the edge, and keeps its full 400
    // columns. It also shows that a refused crop does not spoil the brush for the next one.
    brush.setCropRect(CropRect::fromLTWH(0.5, 0, 1, 1));
    test::settle();
    ASSERT_TRUE(brush.croppedImage());
    EXPECT_EQ(brush.croppedImage()->size(), QSize(400, 200));
}

// The image is opaque; what a crop takes from beyond its edges is empty, not black.
TEST_F(Brushes, WhatACropTakesFromBeyondTheImageIsEmpty)
{
    ImageBrush brush(test::writeHalvesImage(400, 200, QStringLiteral("opaque.png"), QImage::Format_RGB32));
    ASSERT_TRUE(test::waitFor([&] { return brush.croppedImage() != nullptr; }));
    // The case only means something for a picture without alpha: the crop must then be stored in a
    // format that has it, or the empty part could not be transparent.
    ASSERT_FALSE(brush.loadedImage()->hasAlphaChannel());
    struct Case {
        const char* name;
        CropRect crop;
        QSize size;
        // A pixel of the crop that lies on the picture, or (-1, -1) if there is none; beyond is
        // one that lies outside it.
        QPoint image;
        QColor colour;
        QPoint beyond;
    };
    // Crop pixels map back by adding the crop's corner. Past the left, the corner is at column
    // -200, so column 390 is column 190 of the picture, red, and column 10 is -190, outside. Past
    // the top, the crop is 400 rows high from row -200, so row 390 is row 190.
    const Case cases[] = {
        {"past the right", CropRect::fromLTWH(0.5, 0, 1, 1), {400, 200}, {10, 10}, Qt::blue, {390, 10}},
        {"past the left", CropRect::fromLTWH(-0.5, 0, 1, 1), {400, 200}, {390, 10}, Qt::red, {10, 10}},
        {"past the top", CropRect::fromLTWH(0, -1, 1, 2), {400, 400}, {10, 390}, Qt::red, {10, 10}},
        {"wholly beside it", CropRect::fromLTWH(2, 0, 1, 1), {400, 200}, {-1, -1}, {}, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brush.setCropRect(c.crop);
        test::settle();
        ASSERT_TRUE(brush.croppedImage());
        const QImage& image = *brush.croppedImage();
        EXPECT_EQ(image.size(), c.size);
        if (c.image.x() >= 0)
            EXPECT_EQ(image.pixelColor(c.image), c.colour);
        EXPECT_EQ(image.pixelColor(c.beyond).alpha(), 0);
        // Even a crop wholly beside the picture gives a paint, unlike one that is too large or
        // narrower than a pixel.
        EXPECT_NE(brush.getPaint(QRectF(0, 0, 10, 10)), nullptr);
    }
}

// A crop whose edges lie on the image's pixel grid keeps exactly the pixels it names, although its
// fractions of the image, multiplied back, often miss the whole pixel by a hair (as left + width
// does once a crop is read back from a document).
TEST_F(Brushes, ACropOnThePixelGridKeepsExactlyItsPixels)
{
    const QImage shot = test::patternImage(300, 200);
    ImageBrush brush(std::nullopt, ImageBrushOptions(), ImageBrush::Loading::given);
    brush.takeImage(std::make_shared<const QImage>(shot));
    int wrong = 0;
    // Starting at 1 and stopping at 299 leaves at least one column on either side of the cut, so
    // none of the crops is empty.
    for (int k = 1; k < 300; ++k) {
        const double left = k / 300.0;
        for (const CropRect& crop : {CropRect::fromLTRB(left, 0, 1, 1), CropRect::fromLTWH(left, 0, 1 - left, 1),
                                     CropRect::fromLTWH(0, 0, left, 1)}) {
            brush.setCropRect(crop);
            test::settle();
            // Only the third crop has its left edge at exactly 0, since k is at least 1. For k =
            // 75 the first two must keep 225 columns from column 75, and the third the columns 0
            // to 74.
            const QRect kept = crop.left() == 0 ? QRect(0, 0, k, 200) : QRect(k, 0, 300 - k, 200);
            const ImagePtr& image = brush.croppedImage();
            // The null test comes first because the others use the image. topRight() is the last
            // column inside the rectangle, matching width() - 1, so a shift by one column at
            // either side can be seen.
            if (!image || image->size() != kept.size() || image->pixel(0, 0) != shot.pixel(kept.topLeft()) ||
                image->pixel(image->width() - 1, 0) != shot.pixel(kept.topRight())) {
                ADD_FAILURE() << crop << " keeps " << (image ? image->width() : 0) << " pixels, not " << kept.width();
                // Five failures are enough to show a pattern; without the limit a general fault
                // could print 897 of them.
                if (++wrong == 5)
                    return;
            }
        }
    }
}

TEST_F(Brushes, AStaleLoadNeverWins)
{
    ImageBrush brush(test::writeHalvesImage(40, 20));
    brush.setImagePath(std::nullopt); // overtakes the load still running
    // Let the first load finish and come back.
    test::runEventsFor(300);
    // That something does not happen cannot be waited for as a condition, so events are run for a
    // fixed time before this check.
    EXPECT_FALSE(brush.loadedImage());
}

TEST_F(Brushes, EffectsRoundTripWithTheirKeyOrders)
{
    // The place of the type member differs by effect, first for blur and last for the shadows and
    // frost. A type that is not known keeps all its members and is written back as it came.
    const char* records[] = {
        R"({"type":"blur","blur":2.5})",
        R"({"offset":{"dx":10.0,"dy":-2.0},"color":{"r":0.0,"g":0.0,"b":0.0,"a":0.5},"blur":4.0,"spread":1.0,"type":"shadow"})",
        R"({"offset":{"dx":0.0,"dy":0.0},"color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"blur":16.0,"type":"innerShadow"})",
        R"({"blur":4.0,"tileMode":{"tile_mode":"mirror"},"type":"frost"})",
        R"({"type":"glow","radius":3.0,"color":"gold"})",
    };
    for (const char* text : records)
        EXPECT_EQ(DrawEffect::fromJson(jsonMap(text))->toJson().dump(), JsonValue::parse(text).dump());

    auto shadow = std::dynamic_pointer_cast<ShadowEffect>(DrawEffect::fromJson(jsonMap(R"({"type":"shadow"})")));
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->offset(), QPointF(0, 0));
    EXPECT_EQ(shadow->color(), Color::black());
    EXPECT_EQ(shadow->blur(), 4.0);
    EXPECT_EQ(shadow->spread(), 0.0);
    auto inner = std::dynamic_pointer_cast<InnerShadowEffect>(DrawEffect::fromJson(jsonMap(R"({"type":"innerShadow"})")));
    EXPECT_EQ(inner->blur(), 16.0);
    // A record without a type gains one when written, placed before the members it had.
    EXPECT_EQ(DrawEffect::fromJson(jsonMap(R"({"radius":1.0})"))->toJson().dump(), R"({"type":"unknown","radius":1.0})");
    // The integer 4 is not accepted where a floating-point number is stored. Here that throws,
    // whereas the stops of a gradient quietly become 0.0.
    EXPECT_THROW(DrawEffect::fromJson(jsonMap(R"({"type":"blur","blur":4})")), JsonException)
        << "a member of the wrong kind fails the strict read";
}

} // namespace
} // namespace vandrel
