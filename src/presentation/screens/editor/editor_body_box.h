#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QPainter;

namespace vandrel {

// The box around the editor's panels: a 1 wide border with corners of radius 4 and the content
// inside it, clipped to the same corners. Four small caps over the corners paint the rounding (what
// lies outside it in the colour behind the box, then the border's arc), so a repaint of the content
// never repaints more of the box than the corner it touches.
class EditorBodyBox : public QWidget {
public:
    static constexpr int kBorder = 1;
    static constexpr double kRadius = 4.0;

    EditorBodyBox(QWidget* content, QColor border, QColor outside, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    QColor borderColor() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class EditorBodyCorner;
    // Paints the rounding of the box into a painter set to the box's coordinates, within `area`.
    void paintRounding(QPainter& painter, const QRect& area) const;

    QWidget* content_;
    QColor border_;
    QColor outside_;
    std::array<QWidget*, 4> corners_{};
};

} // namespace vandrel
