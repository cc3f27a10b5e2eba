#pragma once

#include <QPointer>
#include <QWidget>

namespace vandrel {

// Widens the area that takes taps: its size is the child's, raised to at least the minimum size;
// the child stays at its own size, centred. A press, move, release or double click inside the box
// that misses the child reaches the child as one at its centre. With a zero minimum size it is
// exactly its child.
class TapExpander : public QWidget {
public:
    TapExpander(QSizeF minSize, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forward(QMouseEvent* event);

    QSizeF minSize_;
    QPointer<QWidget> child_;
    bool forwarding_ = false;
};

} // namespace vandrel
