#pragma once

#include "draw/controller/draw_controller.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/models/text_style.h"
#include "presentation/common/app_assets.h"
#include "presentation/screens/editor/inspector/driver_widget.h"
#include "presentation/widgets/driver_edits.h"
#include "presentation/widgets/driver_group.h"
#include "presentation/screens/editor/tools/page_frame_drivers.h"

#include <QWidget>

#include <memory>
#include <vector>

class QPainter;

namespace vandrel {

class AppButton;
class DropDownFieldBase;

// The brush of the node's fill: the painter field, opening the brush panel.
class FillPainterDriverView : public DriverGroup {
public:
    FillPainterDriverView(std::shared_ptr<FillPainterDriver> driver, DrawController* controller,
                          QWidget* parent = nullptr);

protected:
    FillPainterDriverView(const QString& title, std::shared_ptr<FillPainterDriver> driver, DrawController* controller,
                          QWidget* parent);
};

// The fill of the page frame's background, under its own title.
class BackgroundFillPainterDriverView : public FillPainterDriverView {
public:
    BackgroundFillPainterDriverView(std::shared_ptr<BackgroundFillPainterDriver> driver, DrawController* controller,
                                    QWidget* parent = nullptr);
};

// The colour of a text's glyphs.
class TextColorDriverView : public DriverGroup {
public:
    TextColorDriverView(std::shared_ptr<TextColorDriver> driver, DrawController* controller,
                        QWidget* parent = nullptr);
};

// The stroke's brush, and below it (unless the brush is none) its width and, for closed outlines,
// its position. The row follows the painter: a new painter or brush rebuilds it, and the position
// list shows every change of the painter's position. The position is set on the painter with no
// undo step of its own.
class StrokePaintDriverView : public DriverGroup {
public:
    StrokePaintDriverView(std::shared_ptr<StrokePainterDriver> driver, DrawController* controller,
                          QWidget* parent = nullptr);

    // The width box and the position list of the row shown now (none while the brush is none).
    QWidget* widthField() const { return width_; }
    DropDownFieldBase* positionField() const { return position_; }

private:
    void rebuildRow();

    std::shared_ptr<StrokePainterDriver> driver_;
    DrawController* controller_;
    DriverEdits edits_;
    QWidget* row_ = nullptr;
    QWidget* width_ = nullptr;
    DropDownFieldBase* position_ = nullptr;
    std::shared_ptr<StrokePainter> painter_;
    ScopedSubscription painterWatch_;
    ScopedSubscription brushWatch_;
    ScopedSubscription positionWatch_;
};

// The preview of a line end: the mark centred, half the box's smaller side in size, and the stem
// from the left edge to the centre, 1 pixel wide, in one colour.
class LineEndPainter {
public:
    LineEndPainter(LineEndType type, QColor color) : type_(type), color_(color) {}
    void paint(QPainter& painter, QSizeF size) const;

private:
    LineEndType type_;
    QColor color_;
};

// A line's start or end mark as a list with live preview; each choice is one undo step. The
// start's preview is mirrored, so both marks point away from the line.
class LineEndDriverView : public DriverGroup, public WidthNeedingView {
public:
    static constexpr double kPreviewSize = 24.0;

    LineEndDriverView(std::shared_ptr<LineEndTypeDriver> driver, DrawController* controller,
                      QWidget* parent = nullptr);
    // As wide as the list's face must be to show the preview and the longest name beside it.
    int neededWidth() const override;
    DropDownFieldBase* list() const { return list_; }
    static const std::vector<LineEndType>& types();
    // One item of the list, on its face or in its menu: the 24 x 24 preview at the area's left,
    // then 8 pixels and the label.
    static void paintItem(QPainter& painter, LineEndType type, bool mirrored, const QString& label,
                          const QRectF& area, const TextStyle& style, QColor color);

private:
    DriverEdits edits_;
    DropDownFieldBase* list_ = nullptr;
    ScopedSubscription watch_;
};

// A bar of outline icon buttons joined into one: the first rounds its left corners, the last its
// right ones, the middle ones none.
class AlignmentBar : public QWidget {
public:
    static constexpr double kRadius = 8.0;

    struct Choice {
        AppVectorAsset icon;
        std::function<bool()> selected;
        std::function<void()> press;
    };
    explicit AlignmentBar(std::vector<Choice> choices, QWidget* parent = nullptr);
    const std::vector<AppButton*>& buttons() const { return buttons_; }
    void refresh();

private:
    std::vector<Choice> choices_;
    std::vector<AppButton*> buttons_;
};

// The horizontal alignment of a text: left, centre, right, justify (each press one undo step).
class TextAlignDriverView : public DriverGroup {
public:
    TextAlignDriverView(std::shared_ptr<TextAlignDriver> driver, DrawController* controller,
                        QWidget* parent = nullptr);
    AlignmentBar* bar() const { return bar_; }

private:
    DriverEdits edits_;
    AlignmentBar* bar_;
    ScopedSubscription watch_;
};

// The vertical alignment of a text: top, centre, bottom (each press one undo step).
class TextAlignmentDriverView : public DriverGroup {
public:
    TextAlignmentDriverView(std::shared_ptr<TextAlignVerticalDriver> driver, DrawController* controller,
                            QWidget* parent = nullptr);
    AlignmentBar* bar() const { return bar_; }

private:
    DriverEdits edits_;
    AlignmentBar* bar_;
    ScopedSubscription watch_;
};

} // namespace vandrel
