/*
 * Exercises DriverField on a Driver that reads and writes the width of a Stroke: scrubbing on the
 * icon area, typing, presets and undo. The screen pointer is the configuration's own object, which
 * counts the moves the field asks for. A warp therefore sends no event by itself, and the tests
 * deliver it with moveEvent. A test calls make first, then press before drag, as press sets the
 * local position that later moves add to. The controller's undo list shows how many steps an edit
 * left.
 */
#include "data/app_repository.h"
#include "draw/controller/draw_controller.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/window_scaffold.h"

#include "test_configuration.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>

namespace vandrel {
namespace {

using test::RealMouse;
using test::ThemedWindow;

// A property a driver edits: a width.
struct Stroke {
    Observable<double> width{10.0};
};

QString widthText(const double& value)
{
    return QString::number(value);
}

std::optional<double> parseWidth(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

class DriverFieldTest : public testing::Test {
protected:
    ThemedWindow window{QSize(300, 200)};
    std::shared_ptr<test::TestConfiguration> configuration = std::make_shared<test::TestConfiguration>();
    QWidget* area = nullptr;
    DrawController controller;
    std::shared_ptr<Stroke> stroke = std::make_shared<Stroke>();
    // Built from stroke, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    std::shared_ptr<Driver<double>> driver = std::make_shared<Driver<double>>(
        stroke, [](Stroke& s) { return s.width.peek(); }, stroke->width,
        [](Stroke& s, double value) { s.width.setValue(value); });
    DriverField<double, double>* field = nullptr;
    // Where the pointer is over the icon area, in its coordinates.
    QPointF local;

    void SetUp() override
    {
        area = test::provideConfiguration(window, configuration);
        window.showExposed();
    }

    // Options for a field that can be edited in each way. The setter refuses widths below 0 by
    // returning nothing, and a drag adds one unit per pixel. With a null controller, edits are
    // written without undo steps.
    static DriverFieldOptions<double, double> editable(DrawController* controller)
    {
        DriverFieldOptions<double, double> o;
        o.drawController = controller;
        o.parser = parseWidth;
        o.setter = [](const double&, const double& width) {
            return width >= 0 ? std::optional<double>(width) : std::nullopt;
        };
        o.dragChangeStep = [](const double& width, double dx) { return width + dx; };
        return o;
    }

    // Sets field, which is null until then, so it comes before the pointer and typing helpers. The
    // options are taken by value, so a test can change its copy before the call.
    void make(DriverFieldOptions<double, double> options)
    {
        field = new DriverField<double, double>(driver, widthText, new QWidget, std::move(options), area);
        field->setGeometry(10, 10, 200, 32);
        field->show();
        test::settle();
    }

    bool cursorShown() { return configuration->repositoryProvider().app()->cursorShowObs.peek(); }

    // Starts again from (12, 12) on each press. The screen position is left as it is and becomes
    // the point the drag is measured from.
    void press()
    {
        local = QPointF(12, 12);
        test::sendMouse(field->iconArea(), QEvent::MouseButtonPress, local);
    }
    // The user moves the pointer by (dx, dy): the screen pointer moves, then the window hears of it.
    void drag(int dx, int dy)
    {
        configuration->pointer().position += QPoint(dx, dy);
        moveEvent(dx, dy);
    }
    // The window hears of a pointer move (the user's, or the field's own warp).
    void moveEvent(double dx, double dy)
    {
        // Only the local position changes here. The screen position is already right: drag has
        // moved it, or the field's warp has.
        local += QPointF(dx, dy);
        test::sendMouse(field->iconArea(), QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton);
    }
    void release() { test::sendMouse(field->iconArea(), QEvent::MouseButtonRelease, local); }
    void typeAndEnter(const QString& text)
    {
        field->lineEdit()->setText(text);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        test::settle();
    }
};

TEST_F(DriverFieldTest, TheBoxFollowsTheDriver)
{
    make(editable(&controller));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("10"));
    stroke->width.setValue(12.5);
    test::settle();
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(field->iconArea()->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(DriverFieldTest, ScrubWarpsOnlyFartherThanSixPixels)
{
    make(editable(&controller));
    // A copy, since the pointer's position changes with every drag below.
    const QPoint anchor = configuration->pointer().position;

    press();
    // One unit per pixel: 10 + 3 is 13, and 3 back is 10 again.
    drag(3, 0);
    EXPECT_EQ(stroke->width.peek(), 13.0);
    EXPECT_FALSE(cursorShown()) << "the cursor hides while scrubbing";
    drag(-3, 0);
    EXPECT_EQ(stroke->width.peek(), 10.0);
    EXPECT_EQ(configuration->pointer().moves, 0) << "3 pixels away never warps";

    // Seven pixels from the anchor is past the limit of six. The value becomes 17 and the pointer
    // is put back, a warp of (-7, 0).
    drag(7, 0);
    EXPECT_EQ(stroke->width.peek(), 17.0);
    EXPECT_EQ(configuration->pointer().moves, 1);
    EXPECT_EQ(configuration->pointer().position, anchor) << "put back where the drag began";
    EXPECT_EQ(field->lastWarp(), QPointF(-7, 0));
    // The event carries -7 and lastWarp is -7, so 0 is left and the width stays 17. Taken as the
    // user's move it would fall back to 10. The warp is then used up, and the next 2 pixels give
    // 19.
    moveEvent(-7, 0); // the warp arrives as a move of its own
    EXPECT_EQ(stroke->width.peek(), 17.0) << "the warp's movement is taken out";
    EXPECT_EQ(field->lastWarp(), QPointF(0, 0));
    drag(2, 0);
    EXPECT_EQ(stroke->width.peek(), 19.0) << "the value keeps following the user";

    drag(0, 7);
    EXPECT_EQ(stroke->width.peek(), 19.0) << "vertical movement changes nothing";
    EXPECT_EQ(configuration->pointer().moves, 2) << "but it warps";
    moveEvent(0, -7);
    release();
    EXPECT_TRUE(cursorShown());
    EXPECT_FALSE(field->isScrubbing());

    test::settle();
    EXPECT_EQ(controller.drawableController().undoList().peek().size(), 1u) << "the drag is one step";
    // One undo goes from 19 past the values in between to 10, where the drag began.
    controller.undo();
    EXPECT_EQ(stroke->width.peek(), 10.0);
}

TEST_F(DriverFieldTest, TheWindowShowsNoCursorWhileAScrubRuns)
{
    auto* body = new QWidget;
    auto* scaffold = new WindowScaffold(nullptr, body, area);
    scaffold->setGeometry(0, 0, 300, 200);
    scaffold->show();
    // Made by hand and not with make, because the field has to sit inside the scaffold's body.
    field = new DriverField<double, double>(driver, widthText, new QWidget, editable(&controller), body);
    field->setGeometry(10, 10, 200, 32);
    field->show();
    test::settle();
    // The override cursor belongs to the whole application, so it is checked to be unset before
    // the scrub and has to be gone after it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    press();
    drag(2, 0);
    test::settle();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    release();
    test::settle();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    press();
    drag(2, 0);
    test::settle();
    // There is no release first: the scaffold ends in the middle of a scrub, while the blank
    // cursor is still set.
    delete scaffold;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a scaffold that ends gives the cursor back";
}

TEST_F(DriverFieldTest, TheWarpsOwnMoveIsNoScrubUpdate)
{
    DriverFieldOptions<double, double> o = editable(&controller);
    // Steps by direction and not by distance, and dx = 0 counts as down. An update whose movement
    // cancels out to 0 would therefore still change the width, which a step of width + dx could
    // not show.
    o.dragChangeStep = [](const double& width, double dx) { return width + (dx > 0 ? 1.0 : -1.0); };
    make(o);
    press();
    drag(8, 0);
    EXPECT_EQ(stroke->width.peek(), 11.0);
    ASSERT_EQ(field->lastWarp(), QPointF(-8, 0));
    // With -8 less the warp's -8 the movement is 0. Passed on as an update, that would turn 11
    // into 10.
    moveEvent(-8, 0);
    EXPECT_EQ(stroke->width.peek(), 11.0) << "a step per update would have taken one back";
    drag(0, 2);
    EXPECT_EQ(stroke->width.peek(), 10.0) << "a user's update without sideways movement is a step down";
    release();
}

TEST_F(DriverFieldTest, AFailedWarpSubtractsNothingNext)
{
    make(editable(&controller));
    // The field tries to warp at 8 pixels, but the pointer stays where the user left it.
    configuration->pointer().canMove = false;
    press();
    drag(8, 0);
    EXPECT_EQ(field->lastWarp(), QPointF(0, 0));
    // 10 + 8 + 1 is 19. Had the failed warp been remembered as -8, this move would have counted as
    // 9 and given 27.
    drag(1, 0);
    EXPECT_EQ(stroke->width.peek(), 19.0);
    release();
}

TEST_F(DriverFieldTest, EnterMakesOneStepPerValueAndRefusedTextStays)
{
    make(editable(&controller));
    typeAndEnter(QStringLiteral("25"));
    EXPECT_EQ(stroke->width.peek(), 25.0);
    typeAndEnter(QStringLiteral("30"));
    EXPECT_EQ(controller.drawableController().undoList().peek().size(), 2u);
    typeAndEnter(QStringLiteral("30"));
    EXPECT_EQ(controller.drawableController().undoList().peek().size(), 2u) << "the same value records nothing";

    // Two kinds of refusal: "wide" fails in the parser and stays in the box, while "-4" is a
    // number that the setter turns down, and the box returns to 30.
    typeAndEnter(QStringLiteral("wide"));
    EXPECT_EQ(stroke->width.peek(), 30.0);
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("wide")) << "refused text stays in the box";
    typeAndEnter(QStringLiteral("-4"));
    EXPECT_EQ(stroke->width.peek(), 30.0) << "the setter refused it";
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("30"));

    // The refused and repeated entries left no steps, so one undo goes from 30 straight to 25.
    controller.undo();
    EXPECT_EQ(stroke->width.peek(), 25.0);
}

TEST_F(DriverFieldTest, WithoutASetterItOnlyShows)
{
    // A drag step and presets are given but no setter. That alone disables the text, the presets
    // and the scrub.
    DriverFieldOptions<double, double> o;
    o.parser = parseWidth;
    o.dragChangeStep = [](const double& width, double dx) { return width + dx; };
    o.presets = {QStringLiteral("1"), QStringLiteral("2")};
    make(o);
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("10"));
    EXPECT_FALSE(field->lineEdit()->isEnabled());
    EXPECT_FALSE(field->presetsField()->isEnabled());
    EXPECT_EQ(field->iconArea()->cursor().shape(), Qt::ArrowCursor);
    press();
    drag(8, 0);
    release();
    EXPECT_FALSE(field->isScrubbing());
    EXPECT_EQ(stroke->width.peek(), 10.0);
    EXPECT_TRUE(cursorShown());
}

TEST_F(DriverFieldTest, WithoutAControllerValuesGoStraightThrough)
{
    make(editable(nullptr));
    typeAndEnter(QStringLiteral("4"));
    EXPECT_EQ(stroke->width.peek(), 4.0);
    // The controller of the fixture exists all the same, and its undo list must stay empty.
    EXPECT_EQ(controller.drawableController().undoList().peek().size(), 0u);
}

TEST_F(DriverFieldTest, PresetPreviewsAreOneStepAndAClosedMenuLeavesNone)
{
    DriverFieldOptions<double, double> o = editable(&controller);
    o.presets = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
    o.presetsLivePreview = true;
    make(o);
    RealMouse mouse;
    DropDownFieldBase* presets = field->presetsField();
    ASSERT_NE(presets, nullptr);
    // Asks for the menu at each call, since the second opening may bring another one. It may only
    // be used while a menu is open.
    const auto row = [&](int index) { return presets->menu()->rowRect(index).center(); };

    presets->openMenu();
    ASSERT_NE(presets->menu(), nullptr);
    EXPECT_EQ(presets->menu()->rows(), (std::vector<QString>{"1", "2", "4"}));
    mouse.move(presets->menu(), row(0));
    test::settle();
    EXPECT_EQ(stroke->width.peek(), 1.0) << "hovering applies";
    mouse.move(presets->menu(), row(2));
    test::settle();
    EXPECT_EQ(stroke->width.peek(), 4.0);
    // Escape drops the previews of 1 and 4, puts back 10 and leaves the undo list empty.
    QTest::keyClick(presets->menu(), Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(stroke->width.peek(), 10.0) << "closing puts the value back";
    EXPECT_EQ(controller.drawableController().undoList().peek().size(), 0u);

    // The closed menu may take a moment to go; the next opening waits until there is none.
    ASSERT_TRUE(test::waitFor([&] { return presets->menu() == nullptr; }));
    presets->openMenu();
    ASSERT_NE(presets->menu(), nullptr);
    mouse.move(presets->menu(), row(0));
    mouse.move(presets->menu(), row(1));
    mouse.click(presets->menu(), row(1));
    test::settle();
    EXPECT_EQ(stroke->width.peek(), 2.0);
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(controller.drawableController().undoList().peek().size(), 1u) << "one step for the choice";
    // The undo returns to 10, the value from before the menu opened, and not to the previewed 1.
    controller.undo();
    EXPECT_EQ(stroke->width.peek(), 10.0);
}

} // namespace
} // namespace vandrel
