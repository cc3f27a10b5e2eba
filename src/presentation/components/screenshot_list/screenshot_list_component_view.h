#pragma once

#include "core/modules/sviper_widget.h"
#include "core/observable_core.h"
#include "presentation/components/screenshot_list/screenshot_list_component_presenter.h"

class QStackedLayout;

namespace vandrel {

class AppButtonIcon;
class BuilderView;
class FocusableActionDetectorDeprecated;
class ScreenshotListComponentGrid;

// The history list's page: with no records only the empty-state text; otherwise the scrolling
// grid over the footer with the folder, duplicate and delete buttons (the last two only with a
// selection). Ctrl+A selects every record and Delete asks to delete the selection while the list
// holds the keyboard: it takes it when the pointer comes over it and nothing else in the window
// has it, on a press, or by Tab, and gives it up when the pointer leaves. Reached by Tab or
// Shift+Tab it is framed in the theme's focus colour while it keeps it.
class ScreenshotListComponentView : public SviperView<ScreenshotListComponentPresenter> {
public:
    ~ScreenshotListComponentView() override;

    ScreenshotListComponentGrid* grid() const;
    FocusableActionDetectorDeprecated* focusArea() const { return detector_; }
    bool showsEmptyState() const;
    // The footer's buttons in order (folder, duplicate, delete); none while the list is empty.
    std::vector<AppButtonIcon*> footerButtons() const;

protected:
    void init() override;
    void showEvent(QShowEvent* event) override;

private:
    // Builds the content once, when the view first shows under the window's theme and texts (the
    // router may make the page before it is placed in the window).
    void buildContent();
    void followRecords();

    FocusableActionDetectorDeprecated* detector_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    BuilderView* footer_ = nullptr;
    QWidget* listPage_ = nullptr;
    ScopedSubscription recordsWatch_;
    ScopedSubscription selectionWatch_;
};

} // namespace vandrel
