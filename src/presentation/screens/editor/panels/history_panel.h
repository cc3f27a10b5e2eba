#pragma once

#include "presentation/screens/editor/panels/base_layout_panel.h"

namespace vandrel {

class EditorScreenPresenter;
class ScreenshotListComponent;

// The panel of the screenshot history: the history list, whose double press opens a record in the
// editor.
class HistoryPanel : public BaseLayoutPanel {
    Q_OBJECT

public:
    explicit HistoryPanel(EditorScreenPresenter& presenter, QWidget* parent = nullptr);
    ~HistoryPanel() override;

    ScreenshotListComponent& list() const { return *list_; }

private:
    ScreenshotListComponent* list_ = nullptr;
};

} // namespace vandrel
