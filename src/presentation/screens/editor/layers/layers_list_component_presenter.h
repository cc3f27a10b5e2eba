#pragma once

#include "core/modules/sviper_roles.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/drawable.h"
#include "presentation/screens/editor/layers/layers_list_component_state.h"

#include <QString>

namespace vandrel {

class LayersListComponent;

// A layer's name as typed or pasted, made one line: each line break (CR LF counting as one) and
// each tab becomes a space. The row shows one line.
QString oneLineLayerName(const QString& typed);

// The layers list needs nothing of the application beyond its draw controller.
class LayersListComponentInteractor : public SviperInteractor {};

using LayersListComponentConfiguration =
    SviperConfiguration<LayersListComponentState, LayersListComponentInteractor, SviperRouter, LayersListComponent*>;

// What the layers list does to the document, every change through the draw controller (so each is
// an undoable step of the drawing's history).
class LayersListComponentPresenter : public SviperPresenter<LayersListComponentConfiguration> {
public:
    using SviperPresenter::SviperPresenter;

    DrawController& controller() const;

    // A primary press on a row: the node alone selected, or added to the selection with Control
    // (never taken out of it).
    void onPressed(const DrawablePtr& node, bool control);
    // A row starts being dragged: an unselected node becomes the only selected one.
    void onItemReorderStart(const DrawablePtr& node);
    // A drop: the node moved under the parent (none: the page's root) at the index among the
    // parent's children as they are before the move.
    void onItemReorder(const DrawablePtr& node, const DrawablePtr& parent, int index);
    // Renames as an undoable step, whether or not the name differs, to the name made one line.
    void onRename(const DrawablePtr& node, const QString& name);
    void onDelete(const DrawablePtr& node);
    void onVisiblePressed(const DrawablePtr& node);
    void onLockPressed(const DrawablePtr& node);
};

} // namespace vandrel
