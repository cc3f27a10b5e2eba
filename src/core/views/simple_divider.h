#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

namespace vandrel {

// A one-pixel line in a colour, horizontal (as wide as the parent allows) or vertical (as high as
// the parent allows), with optional space around it.
class SimpleDivider : public QWidget {
    Q_OBJECT
public:
    explicit SimpleDivider(QColor color, bool vertical = false, QMargins inset = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    bool vertical_;
    QMargins inset_;
};

} // namespace vandrel
