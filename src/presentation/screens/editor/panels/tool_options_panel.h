#pragma once

#include "core/observable_core.h"
#include "presentation/screens/editor/panels/base_layout_panel.h"

#include <QPointer>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace vandrel {

class CropApplyPart;
class DrawController;
class DriverBase;
class DriversColumn;
class IDrawMode;
class ToolSet;
struct Translation;

// The inspector: what the current tool offers for the canvas's mode, in a vertical scroll area with
// the application's scroll bar. The drivers change with the tool, with the selection (and with it the
// creation tools' lists) and with the page (and the rectangles its root holds), and are gathered
// once per burst of changes; the column keeps the views of drivers it still shows, so a field keeps
// its state and the scroll position stays. Under the crop driver sits the crop's Apply part. Without a current tool it is empty.
class ToolOptionsPanel : public BaseLayoutPanel {
    Q_OBJECT

public:
    ToolOptionsPanel(ToolSet& tools, DrawController& controller, const Translation& texts,
                     QWidget* parent = nullptr);
    ~ToolOptionsPanel() override;

    DriversColumn& column() const { return *column_; }
    // The crop's Apply part while the crop tool is current, else none.
    CropApplyPart* cropApplyPart() const;
    QScrollArea& scrollArea() const { return *scroll_; }

    // Gathers the current tool's drivers now (the panel does so on its own after every change).
    void refresh();

private:
    void requestRefresh();
    void followMode();
    void followPage();

    ToolSet& tools_;
    DrawController& controller_;
    const Translation& texts_;
    QScrollArea* scroll_;
    QVBoxLayout* stack_;
    DriversColumn* column_;
    QPointer<CropApplyPart> cropPart_;
    // The crop mode the Apply part was made for.
    std::weak_ptr<IDrawMode> cropPartMode_;
    bool refreshQueued_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SubscriptionBag follows_;
    // The selection mode's own driver list, followed while that mode is current.
    ScopedSubscription modeDrivers_;
    // The page root's background and decoration: a restored page replaces them, and the page's
    // fields must edit the new ones.
    ScopedSubscription pageRectangles_;
};

} // namespace vandrel
