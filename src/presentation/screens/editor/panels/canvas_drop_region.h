#pragma once

#include "platform/clipboard.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

// Holds the canvas (in `content`, the canvas itself or a view around it) and takes what is dragged
// onto it: images, image files and text. Every drag it can take is answered with a copy; a drop
// hands its items, and the drop point in the canvas's own coordinates, to the callback. Pointer
// input goes to the canvas as before.
class CanvasDropRegion : public QWidget {
public:
    using OnDropped = std::function<void(const std::vector<std::unique_ptr<IClipReader>>& items, const QPointF& at)>;

    CanvasDropRegion(QWidget* content, QWidget* canvas, OnDropped onDropped, QWidget* parent = nullptr);

    // Whether a drag carrying the data is taken.
    static bool takes(const QMimeData& data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* canvas_;
    OnDropped onDropped_;
};

} // namespace vandrel
