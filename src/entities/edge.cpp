/*
 * Converts edges to and from text and to Qt alignments. The lookup by name has no table of its
 * own: it walks kEdges and compares each result of name, so an edge must be in both that array and
 * the switch to be found.
 */
#include "entities/edge.h"

#include "entities/enum_names.h"

namespace vandrel {

const char* name(Edge edge)
{
    // A value outside the enumerators falls past the switch and gives an empty string, not null.
    switch (edge) {
    case Edge::top:
        return "top";
    case Edge::topLeft:
        return "topLeft";
    case Edge::topRight:
        return "topRight";
    case Edge::left:
        return "left";
    case Edge::right:
        return "right";
    case Edge::bottom:
        return "bottom";
    case Edge::bottomLeft:
        return "bottomLeft";
    case Edge::bottomRight:
        return "bottomRight";
    }
    return "";
}

std::string toString(Edge edge)
{
    return std::string("Edge.") + name(edge);
}

std::optional<Edge> edgeFromName(const std::string& text)
{
    // The match is on the bare name: "topLeft" is found, "Edge.topLeft" gives none.
    return enumFromName(kEdges, text);
}

Qt::Alignment alignment(Edge edge)
{
    // A side is centred along its other axis; a corner fixes both.
    switch (edge) {
    case Edge::top:
        return Qt::AlignTop | Qt::AlignHCenter;
    case Edge::topLeft:
        return Qt::AlignTop | Qt::AlignLeft;
    case Edge::topRight:
        return Qt::AlignTop | Qt::AlignRight;
    case Edge::left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case Edge::right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Edge::bottom:
        return Qt::AlignBottom | Qt::AlignHCenter;
    case Edge::bottomLeft:
        return Qt::AlignBottom | Qt::AlignLeft;
    case Edge::bottomRight:
        return Qt::AlignBottom | Qt::AlignRight;
    }
    return Qt::AlignCenter;
}

} // namespace vandrel
