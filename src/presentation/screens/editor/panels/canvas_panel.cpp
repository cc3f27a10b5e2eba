#include "presentation/screens/editor/panels/canvas_panel.h"

#include "core/callback.h"
#include "core/logger.h"
#include "core/views/simple_divider.h"
#include "draw/views/draw_canvas_widget.h"
#include "draw/views/draw_decoration.h"
#include "draw/views/grid_decoration.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/common/file_refusal_text.h"
#include "presentation/common/translation.h"
#include "presentation/screens/editor/editor_screen_presenter.h"
#include "presentation/screens/editor/panels/canvas_drop_region.h"
#include "presentation/screens/editor/panels/zoom_field.h"
#include "presentation/widgets/app_busy_spinner.h"
#include "presentation/screens/editor/paste_failure_text.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/control_support.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace vandrel {

namespace {

constexpr double kBarButtonSize = 32.0;
constexpr double kExportButtonMinWidth = 100.0;

// An icon button of the bar that is enabled while the observable holds true.
AppButton* barButton(AppVectorAsset icon, const QString& tooltip, std::function<void()> onPressed,
                     Observable<bool>& enabled, SubscriptionBag& follows)
{
    auto* button = new AppButtonIcon(icon, kBarButtonSize, kBarButtonSize);
    button->setTooltip(tooltip);
    button->setOnPressed(std::move(onPressed));
    button->setEnabled(enabled.peek());
    follows.add(enabled.addListenerValue(Callback<void(const bool&)>([button](const bool& on) { button->setEnabled(on); })));
    return button;
}

// A line under the bar, across the whole panel, shown while `failure` holds a cause, in the words
// `textOf` gives it (in as many lines as it takes: the reason is read whole).
template <class Failure>
QLabel* failureLine(const char* name, const AppTheme& theme, Observable<std::optional<Failure>>& failure,
                    std::function<QString(const Failure&)> textOf, SubscriptionBag& follows, QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setObjectName(QLatin1String(name));
    // Body text in the colour of the theme's brightness (the plain body style is dark in both).
    applyTextStyle(line, theme.baseTheme.dialogContentStyle);
    line->setWordWrap(true);
    line->setTextFormat(Qt::PlainText); // names of files are the user's text
    line->setContentsMargins(8, 4, 8, 4);
    const auto show = [line, textOf = std::move(textOf)](const std::optional<Failure>& now) {
        line->setVisible(now.has_value());
        if (now)
            line->setText(textOf(*now));
    };
    show(failure.peek());
    follows.add(failure.addListenerValue(Callback<void(const std::optional<Failure>&)>(show)));
    return line;
}

const Logger& canvasLog()
{
    static const Logger log("CanvasPanel");
    return log;
}

AppButton* primaryButton(const QString& label, std::function<void()> onPressed)
{
    auto* button = new AppButton(AppButtonType::primary);
    button->setText(label);
    button->setButtonHeight(kBarButtonSize);
    button->setMinimumWidth(static_cast<int>(kExportButtonMinWidth));
    button->setOnPressed(std::move(onPressed));
    return button;
}

} // namespace

CanvasPanel::CanvasPanel(DrawController& controller, EditorScreenPresenter& presenter, const AppTheme& theme,
                         const Translation& texts, QWidget* parent)
    : BaseLayoutPanel(LayoutPanelIds::canvas, LayoutConstraints{350, 640, LayoutConstraints::unbounded, 100, 480,
                                                                LayoutConstraints::unbounded, 10000, 10000},
                      LayoutOrientation::both, {}, std::nullopt, parent),
      canvas_(new DrawCanvasWidget(controller, theme.drawTheme)),
      decoration_(new DrawDecoration(canvas_, theme.drawTheme)),
      undo_(barButton(AppVectorAsset::undo, texts.editor.canvas.undoButtonHint, [&presenter] { presenter.undo(); },
                      controller.canUndoObs(), follows_)),
      redo_(barButton(AppVectorAsset::redo, texts.editor.canvas.redoButtonHint, [&presenter] { presenter.redo(); },
                      controller.canRedoObs(), follows_)),
      zoom_(new ZoomField(controller.zoomObs(), [&presenter](double zoom) { presenter.onZoomChanged(zoom); })),
      copy_(new AppButtonIconOutline(AppVectorAsset::copyClipboard, kBarButtonSize, kBarButtonSize)),
      export_(primaryButton(texts.editor.canvas.exportButton, [&presenter] { presenter.exportToFile(); })),
      exportLabel_(texts.editor.canvas.exportButton),
      dropRegion_(new CanvasDropRegion(decoration_, canvas_,
                                       [&presenter](const std::vector<std::unique_ptr<IClipReader>>& items,
                                                    const QPointF& at) { presenter.onFilesDropped(items, at); }))
{
    // Over the drawing and the shadow around the page, under the mode's handles.
    canvas_->addDecoration(std::make_shared<GridDecoration>(controller.viewer()));
    copy_->setTooltip(texts.editor.canvas.copyButtonHint);
    // The whole page, whatever is selected.
    copy_->setOnPressed([&presenter] { presenter.exportToClipboard(); });
    showExportWork(presenter.state->fileExport.peek());
    follows_.add(presenter.state->fileExport.addListenerValue(
        Callback<void(const FileExport&)>([this](const FileExport& stage) { showExportWork(stage); })));

    auto* content = new QWidget;
    exportError_ = failureLine<FileFailure>(
        "editorExportError", theme, presenter.state->exportError,
        [failed = texts.editor.canvas.exportFailed, reasons = texts.fileRefusal](const FileFailure& why) {
            return failed(fileRefusalText(reasons, why.cause, why.blockingPath, why.detail));
        },
        follows_, content);
    pasteError_ = failureLine<PasteFailure>(
        "editorPasteError", theme, presenter.state->pasteError,
        [failed = texts.editor.canvas.pasteFailed, reasons = texts.pasteRefusal,
         files = texts.fileRefusal](const PasteFailure& why) {
            const QString text = failed(pasteFailureText(reasons, files, why));
            // What the user was told, for a report of what happened.
            canvasLog().info("Shown under the canvas bar: " + text.toStdString());
            return text;
        },
        follows_, content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget;
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    row->addWidget(zoom_);
    row->addSpacing(12);
    row->addWidget(undo_);
    row->addWidget(redo_);
    row->addStretch(1);
    row->addSpacing(8);
    row->addWidget(copy_);
    row->addSpacing(8);
    row->addWidget(export_);
    column->addWidget(bar);
    column->addWidget(exportError_);
    column->addWidget(pasteError_);
    column->addWidget(new SimpleDivider(theme.layoutTheme.separatorColor.toQColor()));

    // The notice of an opening drawing shares the canvas's cell, along its top: over the canvas, not
    // beside it, so nothing moves when it comes and goes.
    auto* canvasArea = new QWidget;
    auto* overlay = new QGridLayout(canvasArea);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->addWidget(dropRegion_, 0, 0);
    opening_ = new QLabel(texts.editor.canvas.openingDrawing);
    opening_->setObjectName(QStringLiteral("editorOpeningDrawing"));
    applyTextStyle(opening_, theme.baseTheme.dialogContentStyle);
    opening_->setWordWrap(true);
    opening_->setContentsMargins(8, 4, 8, 4);
    opening_->setAutoFillBackground(true);
    QPalette notice = opening_->palette();
    notice.setColor(QPalette::Window, theme.layoutTheme.panelColor.toQColor());
    opening_->setPalette(notice);
    overlay->addWidget(opening_, 0, 0, Qt::AlignTop);
    column->addWidget(canvasArea, 1);
    setContent(content);

    showOpening(presenter.state->openingDrawing.peek());
    follows_.add(presenter.state->openingDrawing.addListenerValue(
        Callback<void(const bool&)>([this](const bool& opening) { showOpening(opening); })));
}

void CanvasPanel::showOpening(bool opening)
{
    opening_->setVisible(opening);
    // The page shown meanwhile is no drawing: nothing drawn on it would be kept.
    canvas_->setEnabled(!opening);
}

void CanvasPanel::showExportWork(FileExport stage)
{
    // While the file is painted, encoded and written the button turns a spinner instead of its
    // label; it keeps its size.
    const bool busy = stage == FileExport::writing;
    if (busy == (dynamic_cast<AppBusySpinner*>(export_->child()) != nullptr))
        return;
    if (busy)
        export_->setChild(new AppBusySpinner);
    else
        export_->setText(exportLabel_);
}

} // namespace vandrel
