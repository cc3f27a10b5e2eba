#pragma once

#include "draw/controller/draw_controller.h"
#include "presentation/screens/editor/inspector/driver_sections.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;

namespace vandrel {

// One section of the inspector: its title and its rows of driver views, 8 apart, inside a margin of
// 8 with a line under it. Shown while any of its drivers is active; hiding takes no space.
class DriverSectionPart : public QWidget {
public:
    using ViewOf = std::function<QWidget*(const DriverPtr&)>;

    DriverSectionPart(const PickedSection& picked, const ViewOf& viewOf, QWidget* parent = nullptr);

    const DriverSection* section() const { return section_; }
    QLabel* title() const { return title_; }
    // The views of each row, left to right.
    const std::vector<std::vector<QWidget*>>& rowViews() const { return rowViews_; }
    // Whether any driver of the section is active (the part is shown then).
    bool anyActive() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // Each row side by side in equal shares; where one view would not get the width it needs
    // (WidthNeedingView, or the number of a lone box) from its share, it takes that width and the
    // others share the rest; where that leaves another too little, its views one under the other.
    void arrangeRows();

    const DriverSection* section_;
    std::vector<DriverPtr> drivers_;
    QLabel* title_;
    std::vector<std::vector<QWidget*>> rowViews_;
    std::vector<QBoxLayout*> rowLayouts_;
    std::vector<ScopedSubscription> watches_;
};

// The inspector's column: the sections (layout, background, appearance, typography) of a list of
// drivers, each driver shown by its view (buildDriverView), the column as tall as its content.
//
//     auto* column = new DriversColumn(node->drivers(), controller, panel);
//     column->setDrivers(other->drivers());   // views of drivers still shown are kept
class DriversColumn : public QWidget {
public:
    DriversColumn(std::vector<DriverPtr> drivers, DrawController* controller, QWidget* parent = nullptr);

    // Shows another list: a driver shown before keeps its view (and the view's state).
    void setDrivers(std::vector<DriverPtr> drivers);
    const std::vector<DriverPtr>& drivers() const { return drivers_; }
    const std::vector<DriverSectionPart*>& sections() const { return parts_; }
    // The sections shown now.
    std::vector<DriverSectionPart*> visibleSections() const;

private:
    using Key = std::pair<const DriverSection*, const DriverBase*>;

    DrawController* controller_;
    std::vector<DriverPtr> drivers_;
    std::vector<DriverSectionPart*> parts_;
    std::map<Key, QPointer<QWidget>> views_;
};

} // namespace vandrel
