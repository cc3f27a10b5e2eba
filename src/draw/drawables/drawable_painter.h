#pragma once

#include <vector>

namespace vandrel {

class DrawCanvas;
class Drawable;

// Chooses what a painting pass paints, node by node (a canvas painting one area from its cache).
class PaintFilter {
public:
    enum class Own {
        paint, // paint the node's own part as usual
        skip,  // leave it out (its children may still be painted)
        done,  // the filter painted it
    };

    virtual ~PaintFilter() = default;
    // Whether anything of the node's subtree is painted; false skips it whole.
    virtual bool paintsSubtree(Drawable& node) = 0;
    // Decides about the node's own part; the canvas is in the node's size frame.
    virtual Own paintOwn(DrawCanvas& canvas, Drawable& node) = 0;
    // The children of the node that may paint anything, in their order, where the filter knows
    // them (from an index of the page by area); none to look at every child.
    virtual const std::vector<Drawable*>* childrenToVisit(Drawable& node)
    {
        (void)node;
        return nullptr;
    }
};

// Paints a node and its subtree in the canvas's current frame (the node's parent's size frame):
// nothing for a hidden node; otherwise, under its matrix and minus its anchor offset, its own part
// (paintOwnPart), then each child in order. The filter, when given, may leave parts out.
void paintDrawable(DrawCanvas& canvas, Drawable& drawable, PaintFilter* filter = nullptr);

// A node's own part in its size frame: its effects before, its own drawing, its effects after, and
// a group's decoration.
void paintOwnPart(DrawCanvas& canvas, Drawable& drawable);

} // namespace vandrel
