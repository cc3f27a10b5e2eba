#pragma once

#include <QWidget>

#include <vector>

namespace vandrel {

class DriverFieldBase;

// A row of number fields followed by controls of a fixed size (buttons, the anchor grid), 8 apart:
// the fields share the width the controls leave. A field keeps the width its value needs (a page
// side of five digits): where the row is too narrow for that, the controls go to a line of their
// own below the fields, and where the fields cannot stand side by side either, each takes a line.
// The row places its cells itself and takes the height of its lines.
class FieldRow : public QWidget {
public:
    static constexpr int kSpacing = 8;

    FieldRow(std::vector<DriverFieldBase*> fields, std::vector<QWidget*> controls, QWidget* parent = nullptr);

    // Adds a control after the others.
    void addControl(QWidget* control);

    enum class Arrangement { oneLine, controlsBelow, fieldPerLine };
    // The arrangement that shows every value whole in a row of the width.
    Arrangement arrangementFor(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The cells line by line, as the arrangement has them.
    std::vector<std::vector<QWidget*>> lines(Arrangement arrangement) const;
    // Places the cells for the width the row has now, and takes the height of their lines.
    void place();

    std::vector<DriverFieldBase*> fields_;
    std::vector<QWidget*> controls_;
};

} // namespace vandrel
