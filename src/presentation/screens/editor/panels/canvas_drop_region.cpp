/*
 * Wraps the canvas in a drop target. Drag enter and move are both decided by takes, which probes
 * the data for a usable format, and a drop is split into clip readers that go to the callback with
 * the drop point.
 */
#include "presentation/screens/editor/panels/canvas_drop_region.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace vandrel {

CanvasDropRegion::CanvasDropRegion(QWidget* content, QWidget* canvas, OnDropped onDropped, QWidget* parent)
    : QWidget(parent), canvas_(canvas), onDropped_(std::move(onDropped))
{
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

bool CanvasDropRegion::takes(const QMimeData& data)
{
    const std::unique_ptr<IClipReader> reader = clipReaderOf(&data);
    for (ClipFormat format : {ClipFormat::png, ClipFormat::jpeg, ClipFormat::plainText, ClipFormat::fileUri})
        if (reader->canProvide(format))
            return true;
    return false;
}

void CanvasDropRegion::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !takes(*event->mimeData()))
        return;
    // The action is set explicitly instead of accepting the proposed one, so a source that
    // proposes a move is still answered with a copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CanvasDropRegion::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData() || !takes(*event->mimeData()))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CanvasDropRegion::dropEvent(QDropEvent* event)
{
    if (!event->mimeData())
        return;
    // The drop's data lives as long as the event: the items copy what they need now.
    const std::vector<std::unique_ptr<IClipReader>> items = droppedItemsOf(*event->mimeData());
    if (items.empty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The readers are destroyed when this handler returns, so the callback must not keep
    // references to them. mapFrom needs the canvas to be a descendant of this widget.
    if (onDropped_)
        onDropped_(items, canvas_->mapFrom(this, event->position()));
}

} // namespace vandrel
