/*
 * Frames a content widget with a border and paints rounded corners over it. The box draws only
 * straight sides; four small child widgets stacked above the content call back into paintRounding
 * for their own part of the outline. Each resize moves them to the corners and raises them again.
 */
#include "presentation/screens/editor/editor_body_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vandrel {

namespace {

constexpr int kCornerSize = 5; // the radius and the border: all the rounding takes

} // namespace

// One corner of the box, over the content.
class EditorBodyCorner : public QWidget {
public:
    explicit EditorBodyCorner(EditorBodyBox* box) : QWidget(box), box_(box)
    {
        // The caps lie over the content, so clicks on them must reach what is below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(kCornerSize, kCornerSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Shifts the painter to the box's coordinates, in which geometry() is also given: for a
        // cap at (95, 0), the box's point (95, 0) lands on the cap's own (0, 0).
        painter.translate(-pos());
        box_->paintRounding(painter, geometry());
    }

private:
    EditorBodyBox* box_;
};

EditorBodyBox::EditorBodyBox(QWidget* content, QColor border, QColor outside, QWidget* parent)
    : QWidget(parent), content_(content), border_(border), outside_(outside)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->addWidget(content_);
    for (QWidget*& corner : corners_)
        corner = new EditorBodyCorner(this);
}

void EditorBodyBox::paintRounding(QPainter& painter, const QRect& area) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    const QRectF outer = QRectF(rect());
    QPainterPath rounded;
    rounded.addRoundedRect(outer, kRadius, kRadius);
    QPainterPath square;
    square.addRect(outer);
    painter.fillPath(square.subtracted(rounded), outside_);
    // The border: the band between the outer rounding and the inner one, one unit in.
    QPainterPath inner;
    // The inner radius is smaller by the border, 4 - 1 = 3, so both arcs share a centre and the
    // band stays equally wide.
    inner.addRoundedRect(outer.adjusted(kBorder, kBorder, -kBorder, -kBorder), kRadius - kBorder, kRadius - kBorder);
    painter.fillPath(rounded.subtracted(inner), border_);
}

void EditorBodyBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = rect();
    // The straight sides; the corners paint the rest.
    painter.fillRect(QRect(box.left(), box.top(), box.width(), kBorder), border_);
    // QRect's bottom() is top + height - 1, the last row inside the box, so a border 1 wide fits
    // exactly; right() works alike.
    painter.fillRect(QRect(box.left(), box.bottom(), box.width(), kBorder), border_);
    painter.fillRect(QRect(box.left(), box.top(), kBorder, box.height()), border_);
    painter.fillRect(QRect(box.right(), box.top(), kBorder, box.height()), border_);
}

void EditorBodyBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // In a box 100 wide the right caps start at 95 and cover columns 95 to 99.
    const int right = width() - kCornerSize;
    const int bottom = height() - kCornerSize;
    corners_[0]->move(0, 0);
    corners_[1]->move(right, 0);
    corners_[2]->move(0, bottom);
    corners_[3]->move(right, bottom);
    for (QWidget* corner : corners_)
        corner->raise();
}

} // namespace vandrel
