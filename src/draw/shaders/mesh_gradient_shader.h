#pragma once

#include "entities/color.h"

#include <QImage>
#include <QPointF>
#include <QSize>

#include <vector>

namespace vandrel {

// One coloured point of a mesh gradient: its place in the unit square of the painted box, its
// strength and its spread.
struct MeshPoint {
    QPointF position;
    double strength = 1.0;
    double sigma = 0.2;
    Color color;
};

// The mesh-gradient blend rendered into an image of `size` pixels: at every pixel centre (u, v) in
// the unit square each point weighs strength * exp(-d^2 / (2 sigma^2)), d being its distance, and
// the colour is the weighted mean of the points' colours. No points give a transparent image.
QImage renderMeshGradient(const QSize& size, const std::vector<MeshPoint>& points);

} // namespace vandrel
