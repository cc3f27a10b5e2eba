#pragma once

// The inspector panel over a window's tools, as the editor shows it, for the tests of what its
// controls change and record.
#include "draw/draw_test_support.h"
#include "presentation/common/app_localization.h"
#include "presentation/screens/editor/inspector/appearance_driver_views.h"
#include "presentation/screens/editor/inspector/drivers_column.h"
#include "presentation/screens/editor/inspector/text_style_driver_view.h"
#include "presentation/screens/editor/panels/tool_options_panel.h"
#include "presentation/screens/editor/tools/tool_test_support.h"
#include "presentation/widgets/app_button.h"

#include "../driver_view_test_support.h"

#include <QTest>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vandrel::test {

// The first view of type View the inspector shows that `fits`.
template <class View>
View* inspectorView(DriversColumn& column, const std::function<bool(View*)>& fits = nullptr)
{
    for (DriverSectionPart* section : column.visibleSections())
        for (const std::vector<QWidget*>& row : section->rowViews())
            for (QWidget* view : row)
                if (auto* typed = dynamic_cast<View*>(view); typed && (!fits || fits(typed)))
                    return typed;
    return nullptr;
}

// The inspector panel over a window's tools, in a window that offers the fonts Duo (regular and
// bold) and Slant.
struct InspectorPanelFixture : ToolFixture {
    InspectorPanelFixture()
    {
        QWidget* area = provideConfiguration(window, configuration);
        TextStyleDriverView::Fonts fonts;
        fonts.emplace("Duo", fontFamily("Duo", {{FontWeight::w400, false}, {FontWeight::w700, false}}));
        fonts.emplace("Slant", fontFamily("Slant", {{FontWeight::w400, false}}));
        configuration->repositoryProvider().app()->setFonts(std::move(fonts));
        auto made = std::make_unique<ToolOptionsPanel>(tools, controller, localization->translation());
        panel = made.get();
        auto* texts = new InheritedValue<AppLocalization>(localization, std::move(made), area);
        texts->setGeometry(0, 0, 320, 900);
        window.showExposed();
        settle();
    }

    // What the control shows: the face of a drop-down (the row its menu marks, for one whose face
    // is a button), the index of the selected button of a bar.
    QString shown(QWidget* control)
    {
        if (auto* bar = dynamic_cast<AlignmentBar*>(control)) {
            for (std::size_t i = 0; i < bar->buttons().size(); ++i)
                if (bar->buttons()[i]->isSelected())
                    return QString::number(i);
            return {};
        }
        auto* list = static_cast<DropDownFieldBase*>(control);
        const QString face = faceText(list);
        return face.isEmpty() ? markedRow(mouse, list) : face;
    }

    void choose(QWidget* control, const QString& label)
    {
        if (auto* bar = dynamic_cast<AlignmentBar*>(control)) {
            AppButton* button = bar->buttons()[static_cast<std::size_t>(label.toInt())];
            mouse.click(button, button->rect().center());
            settle();
            return;
        }
        chooseRow(mouse, static_cast<DropDownFieldBase*>(control), label);
    }

    // Previews the row named `label` and closes the menu with Escape.
    void hoverThenClose(QWidget* control, const QString& label)
    {
        auto* list = static_cast<DropDownFieldBase*>(control);
        QPoint at;
        ASSERT_NO_FATAL_FAILURE(restOnRow(mouse, list, label, at));
        QTest::keyClick(list->menu(), Qt::Key_Escape);
        settle();
        ASSERT_TRUE(waitFor([&] { return list->menu() == nullptr; }));
    }

    // The document as it is stored, and what its history can undo and redo.
    struct Record {
        std::string document;
        std::size_t undo = 0;
        std::size_t redo = 0;
        bool operator==(const Record&) const = default;
    };
    Record record()
    {
        return {controller.toJson().value_or(""), controller.drawableController().undoList().peek().size(),
                controller.drawableController().redoList().peek().size()};
    }
    // A drag of the node on the canvas records its whole state before the drag as one step.
    void dragBy(const DrawablePtr& node, Pt by)
    {
        ASSERT_TRUE(controller.updateDrawable(node));
        node->setPosition(node->position() + by);
        settle();
    }

    std::shared_ptr<TestConfiguration> configuration = std::make_shared<TestConfiguration>();
    std::shared_ptr<AppLocalization> localization = std::make_shared<AppLocalization>();
    ThemedWindow window{QSize(320, 900)};
    ToolOptionsPanel* panel = nullptr;
    RealMouse mouse;
};

} // namespace vandrel::test
