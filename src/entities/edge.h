#pragma once

#include <Qt>

#include <array>
#include <optional>
#include <string>

namespace vandrel {

// The sides and corners of a window or region, used by name by the resize borders.
enum class Edge { top, topLeft, topRight, left, right, bottom, bottomLeft, bottomRight };

inline constexpr std::array<Edge, 8> kEdges = {Edge::top,   Edge::topLeft, Edge::topRight,   Edge::left,
                                               Edge::right, Edge::bottom,  Edge::bottomLeft, Edge::bottomRight};

// "topLeft"
const char* name(Edge edge);
// "Edge.topLeft"
std::string toString(Edge edge);
std::optional<Edge> edgeFromName(const std::string& name);
// Where the side or corner lies, as an alignment (top-left is Qt::AlignTop | Qt::AlignLeft).
Qt::Alignment alignment(Edge edge);

} // namespace vandrel
