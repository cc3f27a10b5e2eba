#pragma once

#include "core/modules/sviper_roles.h"
#include "core/observable.h"
#include "data/file_refusal.h"
#include "draw/controller/draw_controller.h"
#include "entities/color_item.h"
#include "entities/screenshot_item.h"
#include "layout/layout_configuration.h"
#include "presentation/screens/editor/paste_failure.h"
#include "presentation/screens/editor/tools/tool_set.h"

#include <QString>

#include <memory>
#include <optional>

namespace vandrel {

// Where an export to a file stands: the dialog asking for a name, or the page being painted,
// encoded and written.
enum class FileExport { none, asking, writing };

// What the editor shows: the one drawing of the screen, the record whose document it holds, the
// layout of its panels and the outcome of the last save.
class EditorScreenState : public SviperState {
public:
    EditorScreenState(LayoutConfigurationPtr layout, std::shared_ptr<ColorItem> colorItem)
        : selectedColorItem(std::move(colorItem)), layoutConfiguration(std::move(layout)),
          tools(std::make_shared<ToolContext>(ToolContext{*drawController, [item = selectedColorItem] {
              return item->color();
          }}))
    {
    }

    void dispose() override
    {
        currentScreenshot.dispose();
        saveError.dispose();
        exportError.dispose();
        fileExport.dispose();
        pasteError.dispose();
        openingDrawing.dispose();
    }

    // Every panel, tool and inspector works on this one controller; it lives as long as the screen.
    const std::unique_ptr<DrawController> drawController = std::make_unique<DrawController>();
    // The colour the tools draw with.
    const std::shared_ptr<ColorItem> selectedColorItem;
    // The record the canvas shows and every save writes into; none until one is opened.
    Observable<ScreenshotItemPtr> currentScreenshot;
    // Why the last save of the drawing failed; none once a save succeeds. The drawing stays in memory
    // either way.
    Observable<std::optional<QString>> saveError;
    // Whether the current record's drawing is still being read (a large one is read off the UI
    // thread): the canvas shows the screenshot alone meanwhile and takes no input.
    Observable<bool> openingDrawing{false};
    // Why the last export (to a file or the clipboard) of the open record failed; none after one that
    // worked and once another record opens. Kept as the cause, so it is told in the language of the
    // moment.
    Observable<std::optional<FileFailure>> exportError;
    // The export to a file under way, from the press of Export until its file is written or its
    // dialog cancelled; one at a time.
    Observable<FileExport> fileExport{FileExport::none};
    // Why the last paste or drop added nothing; none after one that added something and once another
    // record opens. Kept as the cause, as exportError.
    Observable<std::optional<PasteFailure>> pasteError;
    // The stored layout (or the default one), read once when the screen is made; the layout stack
    // changes this object and reports it.
    LayoutConfigurationPtr layoutConfiguration;
    // A reported layout that is not stored yet.
    LayoutConfigurationPtr pendingLayoutConfiguration;
    // The ten tools in toolbar order and the one whose mode the canvas is in (currentTool).
    ToolSet tools;
};

} // namespace vandrel
