#include "draw/controller/offstage_capture.h"
#include "draw/drawables/group_drawable.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/models/color_brush.h"
#include "draw/models/image_brush.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_image.h"
#include "draw/modes/draw_mode_select.h"
#include "presentation/common/app_localization.h"
#include "presentation/screens/editor/inspector/drivers_column.h"
#include "presentation/screens/editor/panels/tool_options_panel.h"
#include "presentation/screens/editor/tools/crop_apply_part.h"
#include "presentation/screens/editor/tools/page_frame_drivers.h"
#include "presentation/screens/editor/tools/tool_test_support.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/drawn_text_checks.h"
#include "presentation/widgets/widget_test_support.h"

#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <numbers>
#include <string>

namespace vandrel::test {
namespace {

bool listsPageFrame(const DriverList& drivers)
{
    return std::any_of(drivers.begin(), drivers.end(),
                       [](const DriverPtr& d) { return dynamic_cast<MarginDriver*>(d.get()) != nullptr; });
}

// The panel over a window's tools, in a themed window with the English texts.
struct ToolOptionsPanelTest : ToolFixture {
    ToolOptionsPanelTest()
    {
        auto made = std::make_unique<ToolOptionsPanel>(tools, controller, localization->translation());
        panel = made.get();
        texts = new InheritedValue<AppLocalization>(localization, std::move(made), &window);
        texts->setGeometry(0, 0, 300, 500);
        window.showExposed();
        settle();
    }

    // The width the editor's default layout gives the panel (its column at the layers' and its own
    // minimum, with the pixel the weights share out).
    static constexpr int kDefaultWidth = 251;

    const DriverList& shown() const { return panel->column().drivers(); }
    // Each tool but the crop (whose options are the crop's alone) selected in turn, nothing selected
    // on the page, and `check` run with the tool's name.
    void forEveryTool(const std::function<void(const std::string&)>& check)
    {
        for (const std::shared_ptr<ToolController>& tool : tools.tools()) {
            if (tool == tools.crop())
                continue;
            select({});
            tool->onToolSelected();
            settle();
            check(typeid(*tool).name());
        }
    }
    // Every part of the column shown lies across the panel's visible width, and each value shows
    // whole in its box.
    void expectWithinPanel()
    {
        QWidget* viewport = panel->scrollArea().viewport();
        ASSERT_FALSE(shown().empty());
        int checked = 0;
        for (QWidget* part : panel->column().findChildren<QWidget*>()) {
            if (!part->isVisibleTo(viewport) || part->width() == 0)
                continue;
            const QRect placed(part->mapTo(viewport, QPoint(0, 0)), part->size());
            EXPECT_GE(placed.left(), 0) << typeid(*part).name();
            EXPECT_LE(placed.right(), viewport->width() - 1)
                << typeid(*part).name() << " ends at " << placed.right() << " of " << viewport->width();
            ++checked;
        }
        EXPECT_GT(checked, 0);
        for (DriverFieldBase* field : descendants<DriverFieldBase>(&panel->column())) {
            QLineEdit* box = field->lineEdit();
            if (!box->isVisibleTo(viewport))
                continue;
            const QMargins inside = box->textMargins();
            EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->text()),
                      box->width() - inside.left() - inside.right() - 4)
                << box->text().toStdString() << " in a box " << box->width() << " wide";
        }
    }
    // The first view of the sections shown.
    QWidget* firstView() const
    {
        for (DriverSectionPart* section : panel->column().visibleSections())
            for (const std::vector<QWidget*>& row : section->rowViews())
                if (!row.empty())
                    return row.front();
        return nullptr;
    }

    std::shared_ptr<AppLocalization> localization = std::make_shared<AppLocalization>();
    ThemedWindow window{QSize(300, 500)};
    InheritedValue<AppLocalization>* texts = nullptr;
    ToolOptionsPanel* panel = nullptr;
};

TEST_F(ToolOptionsPanelTest, FollowsTheSelectionAndThePage)
{
    EXPECT_TRUE(listsPageFrame(shown())) << "nothing selected: the page frame's drivers";
    const DriverList page = shown();
    ASSERT_NE(firstView(), nullptr);

    const auto shape = addRect({20, 20, 80, 40});
    select({shape});
    settle();
    ASSERT_NE(controller.transformRect().peek(), nullptr);
    EXPECT_EQ(shown(), controller.transformRect().peek()->drivers());
    EXPECT_FALSE(listsPageFrame(shown()));

    select({});
    settle();
    EXPECT_TRUE(listsPageFrame(shown()));
    EXPECT_EQ(shown(), page) << "the page frame's drivers are made once per frame";

    const DriverList before = shown();
    controller.clearAll();
    settle();
    EXPECT_TRUE(listsPageFrame(shown()));
    EXPECT_NE(shown(), before) << "a new page brings the drivers of its own frame";
}

TEST_F(ToolOptionsPanelTest, ACreationToolShowsItsPrototypeAndAModeWithoutToolLeavesThePanelEmpty)
{
    tools.rectangle()->onToolSelected();
    settle();
    const auto create = std::dynamic_pointer_cast<DrawModeCreate>(mode());
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(shown(), create->drawable()->drivers());
    EXPECT_TRUE(panel->column().isVisible());

    // A group is no tool's kind.
    controller.setMode(DrawModeBuilder(controller).create(Drawable::make<GroupDrawable>(), {}, {}));
    settle();
    ASSERT_FALSE(tools.activeTool().peek().has_value());
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(panel->column().isVisible());
    EXPECT_EQ(panel->cropApplyPart(), nullptr);
}

TEST_F(ToolOptionsPanelTest, TheCropShowsItsDriverWithApplyUnderItUntilApplied)
{
    const auto image = addRect({100, 50, 200, 100});
    image->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ImageBrush>(std::nullopt)));
    select({image});
    tools.crop()->onToolSelected();
    settle();
    ASSERT_NE(std::dynamic_pointer_cast<DrawModeImage>(mode()), nullptr);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_NE(dynamic_cast<ImageCropDriver*>(shown().front().get()), nullptr);
    CropApplyPart* part = panel->cropApplyPart();
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(part->isVisible());
    EXPECT_GE(part->geometry().top(), panel->column().geometry().bottom()) << "under the crop driver";

    tools.crop()->imageMode()->setCrop(CropRect::fromLTWH(0.0, 0.0, 0.5, 1.0));
    settle();
    RealMouse mouse;
    AppButton* apply = part->applyButton();
    mouse.click(apply, apply->rect().center());
    settle();
    EXPECT_NEAR(image->size().width(), 100.0, 1e-9) << "Apply cropped the image to its left half";
    EXPECT_NE(std::dynamic_pointer_cast<DrawModeSelect>(mode()), nullptr);
    EXPECT_EQ(panel->cropApplyPart(), nullptr) << "the Apply part leaves with the crop";
    EXPECT_EQ(shown(), controller.transformRect().peek()->drivers());
}

TEST(ToolOptionsPanel, LyingInARowItsHalvesSwapAndTheTitleAddsToItsWidth)
{
    EditingFixture drawing;
    ToolSet tools(std::make_shared<ToolContext>(ToolContext{drawing.controller, [] { return Color::black(); }}));
    AppLocalization localization;
    const ToolOptionsPanel panel(tools, drawing.controller, localization.translation());
    constexpr double inf = LayoutConstraints::unbounded;
    EXPECT_EQ(panel.getConstraints(Axis::vertical), (LayoutConstraints{250, 250, inf, 226, 426, inf, 1, 1}));
    EXPECT_EQ(panel.getConstraints(Axis::horizontal), (LayoutConstraints{226, 426, inf, 250, 250, inf, 1, 1}));
}

// The widths the panel is shown at: the one the editor's default layout gives it and its own
// minimum (the main triple of its vertical constraints governs its width).
TEST_F(ToolOptionsPanelTest, EveryToolsFieldsLieWithinThePanelAtTheDefaultAndTheSmallestWidth)
{
    const int smallest = static_cast<int>(panel->getConstraints(Axis::vertical).minMainAxisSize);
    const auto image = addRect({100, 50, 200, 100});
    image->setFillPainter(std::make_shared<FillPainter>(std::make_shared<ImageBrush>(std::nullopt)));
    for (const int width : {kDefaultWidth, smallest}) {
        texts->setGeometry(0, 0, width, 500);
        window.resize(width, 500);
        forEveryTool([&](const std::string& tool) {
            SCOPED_TRACE(std::to_string(width) + " wide, " + tool);
            expectWithinPanel();
        });
        // A shape with an image fill, whose fill field names the brush.
        tools.select()->onToolSelected();
        select({image});
        settle();
        SCOPED_TRACE(std::to_string(width) + " wide, an image fill");
        expectWithinPanel();
    }
}

// At the width the editor's default layout gives the panel, in either language, every tool's rows
// (and the page's, with nothing selected) show their labels whole: none cut short with an ellipsis,
// none running out of the control that draws it. The choice lists are shown with each of their
// values in turn.
TEST_F(ToolOptionsPanelTest, EveryToolsLabelsShowWholeInEitherLanguageAtTheDefaultWidth)
{
    texts->hide();
    // Every value of the choice lists among the drivers shown.
    const auto everyChoice = [&](const DriverList& drivers, QWidget* column) {
        for (const DriverPtr& driver : drivers) {
            if (auto ends = std::dynamic_pointer_cast<LineEndTypeDriver>(driver)) {
                for (LineEndType type : {LineEndType::none, LineEndType::edge, LineEndType::normal,
                                         LineEndType::triangle, LineEndType::diamond, LineEndType::circle,
                                         LineEndType::square}) {
                    ends->setValue(type);
                    settle();
                    SCOPED_TRACE(static_cast<int>(type));
                    expectTextsWhole(column);
                }
            } else if (auto stroke = std::dynamic_pointer_cast<StrokePainterDriver>(driver);
                       stroke && stroke->offersStrokePosition()) {
                for (StrokePosition position : {StrokePosition::inside, StrokePosition::center, StrokePosition::outside}) {
                    stroke->setValue(std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::black()),
                                                                     StrokeSettings{.strokePosition = position}));
                    settle();
                    SCOPED_TRACE(static_cast<int>(position));
                    expectTextsWhole(column);
                }
            }
        }
    };
    for (const char* language : {"en", "ru"}) {
        localization->setLocale(Locale{language, std::nullopt});
        auto made = std::make_unique<ToolOptionsPanel>(tools, controller, localization->translation());
        ToolOptionsPanel* own = made.get();
        auto* holder = new InheritedValue<AppLocalization>(localization, std::move(made), &window);
        holder->setGeometry(0, 0, kDefaultWidth, 500);
        holder->show();
        forEveryTool([&](const std::string& tool) {
            SCOPED_TRACE(std::string(language) + ", " + tool);
            expectTextsWhole(&own->column());
            everyChoice(own->column().drivers(), &own->column());
        });
        delete holder;
    }
}

// The page at the largest size an export takes, and a shape on it with five-digit numbers (turned
// by an angle with decimals): every number shows whole in its box and every text of the rows whole,
// at the panel's default and smallest width, with the panel's scrollbar beside the column (a low
// window) or without.
TEST_F(ToolOptionsPanelTest, FiveDigitNumbersShowWholeAtTheDefaultAndTheSmallestWidth)
{
    constexpr double kLargest = OffStageCapture::kMaxSide;
    controller.drawableController().root()->setSize(QSizeF(kLargest, kLargest));
    const auto shape = addRect({kLargest - 0.25, kLargest - 0.25, kLargest - 0.25, kLargest - 0.25});
    shape->setBorderRadius(kLargest / 2.0 + 0.13);
    shape->setRotation(-179.99 * std::numbers::pi / 180.0);
    const int smallest = static_cast<int>(panel->getConstraints(Axis::vertical).minMainAxisSize);
    for (const int width : {kDefaultWidth, smallest}) {
        for (const int height : {900, 200}) {
            texts->setGeometry(0, 0, width, height);
            window.resize(width, height);
            for (const DrawableList& selected : {DrawableList{}, DrawableList{shape}}) {
                select(selected);
                settle();
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) +
                             (selected.empty() ? ", the page" : ", a shape"));
                expectWithinPanel();
                expectTextsWhole(&panel->column());
            }
        }
    }
}

// The rotation shares its row with the two flips. A value that fits a third of the row keeps the
// three in equal thirds; a longer one widens the rotation's box as far as the value needs, the flips
// staying beside it on the same line, level with the box.
TEST_F(ToolOptionsPanelTest, ALongRotationKeepsTheFlipsBesideIt)
{
    texts->setGeometry(0, 0, kDefaultWidth, 500);
    window.resize(kDefaultWidth, 500);
    const auto shape = addRect({100, 50, 200, 100});
    select({shape});
    settle();
    std::vector<QWidget*> row;
    for (DriverSectionPart* section : panel->column().visibleSections())
        for (const std::vector<QWidget*>& views : section->rowViews())
            if (views.size() == 3)
                row = views;
    ASSERT_EQ(row.size(), 3u) << "rotation, flip horizontal, flip vertical";
    const std::vector<DriverFieldBase*> boxes = descendants<DriverFieldBase>(row[0]);
    ASSERT_EQ(boxes.size(), 1u);
    QLineEdit* box = boxes.front()->lineEdit();
    QWidget* viewport = panel->scrollArea().viewport();
    const auto centreY = [&](QWidget* widget) { return widget->mapTo(viewport, widget->rect().center()).y(); };

    struct Case {
        double degrees;
        const char* shown;
        bool fitsAThird;
    };
    for (const Case& c : {Case{12.5, "12.5", true}, Case{123.45, "123.45", false}, Case{-179.99, "-179.99", false}}) {
        SCOPED_TRACE(c.shown);
        shape->setRotation(c.degrees * std::numbers::pi / 180.0);
        settle();
        ASSERT_EQ(box->text().toStdString(), c.shown);
        expectWithinPanel();
        for (QWidget* flip : {row[1], row[2]}) {
            EXPECT_EQ(flip->y(), row[0]->y()) << "on the rotation's line";
            EXPECT_GT(flip->x(), row[0]->geometry().right());
            const std::vector<AppButton*> buttons = descendants<AppButton>(flip);
            ASSERT_EQ(buttons.size(), 1u);
            EXPECT_NEAR(centreY(buttons.front()), centreY(box), 1) << "level with the box";
        }
        EXPECT_EQ(row[2]->x() - row[1]->geometry().right(), row[1]->x() - row[0]->geometry().right())
            << "8 apart";
        if (c.fitsAThird) {
            EXPECT_NEAR(row[0]->width(), row[1]->width(), 1);
            EXPECT_NEAR(row[1]->width(), row[2]->width(), 1);
        } else {
            EXPECT_GT(row[0]->width(), row[1]->width());
            EXPECT_GE(row[0]->width(), boxes.front()->neededWidth());
        }
    }
}

TEST_F(ToolOptionsPanelTest, ScrollsUpAndDownOnly)
{
    window.resize(300, 160);
    texts->setGeometry(0, 0, 300, 160);
    settle();
    QScrollArea& scroll = panel->scrollArea();
    EXPECT_GT(scroll.verticalScrollBar()->maximum(), 0) << "the page frame's fields are taller than the panel";
    EXPECT_EQ(scroll.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll.widget()->width(), scroll.viewport()->width()) << "the column takes the panel's width";
}

} // namespace
} // namespace vandrel::test
