#pragma once

#include "core/observable.h"
#include "draw/models/brush.h"

#include <QWidget>

#include <memory>

namespace vandrel {

// A small square showing a brush, with 2 pixels of space around it and corners of radius 2: a
// none brush as white with a red diagonal, any other as its paint for the square (nothing while it
// cannot paint yet, such as an image not loaded). It repaints whenever the brush notifies.
class BrushPreview : public QWidget {
public:
    static constexpr int kSpacing = 2;

    explicit BrushPreview(std::shared_ptr<Brush> brush, QWidget* parent = nullptr);

    const std::shared_ptr<Brush>& brush() const { return brush_; }
    void setBrush(std::shared_ptr<Brush> brush);

    QSize sizeHint() const override { return QSize(28, 28); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<Brush> brush_;
    ScopedSubscription watch_;
};

} // namespace vandrel
