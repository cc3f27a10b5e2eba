#pragma once

namespace vandrel {

class DrawCanvas;
class Drawable;

// Paints a node and its subtree in the canvas's current frame (the node's parent's size frame):
// nothing for a hidden node; otherwise, under its matrix and minus its anchor offset, its effects
// before, its own drawing, its effects after, a group's decoration, then each child in order.
void paintDrawable(DrawCanvas& canvas, Drawable& drawable);

} // namespace vandrel
