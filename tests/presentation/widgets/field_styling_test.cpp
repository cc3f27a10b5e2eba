/*
 * Renders the fields in a themed window and compares pixels and texts with what the current theme
 * and translation say. The fixture nests a language scope and a configuration scope inside the
 * window, with a column of fields innermost. Tests place the fields, show the window and then run
 * through dark, light, dark or Russian, English, Russian. The first pass checks the state at first
 * showing, the later ones a change each way. Geometry is read only after the window is shown, when
 * the layout has placed the fields.
 */
#include "draw/drawables/drawable_drivers.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/models/image_brush.h"
#include "entities/color_item.h"
#include "presentation/common/app_localization.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_segment_field.h"
#include "presentation/widgets/app_text_field.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/brush_floating_panel.h"
#include "presentation/widgets/color_driver_field.h"
#include "presentation/widgets/color_format_drop_down_field.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/image_brush_field.h"
#include "presentation/widgets/painter_driver_field.h"

#include "test_configuration.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

namespace vandrel {
namespace {

using test::distance;
using test::inkOf;
using test::ThemedWindow;

QRgb rgb(const Color& color)
{
    // QColor::rgb gives full opacity whatever the colour's alpha, so theme colours can be compared
    // with grabbed pixels.
    return color.toQColor().rgb();
}

struct StyledStroke {
    Observable<double> width{800.0};
};

// A window of the program as its fields see it: a theme, a language and the window's configuration
// above an area the fields are put into. Theme and language change as the window's scopes change
// them: the value the views read, and the palette and locale that Qt's own controls follow.
class FieldStylingTest : public testing::Test {
protected:
    // Starts dark, the first theme of the pass over the themes, so that pass can check the fields
    // before any change.
    ThemedWindow window{QSize(420, 640), AppTheme::dark()};
    std::shared_ptr<AppLocalization> localization = std::make_shared<AppLocalization>();
    InheritedValue<AppLocalization>* texts = nullptr;
    std::shared_ptr<test::TestConfiguration> configuration = std::make_shared<test::TestConfiguration>();
    QWidget* area = nullptr;
    QVBoxLayout* column = nullptr;
    DrawController controller;

    // Builds the scopes from the inside out. Each owner is moved into the next one, so area and
    // texts are taken as plain pointers before the moves; afterwards the local owners are null,
    // while the objects live on in the window.
    void SetUp() override
    {
        auto configured = std::make_unique<InheritedValue<IAppConfiguration>>(
            std::static_pointer_cast<IAppConfiguration>(configuration), std::make_unique<QWidget>());
        area = configured->child();
        auto localized = std::make_unique<InheritedValue<AppLocalization>>(localization, std::move(configured));
        texts = localized.get();
        window.setChild(std::move(localized));
        column = new QVBoxLayout(area);
        // Keeps the fields at the top at their own heights; otherwise the layout would spread them
        // over the spare height.
        column->setAlignment(Qt::AlignTop);
    }

    // The language changes before the scope is given the same object again, so that a view
    // refreshing on setValue finds the new texts. The locale set on the scope is for Qt's own
    // controls.
    void setLanguage(const Locale& locale)
    {
        localization->setLocale(locale);
        texts->setLocale(locale.toQLocale());
        texts->setValue(localization);
        test::settle();
    }

    // Put into the window the way the inspector's views do it: made first, placed afterwards.
    template <class W>
    W* place(W* made)
    {
        // The layout gives the widget its parent here. A field made without one has no theme or
        // language above it in its constructor and has to pick them up after this call.
        column->addWidget(made);
        return made;
    }

    // A painter field over a fill with the brush.
    PainterDriverField* painterField(std::shared_ptr<Brush> brush)
    {
        auto node = Drawable::make<RectangleShapeDrawable>();
        node->setFillPainter(std::make_shared<FillPainter>(std::move(brush)));
        // Keeps the shape alive for as long as the fixture, independent of the field and its
        // driver.
        nodes.push_back(node);
        return place(new PainterDriverField(std::make_shared<FillPainterDriver>(node), &controller));
    }

    std::vector<DrawablePtr> nodes;
};

// Where a field shows its text (in the field's coordinates), and the colours it shows there in a
// theme: its background and its text (none: a frame only, probed at the area's left edge).
struct Probe {
    const char* kind;
    QWidget* field;
    QRect area;
    // A function of the theme and not fixed colours, since the same probe is checked under each
    // theme in turn.
    std::function<std::pair<Color, std::optional<Color>>(const AppTheme&)> colors;
};

TEST_F(FieldStylingTest, EveryFieldKindShowsItsWindowsThemeWhenFirstShownAndAfterEveryChange)
{
    // The pair that the plain text boxes share: the field background and the colour of the field
    // text.
    const auto fieldText = [](const AppTheme& t) -> std::pair<Color, std::optional<Color>> {
        return {*t.baseFieldTheme.backgroundColor.base, t.fieldTheme.textStyle.base->color};
    };
    // Leaves out 4 pixels at the sides and 6 above and below, clear of the frame. geometry() is
    // relative to the edit's parent, while the loop adds the place of the probed field, so the
    // field has to be that parent.
    const auto editArea = [](QLineEdit* edit) { return edit->geometry().adjusted(4, 6, -4, -6); };

    // Inside a view made before it is placed, as the hot-key field's text field is.
    auto* text = new AppTextField;
    text->setText(QStringLiteral("Ctrl + Alt + X"));
    auto* holder = new QWidget;
    (new QVBoxLayout(holder))->addWidget(text);
    place(holder);

    auto stroke = std::make_shared<StyledStroke>();
    auto width = std::make_shared<Driver<double>>(
        stroke, [](StyledStroke& s) { return s.width.peek(); }, stroke->width,
        [](StyledStroke& s, double v) { s.width.setValue(v); });
    DriverFieldOptions<double, double> withPresets;
    withPresets.presets = {QStringLiteral("8"), QStringLiteral("800")};
    auto* number = place(new DriverField<double, double>(
        width, [](const double& v) { return QString::number(v); }, new AppVector(AppVectorAsset::sizeX), withPresets));

    auto* color = place(new ColorDriverField(ColorItem::fromRGB(Color::fromArgb32(0xFF336699)),
                                             ColorFormat::of(ColorFormatType::rgb255)));
    PainterDriverField* painter = painterField(std::make_shared<NoneBrush>());
    auto* format = place(new ColorFormatDropDownField(area));
    auto* segments = place(new AppSegmentField<int>(
        {{0, SegmentView{std::nullopt, QStringLiteral("Left"), std::nullopt}},
         {1, SegmentView{std::nullopt, QStringLiteral("Right"), std::nullopt}}},
        {0}, [](const std::set<int>&) {}));
    auto* image = place(new ImageBrushField(std::make_shared<ImageBrush>(std::nullopt)));
    window.showExposed();

    // field() is only known as a widget here; the cast reaches its line edit, and the check below
    // stops the test before a null pointer gets into the probes.
    auto* painterBox = dynamic_cast<DriverFieldBase*>(painter->field());
    ASSERT_NE(painterBox, nullptr);
    // The areas are worked out once and used for all three passes, so a change of theme must not
    // move or resize the fields. Segment 1 is probed because segment 0 is the chosen one and the
    // base colours apply to the others. The image field has a single pixel at its left edge, where
    // its frame runs.
    const Probe probes[] = {
        {"text field", text, editArea(text->lineEdit()), fieldText},
        {"driver field", number, editArea(number->lineEdit()), fieldText},
        {"colour field", color, editArea(color->boxes().front()),
         [](const AppTheme& t) -> std::pair<Color, std::optional<Color>> {
             return {*t.baseFieldTheme.backgroundColor.base, t.colorFieldTheme.textStyle.base->color};
         }},
        {"painter field", painterBox, editArea(painterBox->lineEdit()), fieldText},
        {"drop-down field", format, QRect(3, 6, format->width() / 2, format->height() - 12),
         [](const AppTheme& t) -> std::pair<Color, std::optional<Color>> {
             return {*t.baseFieldTheme.backgroundColor.base, t.dropDownTheme.textStyle->color};
         }},
        {"segment field", segments, segments->segmentRect(1).adjusted(3, 6, -3, -6),
         [](const AppTheme& t) -> std::pair<Color, std::optional<Color>> {
             return {*t.segmentFieldTheme.backgroundColor.base, *t.segmentFieldTheme.iconColor.base};
         }},
        {"image field", image, QRect(0, image->height() / 2, 1, 1),
         [](const AppTheme& t) -> std::pair<Color, std::optional<Color>> {
             return {*t.baseFieldTheme.borderColor.base, std::nullopt};
         }},
    };

    for (const auto& theme : {AppTheme::dark(), AppTheme::light(), AppTheme::dark()}) {
        SCOPED_TRACE(theme->isDark() ? "dark" : "light");
        // Compared by address: the first pass leaves the theme alone as long as AppTheme::dark()
        // hands out one shared object. Setting it anyway would hide a field that is only right
        // after a change.
        if (&window.value() != theme.get())
            window.setTheme(theme);
        const QImage shown = test::grabImage(&window);
        for (const Probe& probe : probes) {
            SCOPED_TRACE(probe.kind);
            // Probe areas are in field coordinates, while the picture shows the whole window.
            const QRect area = probe.area.translated(probe.field->mapTo(&window, QPoint(0, 0)));
            const auto [background, ink] = probe.colors(*theme);
            // The left edge of the area at half height, a place that must stay free of glyphs.
            const QRgb sampled = shown.pixel(area.left(), area.center().y());
            EXPECT_LE(distance(sampled, rgb(background)), 3) << "background " << std::hex << sampled;
            // Text gets a tolerance of 40 against 3 for the background, as thin smoothed glyphs
            // may not reach their full colour in any pixel.
            if (ink)
                EXPECT_LE(distance(inkOf(shown, area, rgb(background)), rgb(*ink)), 40)
                    << "text " << std::hex << inkOf(shown, area, rgb(background)) << " for " << rgb(*ink);
        }
        auto* presets = dynamic_cast<AppButtonIcon*>(number->presetsField()->findChild<AppButtonIcon*>());
        ASSERT_NE(presets, nullptr);
        // Resolved for the states the button has at this moment, so the check also holds when they
        // are not the base ones.
        EXPECT_EQ(presets->shownIconColor(), theme->fieldTheme.iconButton.iconColor.resolve(presets->states()))
            << "the presets arrow";
    }
}

TEST_F(FieldStylingTest, FieldsNameTheirValuesInTheWindowsLanguageWhenFirstShownAndAfterEveryChange)
{
    const Locale russian{"ru", std::nullopt};
    const Locale english{"en", std::nullopt};
    // Set before the fields are made, so that their first showing is already in Russian and not a
    // change from another language.
    setLanguage(russian);
    PainterDriverField* none = painterField(std::make_shared<NoneBrush>());
    PainterDriverField* picture = painterField(std::make_shared<ImageBrush>(std::nullopt));
    auto* image = place(new ImageBrushField(std::make_shared<ImageBrush>(std::nullopt)));
    window.showExposed();

    // Asks for the box on each call, so it holds even if the painter field replaces its box. An
    // unexpected kind gives an empty text, which then fails the comparison.
    const auto boxText = [](PainterDriverField* field) {
        auto* box = dynamic_cast<DriverFieldBase*>(field->field());
        return box ? box->lineEdit()->text() : QString();
    };
    const auto buttonText = [&] {
        auto* label = image->selectButton()->findChild<QLabel*>();
        return label ? label->text() : QString();
    };
    // A second localization, used only for the expected words, so they do not come from the object
    // the fields read.
    AppLocalization tables;
    // If both languages had the same word here, the checks below could not tell a field that
    // failed to follow.
    ASSERT_NE(tables.translationOf(russian).brushType.none, tables.translationOf(english).brushType.none);
    for (const Locale& locale : {russian, english, russian}) {
        SCOPED_TRACE(locale.serialize());
        // Skipped in the first pass, where Russian is already set.
        if (localization->languageCode() != locale.languageCode)
            setLanguage(locale);
        const Translation& t = tables.translationOf(locale);
        // Compared as std::string, which gtest prints as readable text when it fails.
        EXPECT_EQ(boxText(none).toStdString(), t.brushType.none.toStdString());
        EXPECT_EQ(boxText(picture).toStdString(), t.brushType.image.toStdString());
        EXPECT_EQ(buttonText().toStdString(), t.panel.brush.selectImageButton.toStdString());
    }
}

// The kind choice of the brush panel, in both languages: each segment's icon and label stay inside
// it, clear of the lines on either side (neither cut there nor running into the next segment), the
// labels whole (the Russian ones under their icons).
TEST_F(FieldStylingTest, ASegmentShowsItsIconAndLabelWithinItself)
{
    window.setTheme(AppTheme::light());
    AppLocalization tables;
    // Measures the labels in the field text style, to know how wide each one is when drawn whole.
    const QFontMetricsF metrics(AppTheme::light()->fieldTheme.textStyle.base->qfont());
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        // The words come straight from the tables; the window's own language is not changed in
        // this test.
        const BrushTranslation& t = tables.translationOf(Locale{code, std::nullopt}).panel.brush;
        // In the order of the segments below, because the loop uses one index for both.
        const QString labels[] = {t.none, t.color, t.image};
        auto* kinds = place(new AppSegmentField<int>({{0, SegmentView{AppVectorAsset::brushNone, t.none, std::nullopt}},
                                                      {1, SegmentView{AppVectorAsset::brushColor, t.color, std::nullopt}},
                                                      {2, SegmentView{AppVectorAsset::brushImage, t.image, std::nullopt}}},
                                                     {0}, [](const std::set<int>&) {}));
        // The width the panel gives its contents, so the labels have to fit into the same room as
        // there.
        kinds->setFixedWidth(BrushFloatingPanel::kWidth);
        window.showExposed();
        const QImage shown = test::grabImage(kinds);
        // Whether a column shows, from the icon's top to its bottom, what it shows above the icon
        // (and below the border's rounded corners).
        const auto plainColumn = [&](int x) {
            // Row 6 is the reference for the column, and a difference above 24 marks something
            // drawn. A border column passes too, since its line has one colour from top to bottom.
            for (int y = 8; y < shown.height() - 8; ++y)
                if (distance(shown.pixel(x, y), shown.pixel(x, 6)) > 24)
                    return false;
            return true;
        };
        EXPECT_TRUE(plainColumn(0) && plainColumn(shown.width() - 1)) << "the border";
        for (int i = 0; i < kinds->segmentCount(); ++i) {
            SCOPED_TRACE(i);
            const QRect segment = kinds->segmentRect(i);
            ASSERT_GT(segment.width(), 0);
            // QRect::right() is the last column inside, so left + 1 and right - 1 are the
            // outermost columns next to the lines.
            EXPECT_TRUE(plainColumn(segment.left() + 1)) << "just after the line before it, at " << segment.left() + 1;
            EXPECT_TRUE(plainColumn(segment.right() - 1)) << "just before the line after it, at " << segment.right() - 1;
            // Stay -1 when nothing is drawn; the extent then comes out as 1 and fails the check
            // below.
            int first = -1, last = -1;
            for (int x = segment.left() + 1; x < segment.right(); ++x)
                if (!plainColumn(x)) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            // Less what the icon's and the glyphs' own margins leave blank: far more than an
            // ellipsis in place of the label's end would take away.
            const double label = metrics.horizontalAdvance(labels[i]);
            // The icon is 24 wide. Under it, a label of 40 makes the content 40 wide, so at least
            // 34 columns must be covered; beside it the sum is 64 and at least 58 are needed.
            const double content = kinds->stacksLabels() ? std::max(24.0, label) : 24 + label;
            EXPECT_GE(last - first + 1, content - 6) << "the icon and the whole label";
        }
        // Takes the control out of the column at once, so the next language gets a fresh one in
        // the same place.
        delete kinds;
    }
}

} // namespace
} // namespace vandrel
