#pragma once

#include "core/observable_core.h"
#include "data/file_refusal.h"
#include "presentation/screens/editor/panels/base_layout_panel.h"
#include "presentation/screens/editor/paste_failure.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace vandrel {

class AppButton;
class AppTheme;
class CanvasDropRegion;
class DrawCanvasWidget;
class DrawController;
class DrawDecoration;
class EditorScreenPresenter;
class GridDecoration;
class ZoomField;
enum class FileExport;
struct Translation;

// The panel of the drawing: a bar with the zoom field, the undo and redo buttons on the left and
// the copy and Export buttons on the right, a divider, and the canvas over the editor's draw
// controller in the rest, with its rulers along the top and the left and the grid over the drawing,
// taking dropped images and text. A failed export, and a paste or drop that added nothing, show
// under the bar, saying why; Export turns a spinner while its file is written. While a large drawing
// is being opened the canvas takes no input and a line over its top says so: laid over the canvas,
// it moves nothing of the window, so a click made meanwhile lands where it was aimed.
class CanvasPanel : public BaseLayoutPanel {
    Q_OBJECT

public:
    static constexpr int kBarHeight = 50;

    CanvasPanel(DrawController& controller, EditorScreenPresenter& presenter, const AppTheme& theme,
                const Translation& texts, QWidget* parent = nullptr);

    DrawCanvasWidget& canvas() const { return *canvas_; }
    // The rulers, their corner and the canvas between them.
    DrawDecoration& decoration() const { return *decoration_; }
    AppButton& undoButton() const { return *undo_; }
    AppButton& redoButton() const { return *redo_; }
    ZoomField& zoomField() const { return *zoom_; }
    AppButton& copyButton() const { return *copy_; }
    AppButton& exportButton() const { return *export_; }
    CanvasDropRegion& dropRegion() const { return *dropRegion_; }
    // Shown under the bar while the last export failed, saying why.
    QLabel& exportError() const { return *exportError_; }
    // Shown under the bar while the last paste or drop added nothing, saying why.
    QLabel& pasteError() const { return *pasteError_; }

private:
    void showExportWork(FileExport stage);
    void showOpening(bool opening);

    // First: the buttons below subscribe into it as they are made.
    SubscriptionBag follows_;
    DrawCanvasWidget* canvas_;
    DrawDecoration* decoration_;
    AppButton* undo_;
    AppButton* redo_;
    ZoomField* zoom_;
    AppButton* copy_;
    AppButton* export_;
    QString exportLabel_;
    CanvasDropRegion* dropRegion_;
    QLabel* exportError_ = nullptr;
    QLabel* pasteError_ = nullptr;
    QLabel* opening_ = nullptr;
};

} // namespace vandrel
