#pragma once

#include "draw/controller/draw_controller.h"
#include "draw/drawables/drawable.h"
#include "presentation/screens/editor/inspector/driver_widget.h"
#include "presentation/widgets/driver_field.h"
#include "presentation/widgets/test_configuration.h"
#include "presentation/widgets/widget_test_support.h"

#include <gtest/gtest.h>

namespace vandrel::test {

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
        for (const auto& d : node.drivers())
            if (auto typed = std::dynamic_pointer_cast<D>(d))
                return typed;
        return nullptr;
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
