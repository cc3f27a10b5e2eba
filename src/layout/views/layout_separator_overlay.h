#pragma once

#include "entities/color.h"

#include <QRect>
#include <QWidget>

#include <vector>

namespace vandrel {

// The 1-pixel lines between neighbouring children, drawn over the panels' first column or row.
// The pointer passes through it.
class LayoutSeparatorOverlay : public QWidget {
public:
    explicit LayoutSeparatorOverlay(QWidget* parent);

    void setLines(std::vector<QRect> lines);
    const std::vector<QRect>& lines() const { return lines_; }
    void setColor(Color color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRect> lines_;
    Color color_;
};

} // namespace vandrel
