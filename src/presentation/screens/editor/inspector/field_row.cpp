/*
 * Places number fields and fixed-size controls by hand instead of through a QLayout. A resize, a
 * change of a field's text or an added control runs place(), which picks an arrangement for the
 * current width, has the cells split into lines, sets their geometry and fixes the row's height to
 * fit. Fixing the height can cause another resize and so another place(); this settles because the
 * arrangement depends on the width and the cells, not on the height.
 */
#include "presentation/screens/editor/inspector/field_row.h"

#include "presentation/widgets/driver_field.h"

#include <algorithm>

namespace vandrel {

namespace {

// A fixed size where the cell has one (the buttons, the grid), else the size it asks for.
QSize sizeOf(const QWidget* cell)
{
    const QSize hint = cell->sizeHint();
    return {cell->minimumWidth() == cell->maximumWidth() ? cell->minimumWidth() : hint.width(),
            cell->minimumHeight() == cell->maximumHeight() ? cell->minimumHeight() : hint.height()};
}

// The height of the lines with the spacing between them.
int heightOf(const std::vector<std::vector<QWidget*>>& lines)
{
    int height = 0;
    for (const std::vector<QWidget*>& line : lines) {
        int tallest = 0;
        for (const QWidget* cell : line)
            tallest = std::max(tallest, sizeOf(cell).height());
        height += tallest;
    }
    return height + FieldRow::kSpacing * std::max(0, static_cast<int>(lines.size()) - 1);
}

} // namespace

FieldRow::FieldRow(std::vector<DriverFieldBase*> fields, std::vector<QWidget*> controls, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), controls_(std::move(controls))
{
    // The row becomes the Qt parent of each field and control, so it deletes them with itself.
    // Typing can change the width a field needs, hence a new placement on each text change.
    for (DriverFieldBase* field : fields_) {
        field->setParent(this);
        connect(field->lineEdit(), &QLineEdit::textChanged, this, [this] { place(); });
    }
    for (QWidget* control : controls_)
        control->setParent(this);
    // Only the height is set here, since minimumSizeHint() reports it to the parent layout; the
    // cells get their places at the first resize.
    setFixedHeight(heightOf(lines(Arrangement::oneLine)));
}

void FieldRow::addControl(QWidget* control)
{
    control->setParent(this);
    controls_.push_back(control);
    place();
}

FieldRow::Arrangement FieldRow::arrangementFor(int width) const
{
    int needed = 0;
    for (const DriverFieldBase* field : fields_)
        needed = std::max(needed, field->neededWidth());
    const int count = static_cast<int>(fields_.size());
    int controls = 0;
    for (const QWidget* control : controls_)
        controls += sizeOf(control).width() + kSpacing;
    // Two fields that need 60 and one control 32 wide (40 with spacing): a width of 180 gives each
    // field (140 - 8) / 2 = 66, so one line; 150 gives 51 beside the control but 71 without it, so
    // the control goes below; 120 gives 56 even without it, so each field takes a line. The max
    // avoids a division by zero in a row without fields.
    const auto share = [&](int room) { return (room - kSpacing * (count - 1)) / std::max(1, count); };
    if (share(width - controls) >= needed)
        return Arrangement::oneLine;
    if (share(width) >= needed)
        return Arrangement::controlsBelow;
    return Arrangement::fieldPerLine;
}

std::vector<std::vector<QWidget*>> FieldRow::lines(Arrangement arrangement) const
{
    std::vector<std::vector<QWidget*>> lines(1);
    for (DriverFieldBase* field : fields_) {
        if (arrangement == Arrangement::fieldPerLine && !lines.back().empty())
            lines.emplace_back();
        lines.back().push_back(field);
    }
    // A line is opened only if there are controls to fill it; an empty one would still add spacing
    // to the height.
    if (arrangement != Arrangement::oneLine && !controls_.empty())
        lines.emplace_back();
    lines.back().insert(lines.back().end(), controls_.begin(), controls_.end());
    return lines;
}

QSize FieldRow::sizeHint() const
{
    return minimumSizeHint();
}

QSize FieldRow::minimumSizeHint() const
{
    // As narrow as the widest cell on a line of its own: the row finds its lines in any width.
    int widest = 0;
    for (const DriverFieldBase* field : fields_)
        widest = std::max(widest, field->minimumSizeHint().width());
    for (const QWidget* control : controls_)
        widest = std::max(widest, sizeOf(control).width());
    return {widest, height()};
}

void FieldRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void FieldRow::place()
{
    // Before the row has its width, it keeps the one line it starts with.
    const auto arranged = lines(width() > 0 ? arrangementFor(width()) : Arrangement::oneLine);
    int top = 0;
    for (const std::vector<QWidget*>& line : arranged) {
        int fixed = 0;
        int stretching = 0;
        int tallest = 0;
        for (const QWidget* cell : line) {
            const bool field = std::find(fields_.begin(), fields_.end(), cell) != fields_.end();
            fixed += field ? 0 : sizeOf(cell).width();
            stretching += field ? 1 : 0;
            tallest = std::max(tallest, sizeOf(cell).height());
        }
        // The fields share what the controls and the spacing leave; the last takes the odd pixels.
        int free = width() - fixed - kSpacing * (static_cast<int>(line.size()) - 1);
        int left = 0;
        for (QWidget* cell : line) {
            const bool field = std::find(fields_.begin(), fields_.end(), cell) != fields_.end();
            const QSize size = sizeOf(cell);
            int cellWidth = size.width();
            if (field) {
                // With 101 pixels free for two fields, the first gets 50 and the second the
                // remaining 51.
                cellWidth = stretching == 1 ? free : free / stretching;
                free -= cellWidth;
                --stretching;
            }
            // A lower cell is centred in its line: 24 in a line of 32 starts 4 down. The width is
            // clamped at 0 for a row narrower than its controls.
            cell->setGeometry(left, top + (tallest - size.height()) / 2, std::max(0, cellWidth), size.height());
            left += cellWidth + kSpacing;
        }
        top += tallest + kSpacing;
    }
    // Takes off the spacing the loop added after the last line.
    const int height = std::max(0, top - kSpacing);
    if (height != this->height())
        setFixedHeight(height);
}

} // namespace vandrel
