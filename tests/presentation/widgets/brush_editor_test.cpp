/*
 * Puts the brush field, its floating panel and the image brush editor into a themed window and
 * checks what they paint, what they write and how many undo entries they leave. The fixture builds
 * one widget tree; a test then calls fieldFor() to give the shared node a fill and, where needed,
 * openPanel() to reach the panel through the scaffold. Edits travel from simulated input or a
 * direct choose() call to the brush object or to the node's fill painter, and steps() reads the
 * controller's undo list. test::settle() stands between a change and the checks on widgets that
 * follow it.
 */
#include "draw/controller/draw_controller.h"
#include "draw/drawables/drawable_drivers.h"
#include "draw/drawables/rectangle_shape_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/gradient_brushes.h"
#include "draw/models/image_brush.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_segment_field.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/brush_floating_panel.h"
#include "presentation/widgets/brush_preview.h"
#include "presentation/widgets/color_driver_field.h"
#include "presentation/widgets/color_editor.h"
#include "presentation/widgets/color_sliders.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/image_brush_editor.h"
#include "presentation/widgets/image_brush_field.h"
#include "presentation/widgets/image_fit_mode_field.h"
#include "presentation/widgets/painter_driver_field.h"
#include "presentation/widgets/window_scaffold.h"

#include "test_configuration.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace vandrel {
namespace {

using test::RealMouse;
using test::sendMouse;
using test::ThemedWindow;

class BrushEditorTest : public testing::Test {
protected:
    ThemedWindow window{QSize(700, 600)};
    std::shared_ptr<test::TestConfiguration> configuration = std::make_shared<test::TestConfiguration>();
    // The raw pointers are borrowed: the tree that the window takes over in SetUp() owns both
    // widgets.
    WindowScaffold* scaffold = nullptr;
    QWidget* body = nullptr;
    DrawController controller;
    std::shared_ptr<RectangleShapeDrawable> node = Drawable::make<RectangleShapeDrawable>();
    RealMouse mouse;

    std::shared_ptr<AppLocalization> localization = std::make_shared<AppLocalization>();
    // Kept so that setLanguage() can still reach the inherited value after the window owns it.
    InheritedValue<AppLocalization>* texts = nullptr;

    // Builds the tree from the inside out: the body in a scaffold, the scaffold in the
    // configuration, and that in the texts. Each raw pointer has to be taken before its unique_ptr
    // is moved into the next layer, because the moved pointer is null afterwards.
    void SetUp() override
    {
        body = new QWidget;
        auto provider = std::make_unique<InheritedValue<IAppConfiguration>>(
            std::static_pointer_cast<IAppConfiguration>(configuration),
            std::make_unique<WindowScaffold>(nullptr, body));
        // The static cast holds because this provider was constructed with a WindowScaffold as its
        // child just above.
        scaffold = static_cast<WindowScaffold*>(provider->child());
        auto localized = std::make_unique<InheritedValue<AppLocalization>>(localization, std::move(provider));
        texts = localized.get();
        window.setChild(std::move(localized));
        window.showExposed();
    }

    // The locale changes inside the shared object, so the value set on the inherited widget is the
    // same pointer as before, now with other texts behind it.
    void setLanguage(const Locale& locale)
    {
        localization->setLocale(locale);
        texts->setValue(localization);
        test::settle();
    }

    // Sets the fill straight on the node, not through the controller, so a test starts with no
    // undo entry. The caller can keep its own shared_ptr to the brush and later compare identity.
    // The returned field is a child of body, which deletes it.
    PainterDriverField* fieldFor(std::shared_ptr<Brush> brush)
    {
        node->setFillPainter(std::make_shared<FillPainter>(std::move(brush)));
        // The node's fill as the inspector reaches it.
        auto* field = new PainterDriverField(std::make_shared<FillPainterDriver>(node), &controller, body);
        // The body has no layout, so a child without a geometry of its own would not be placed.
        field->setGeometry(20, 20, 300, 32);
        field->show();
        test::settle();
        return field;
    }

    // Reads the fill from the node each time, because choosing another kind in the panel puts a
    // different brush object into the painter and a pointer kept from earlier would miss that.
    std::shared_ptr<Brush> brush() { return node->fillPainter()->brush(); }
    std::size_t steps() { return controller.drawableController().undoList().peek().size(); }

    // Returns the last panel in the scaffold's list, or null when there is none or it is of
    // another type; callers assert on the result before they use it.
    BrushFloatingPanel* openPanel(PainterDriverField* field)
    {
        field->openBrushPanel();
        test::settle();
        std::vector<FloatingPanel*> panels = scaffold->floatingPanels();
        return panels.empty() ? nullptr : dynamic_cast<BrushFloatingPanel*>(panels.back());
    }

    // The format lives in the shared configuration and not in the field, so setting it here
    // reaches the field from outside, as a change made elsewhere in the window would.
    Observable<ColorFormatType>& format() { return configuration->repositoryProvider().tools()->colorFormatTypeObs; }
};

TEST_F(BrushEditorTest, ANoneBrushShowsItsNameAndAWhitePreviewWithARedDiagonal)
{
    PainterDriverField* field = fieldFor(std::make_shared<NoneBrush>());
    auto* box = dynamic_cast<DriverFieldBase*>(field->field());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("None"));
    EXPECT_FALSE(box->lineEdit()->isEnabled()) << "the name is not edited";
    const QImage preview = test::grabImage(field->preview());
    const QPoint centre(preview.width() / 2, preview.height() / 2);
    EXPECT_EQ(qRed(preview.pixel(centre)), 255);
    // Red and white both have a red channel of 255, so only a low green value tells the line from
    // the background. The bound of 160 leaves room for a line that is blended with the white.
    EXPECT_LT(qGreen(preview.pixel(centre)), 160) << "the red diagonal";
    // Six pixels right and six up is off the line only if the diagonal runs from top left to
    // bottom right; a diagonal running the other way would pass through this point.
    EXPECT_TRUE(test::near(preview.pixel(centre.x() + 6, centre.y() - 6), qRgb(255, 255, 255), 10));

    // The press is aimed at the line edit, which was just shown to be disabled, so it must open
    // the panel although the edit itself takes no input.
    mouse.click(box->lineEdit(), QPoint(20, 10));
    ASSERT_EQ(scaffold->floatingPanels().size(), 1u) << "a press anywhere on the field opens the panel";
}

TEST_F(BrushEditorTest, AColourBrushShowsItsChannelsInTheWindowFormat)
{
    auto red = std::make_shared<ColorBrush>(Color::fromArgb32(0xFFFF0000));
    PainterDriverField* field = fieldFor(red);
    auto* colorField = dynamic_cast<ColorDriverField*>(field->field());
    ASSERT_NE(colorField, nullptr);
    // The preview is not a separate widget beside the colour field but the prefix inside it.
    EXPECT_EQ(colorField->prefix(), field->preview());
    EXPECT_EQ(colorField->boxes().front()->text(), QStringLiteral("255"));
    // The text lists red, green, blue and then alpha, so opaque red 0xFFFF0000 reads 255, 0, 0,
    // 255.
    EXPECT_EQ(PainterDriverField::describe(field, *red, ColorFormatType::rgb255), QStringLiteral("255, 0, 0, 255"));

    format().setValue(ColorFormatType::hex);
    test::settle();
    // The inner field is fetched again after the format change, so nothing below relies on the
    // earlier widget having survived it.
    colorField = dynamic_cast<ColorDriverField*>(field->field());
    ASSERT_NE(colorField, nullptr);
    EXPECT_EQ(colorField->formatType(), ColorFormatType::hex);
    EXPECT_EQ(colorField->boxes().front()->text(), QStringLiteral("FF")) << "hex starts with alpha";
    EXPECT_EQ(red->color(), Color::fromArgb32(0xFFFF0000)) << "the brush is untouched";
    EXPECT_EQ(steps(), 0u);
}

TEST_F(BrushEditorTest, ChannelEditsAreUndoableAndAScrubIsOneStep)
{
    auto brush = std::make_shared<ColorBrush>(Color::fromArgb32(0xFF102030));
    PainterDriverField* field = fieldFor(brush);
    auto* colorField = dynamic_cast<ColorDriverField*>(field->field());
    ASSERT_NE(colorField, nullptr);
    ColorChannelBox* green = colorField->boxes()[1];

    // The press at x = 10 is followed by ten moves of one pixel, up to x = 20. Each pixel adds one
    // to the channel, so green goes from 0x20 (32) to 42. A move has no button that caused it,
    // hence Qt::NoButton, while Qt::LeftButton says that the button is still held.
    sendMouse(green, QEvent::MouseButtonPress, QPointF(10, 10));
    for (int x = 11; x <= 20; ++x) {
        sendMouse(green, QEvent::MouseMove, QPointF(x, 10), Qt::NoButton, Qt::LeftButton);
        test::settle();
    }
    sendMouse(green, QEvent::MouseButtonRelease, QPointF(20, 10));
    test::settle();
    EXPECT_EQ(brush->color().greenInt(), 0x20 + 10);
    // Pointer identity matters here: if the field were rebuilt on a brush change, the box being
    // dragged would vanish in the middle of the scrub.
    EXPECT_EQ(field->field(), colorField) << "the boxes stay while the brush changes";
    EXPECT_EQ(steps(), 1u) << "the scrub is one step";

    ColorChannelBox* red = colorField->boxes()[0];
    // Setting the text alone is not the edit under test; the Return key commits it and adds the
    // second undo entry.
    red->setText(QStringLiteral("200"));
    QTest::keyClick(red, Qt::Key_Return);
    test::settle();
    EXPECT_EQ(brush->color().redInt(), 200);
    EXPECT_EQ(steps(), 2u);

    // The first undo takes back the typed value, so red returns from 200 to 0x10, shown as 16. The
    // second takes back all ten pixels of the scrub at once, which restores the starting colour.
    controller.undo();
    test::settle();
    EXPECT_EQ(brush->color().redInt(), 0x10);
    EXPECT_EQ(colorField->boxes()[0]->text(), QStringLiteral("16")) << "the boxes follow an undo";
    controller.undo();
    test::settle();
    EXPECT_EQ(brush->color(), Color::fromArgb32(0xFF102030));
}

// Follows one panel through three edits: a hue pull that changes the brush in place, a switch to
// an image brush and a switch back. It separates the brush object the node started with from the
// panel's initBrush(), which keeps the colour from the moment of opening.
TEST_F(BrushEditorTest, SwitchingBackGivesTheBrushAsItWasWhenThePanelOpened)
{
    auto original = std::make_shared<ColorBrush>(Color::fromArgb32(0xFF336699));
    PainterDriverField* field = fieldFor(original);
    BrushFloatingPanel* panel = openPanel(field);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->kindField()->selected(), std::set<BrushKindChoice>{BrushKindChoice::color});
    ASSERT_NE(panel->colorEditor(), nullptr);

    // A pulled hue slider changes the brush, as one step.
    ColorHueSlider* hue = panel->colorEditor()->hueSlider();
    sendMouse(hue, QEvent::MouseButtonPress, QPointF(20, 9));
    test::settle();
    sendMouse(hue, QEvent::MouseMove, QPointF(60, 9), Qt::NoButton, Qt::LeftButton);
    test::settle();
    sendMouse(hue, QEvent::MouseMove, QPointF(120, 9), Qt::NoButton, Qt::LeftButton);
    test::settle();
    sendMouse(hue, QEvent::MouseButtonRelease, QPointF(120, 9));
    test::settle();
    EXPECT_NE(original->color(), Color::fromArgb32(0xFF336699));
    // The slider edits the existing brush, so the node must still hold the same object although
    // its colour has changed.
    EXPECT_EQ(brush(), original);
    EXPECT_EQ(steps(), 1u);

    panel->choose(BrushKindChoice::image);
    test::settle();
    auto image = std::dynamic_pointer_cast<ImageBrush>(brush());
    ASSERT_NE(image, nullptr) << "the painter takes the new brush";
    EXPECT_FALSE(image->imagePath()) << "a new image brush has no image";
    EXPECT_FALSE(image->getPaint(QRectF(0, 0, 10, 10))) << "so its preview stays empty";
    ASSERT_NE(panel->imageEditor(), nullptr);
    ASSERT_EQ(panel->imageEditor()->driverViews().size(), 1u);
    EXPECT_NE(dynamic_cast<ImageFitModeDriverView*>(panel->imageEditor()->driverViews()[0]), nullptr)
        << "the fit mode below the image";

    panel->choose(BrushKindChoice::color);
    test::settle();
    auto back = std::dynamic_pointer_cast<ColorBrush>(brush());
    ASSERT_NE(back, nullptr);
    // The brush that comes back is initBrush() and not the original object: the original carries
    // the pulled hue by now, while this one still has 0xFF336699.
    EXPECT_EQ(back, panel->initBrush());
    EXPECT_EQ(back->color(), Color::fromArgb32(0xFF336699)) << "as it was when the panel opened";
    // One entry for the hue pull and one for each of the two choices.
    EXPECT_EQ(steps(), 3u);

    // Two undos take back the two choices but not the hue pull, so the node holds the original
    // object again, still with its changed colour.
    controller.undo();
    controller.undo();
    test::settle();
    EXPECT_EQ(brush(), original) << "each choice is one step";
}

TEST_F(BrushEditorTest, AGradientOffersNoSelectedKindAndColourGivesBlack)
{
    PainterDriverField* field =
        fieldFor(std::make_shared<RadialGradientBrush>(ColorList{Color::fromArgb32(0xFFFF0000), Color::white()}));
    auto* box = dynamic_cast<DriverFieldBase*>(field->field());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("Radial gradient"));
    BrushFloatingPanel* panel = openPanel(field);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->kindField()->segmentCount(), 3);
    // The three segments are none, colour and image. The selection holds the gradient kind all the
    // same, so no segment appears selected while the field still reports the true kind.
    EXPECT_EQ(panel->kindField()->selected(), std::set<BrushKindChoice>{BrushKindChoice::gradient})
        << "a kind no segment offers";
    bool label = false;
    for (QLabel* l : panel->findChildren<QLabel*>())
        label = label || l->text() == QStringLiteral("BrushFloatingPanel");
    EXPECT_TRUE(label);

    // The panel was opened on a gradient, so there is no earlier colour to return to and the new
    // colour brush starts out black.
    panel->choose(BrushKindChoice::color);
    test::settle();
    auto color = std::dynamic_pointer_cast<ColorBrush>(brush());
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->color(), Color::black());
    // The inner field was a box with a name for the gradient; after the choice it has to be a
    // colour field with channel boxes.
    EXPECT_NE(dynamic_cast<ColorDriverField*>(field->field()), nullptr) << "the field follows the painter";
}

TEST_F(BrushEditorTest, TheImageEditorWritesThroughTheHistory)
{
    auto image = std::make_shared<ImageBrush>(std::nullopt);
    auto* editor = new ImageBrushEditor(image, &controller, body);
    editor->show();
    test::settle();
    ASSERT_EQ(editor->driverViews().size(), 1u);
    auto* view = dynamic_cast<ImageFitModeDriverView*>(editor->driverViews()[0]);
    ASSERT_NE(view, nullptr);
    ImageFitModeField* fit = view->field();
    const ImageFitMode initial = image->imageFitMode();
    // The test picks tile below, so it needs another mode to start from; otherwise the pick would
    // change nothing and the check for an undo entry would mean nothing.
    ASSERT_NE(initial, ImageFitMode::tile);
    EXPECT_EQ(fit->value(), initial);
    fit->openMenu();
    ASSERT_NE(fit->menu(), nullptr);
    // Rows count from zero, so row 2 is the third entry, which the check below expects to be tile.
    mouse.click(fit->menu(), fit->menu()->rowRect(2).center());
    test::settle();
    EXPECT_EQ(image->imageFitMode(), ImageFitMode::tile);
    EXPECT_EQ(steps(), 1u);

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString file = test::tempFolder() + QStringLiteral("/brush.png");
    ASSERT_TRUE(picture.save(file));
    // The test dialog hands back this path when the button asks for a file, so the picture has to
    // be on disk before the click.
    configuration->dialogs().answer = file;
    mouse.click(editor->field()->selectButton(), QPoint(10, 10));
    // The path does not have to be set when the click returns, so the test waits for it instead of
    // reading it at once.
    ASSERT_TRUE(test::waitFor([&] { return image->imagePath().has_value(); }));
    EXPECT_EQ(steps(), 2u);
    // The undos run in reverse order: first the image goes, then the fit mode. The brush is read
    // directly after each undo, but the drop-down only after test::settle(), since it follows the
    // brush.
    controller.undo();
    EXPECT_FALSE(image->imagePath());
    controller.undo();
    EXPECT_EQ(image->imageFitMode(), initial);
    test::settle();
    EXPECT_EQ(fit->value(), initial) << "the drop-down follows the driver";
}

// At the panel's width each kind's segment shows its whole label and its icon side by side, or the
// label under the icon where the row is too narrow for that; in either language.
TEST_F(BrushEditorTest, TheKindSegmentsShowTheirWholeLabelsInEitherLanguage)
{
    PainterDriverField* field = fieldFor(std::make_shared<ColorBrush>(Color::black()));
    // Measures the labels independently of the widget, with the theme's field font, or with a
    // default TextStyle if the theme sets no base style.
    const QFontMetricsF metrics(AppTheme::light()->fieldTheme.textStyle.base.value_or(TextStyle()).qfont());
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        setLanguage(Locale{language, std::nullopt});
        // The panel is opened anew for each language, after the locale has changed, so its
        // segments are laid out with the texts being measured.
        BrushFloatingPanel* panel = openPanel(field);
        ASSERT_NE(panel, nullptr);
        SegmentFieldBase* kinds = panel->kindField();
        EXPECT_LE(kinds->width(), BrushFloatingPanel::kWidth);
        const BrushTranslation& names = localization->translation().panel.brush;
        // The order must match the segments, since label i is compared with segment i.
        const QStringList labels{names.none, names.color, names.image};
        ASSERT_EQ(kinds->segmentCount(), labels.size());
        const QImage shown = test::grabImage(kinds);
        for (int i = 0; i < kinds->segmentCount(); ++i) {
            SCOPED_TRACE(labels[i].toStdString());
            const SegmentFieldBase::Placement placed = kinds->placement(i);
            EXPECT_EQ(placed.label, labels[i]) << "not cut short";
            // Half a pixel of slack absorbs rounding between the laid out width and the measured
            // one.
            EXPECT_GE(placed.labelRect.width() + 0.5, metrics.horizontalAdvance(labels[i]));
            // One pixel is taken off the left and right of the segment, so a label or icon that
            // touches the border counts as outside.
            const QRectF segment = QRectF(kinds->segmentRect(i)).adjusted(1, 0, -1, 0);
            EXPECT_TRUE(segment.contains(placed.labelRect)) << "inside its segment";
            EXPECT_TRUE(segment.contains(placed.iconRect));
            EXPECT_EQ(placed.iconRect.size(), QSizeF(24, 24));
            EXPECT_FALSE(placed.iconRect.intersects(placed.labelRect));
            // The label rectangle has fractional edges; it is widened to whole pixels and then
            // clipped to the image so that the pixel reads stay within it.
            const QRect label = placed.labelRect.toAlignedRect() & shown.rect();
            // The corner of the label rectangle serves as the background colour. Ink equal to it
            // would mean that no text was painted there, even if the placement looked right.
            const QRgb background = shown.pixel(label.left(), label.top());
            EXPECT_NE(test::inkOf(shown, label, background), background) << "the label is written there";
        }
    }
}

// The fit mode's choices stand under their title, not alone.
TEST_F(BrushEditorTest, TheFitModeIsTitledAboveItsChoices)
{
    auto* editor = new ImageBrushEditor(std::make_shared<ImageBrush>(std::nullopt), &controller, body);
    editor->setFixedWidth(240);
    editor->show();
    test::settle();
    ASSERT_EQ(editor->driverViews().size(), 1u);
    auto* view = dynamic_cast<ImageFitModeDriverView*>(editor->driverViews()[0]);
    ASSERT_NE(view, nullptr);
    ImageFitModeField* field = view->field();
    QLabel* title = nullptr;
    // The title is found by its English text, so this test depends on the texts being English.
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Fit mode"))
            title = label;
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    // Both rectangles are mapped into the editor's coordinates, because positions relative to
    // different parents cannot be compared.
    const QRect titleAt(title->mapTo(editor, QPoint(0, 0)), title->size());
    const QRect fieldAt(field->mapTo(editor, QPoint(0, 0)), field->size());
    EXPECT_LE(titleAt.bottom(), fieldAt.top()) << "above the drop-down";
    // A title squeezed to no height would still pass the order check above.
    EXPECT_GT(titleAt.height(), 0);
    EXPECT_EQ(fieldAt.width(), editor->width()) << "the drop-down keeps the editor's width";
}

// Paints the whole window with the panel open, keeps the picture as a sample and checks a few of
// its pixels. The number field beside the brush field is there for the picture; its driver reads
// and writes an Observable that starts at 4.
TEST_F(BrushEditorTest, PanelSample)
{
    PainterDriverField* field = fieldFor(std::make_shared<ColorBrush>(Color::fromArgb32(0xFF3E63DD)));
    DriverFieldOptions<double, double> o;
    o.parser = [](const QString& text) { return std::optional(text.toDouble()); };
    o.setter = [](const double&, const double& v) { return std::optional(v); };
    o.presets = {QStringLiteral("1"), QStringLiteral("2")};
    auto value = std::make_shared<Observable<double>>(4.0);
    auto width = std::make_shared<Driver<double>>(
        value, [](Observable<double>& v) { return v.peek(); }, *value,
        [](Observable<double>& v, double r) { v.setValue(r); });
    auto* radius = new DriverField<double, double>(width, [](const double& v) { return QString::number(v); },
                                                   new AppVector(AppVectorAsset::add), o, body);
    radius->setGeometry(340, 20, 160, 32);
    radius->show();
    BrushFloatingPanel* panel = openPanel(field);
    ASSERT_NE(panel, nullptr);
    test::settle();
    const QImage image = test::grabImage(&window);
    test::keepSample(image, QStringLiteral("brush_panel"));
    // Positions are mapped to the window because the whole window was grabbed. They are then used
    // as pixel indexes, which holds as long as one window unit is one image pixel.
    const QPoint preview = field->preview()->mapTo(&window, field->preview()->rect().center());
    EXPECT_TRUE(test::near(image.pixel(preview), qRgb(0x3E, 0x63, 0xDD), 4)) << "the preview shows the brush";
    EXPECT_GE(panel->mapTo(&window, QPoint(0, 0)).y(), field->mapTo(&window, QPoint(0, field->height())).y())
        << "the panel opens below the field";
    const QRect color = panel->kindField()->segmentRect(1);
    // The sample is taken four pixels below the segment's top edge, to read its fill and not its
    // content. The selected fill is compared with the same colour as the brush, 0xFF3E63DD.
    const QPoint selected = panel->kindField()->mapTo(&window, QPoint(color.center().x(), color.top() + 4));
    EXPECT_TRUE(test::near(image.pixel(selected), qRgb(0x3E, 0x63, 0xDD), 12)) << "the colour segment is selected";
    const QRect none = panel->kindField()->segmentRect(0);
    // In a negated check the wider tolerance of 40 is the stricter one: the unselected segment has
    // to be clearly different, not just slightly off.
    EXPECT_FALSE(test::near(image.pixel(panel->kindField()->mapTo(&window, QPoint(none.center().x(), none.top() + 4))),
                            qRgb(0x3E, 0x63, 0xDD), 40));
}

} // namespace
} // namespace vandrel
