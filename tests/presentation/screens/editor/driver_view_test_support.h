#pragma once

#include "draw/controller/draw_controller.h"
#include "draw/drawable_test_support.h"
#include "draw/drawables/drawable.h"
#include "entities/font_info.h"
#include "presentation/screens/editor/inspector/driver_widget.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/test_configuration.h"
#include "presentation/widgets/widget_test_support.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace vandrel::test {

// A font family of one file per (weight, italic) pair.
inline FontInfo fontFamily(const QString& name, const std::vector<std::pair<FontWeight, bool>>& faces)
{
    std::vector<FontDynamic> files;
    for (const auto& [weight, italic] : faces) {
        FontMetadata meta;
        meta.italic = italic;
        files.emplace_back(name, name + QString::number(weightValue(weight)) + (italic ? "i" : "") + ".ttf", weight,
                           meta);
    }
    return FontInfo::fromFonts(name, std::move(files));
}

// What a drop-down's collapsed face shows: the texts it paints, in order.
inline QString faceText(QWidget* field)
{
    QStringList texts;
    for (const DrawnText& drawn : drawnTexts(field))
        texts << drawn.text;
    return texts.join(" ");
}

// Opens the drop-down's menu with a click and rests the pointer on the row named `label`, which
// previews it; `at` is where on the menu.
inline void restOnRow(RealMouse& mouse, DropDownFieldBase* field, const QString& label, QPoint& at)
{
    mouse.click(field, field->rect().center());
    settle();
    AppMenuPopup* menu = field->menu();
    ASSERT_NE(menu, nullptr) << "the menu opens";
    const auto& rows = menu->rows();
    const auto row = std::find(rows.begin(), rows.end(), label);
    ASSERT_NE(row, rows.end()) << label.toStdString();
    at = menu->rowRect(static_cast<int>(row - rows.begin())).center();
    mouse.move(menu, at);
    settle();
}

// Chooses the menu row named `label` as a user does: a click on the field opens the menu, the
// pointer rests on the row (which previews it) and clicks it.
inline void chooseRow(RealMouse& mouse, DropDownFieldBase* field, const QString& label)
{
    QPoint at;
    ASSERT_NO_FATAL_FAILURE(restOnRow(mouse, field, label, at));
    mouse.click(field->menu(), at);
    settle();
}

// The row the drop-down's menu marks as the field's value ("" for none), read from the menu's
// pixels with the pointer away from it.
inline QString markedRow(RealMouse& mouse, DropDownFieldBase* field)
{
    mouse.move(field->window(), QPoint(1, 1));
    field->openMenu();
    settle();
    AppMenuPopup* menu = field->menu();
    if (!menu)
        return QStringLiteral("(no menu)");
    const QImage image = grabImage(menu);
    QString marked;
    for (int i = 0; i < static_cast<int>(menu->rows().size()); ++i) {
        const QRect r = menu->rowRect(i);
        if (near(image.pixel(r.right() - 3, r.center().y()), qcolor(kAccentColor).rgba(), 8))
            marked = menu->rows()[static_cast<std::size_t>(i)];
    }
    menu->dismiss();
    settle();
    return marked;
}

// A themed window with the test configuration (pointer, repositories) and a drawing to edit, for
// the tests of the inspector's views.
class DriverViewTest : public testing::Test {
protected:
    ThemedWindow window{QSize(320, 900)};
    std::shared_ptr<TestConfiguration> configuration = std::make_shared<TestConfiguration>();
    QWidget* area = nullptr;
    DrawController controller;

    void SetUp() override
    {
        area = provideConfiguration(window, configuration);
        window.showExposed();
    }

    template <class D>
    static std::shared_ptr<D> driverOf(Drawable& node)
    {
        return test::driverOf<D>(node);
    }

    // The driver's view, shown 300 wide.
    QWidget* showView(const std::shared_ptr<DriverBase>& driver)
    {
        QWidget* view = buildDriverView(driver, &controller, area);
        view->setGeometry(0, 0, 300, 200);
        view->show();
        settle();
        return view;
    }

    static void typeAndEnter(QWidget* box, const QString& text)
    {
        auto* field = dynamic_cast<DriverFieldBase*>(box);
        ASSERT_NE(field, nullptr);
        field->lineEdit()->setText(text);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        settle();
    }

    std::size_t undoSteps() { return controller.drawableController().undoList().peek().size(); }
};

} // namespace vandrel::test
