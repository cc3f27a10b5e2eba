/*
 * Draws a mesh gradient as a cached image stretched over the node's box, and reads and writes the
 * mesh. Replacing the grid raises a revision number, which goes to the cache together with the
 * pixel size wanted for the current zoom. Square corners take the image directly; rounded ones go
 * through a layer whose corners are then erased. The mesh keys come before the rectangle's keys,
 * both in writing and in reading.
 */
#include "draw/drawables/mesh_gradient_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/common/rrecto.h"

#include <cmath>

namespace vandrel {

namespace {

MeshGrid defaultGrid()
{
    // Points lie in unit coordinates, left to right and then down, with the colours listed in the
    // same order.
    MeshGrid grid;
    grid.colors = {Color::black(), Color::white(), Color::black(), Color::white()};
    grid.vertices = {MeshVertex(0.0, 0.0), MeshVertex(1.0, 0.0), MeshVertex(0.0, 1.0), MeshVertex(1.0, 1.0)};
    return grid;
}

// Pixels per unit for a device scale, in steps of a quarter octave: a zoom that eases renders the
// mesh anew only when it has changed by a step.
double steppedScale(double scale)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative scales;
    // the logarithm below needs a positive finite number.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return 1.0;
    // Rounding up means the image has no fewer pixels than the scale asks for. Scales 1.5 and 1.6
    // both give 2^0.75, about 1.68, so a zoom between them keeps the same image size.
    return std::exp2(std::ceil(std::log2(scale) * 4.0) / 4.0);
}

void writeControl(JsonWriter& out, std::string_view key, const std::shared_ptr<const MeshVertex>& control)
{
    out.key(key);
    if (control)
        MeshGradientDrawable::writeVertex(out, *control);
    else
        out.null();
}

// Works in mutual recursion with vertexFromJson(), so a control may itself be a bezier point with
// controls. A control that is missing or not finite becomes null, and the point that holds it is
// still kept.
std::shared_ptr<const MeshVertex> controlFromJson(const JsonRecord& record, std::string_view key)
{
    const auto map = record.getMapOr(key);
    if (!map)
        return nullptr;
    auto vertex = MeshGradientDrawable::vertexFromJson(*map);
    return vertex ? std::make_shared<const MeshVertex>(std::move(*vertex)) : nullptr;
}

void writeColors(JsonWriter& out, std::string_view key, const std::vector<Color>& colors)
{
    out.beginArray(key);
    for (const Color& c : colors)
        c.writeJson(out);
    out.endArray();
}

} // namespace

MeshGradientDrawable::MeshGradientDrawable(ConstructKey key) : RectangleShapeDrawable(key), grid_(defaultGrid()) {}

void MeshGradientDrawable::setGrid(MeshGrid grid)
{
    grid_ = std::move(grid);
    // The grid must not change without this step, as the revision is what tells the cache that the
    // content differs.
    ++revision_;
    repaint();
}

void MeshGradientDrawable::draw(DrawCanvas& canvas)
{
    const QSizeF s = size();
    // Normalized so that a negative width or height still gives a box that can be drawn.
    const QRectF box = QRectF(0.0, 0.0, s.width(), s.height()).normalized();
    if (box.isEmpty())
        return;
    const QTransform device = canvas.painter().deviceTransform();
    // The length of the transformed unit x vector, so turning the canvas leaves the resolution
    // alone: after a quarter turn m11 is 0 and m12 is 1, which still gives 1.
    const double sx = steppedScale(std::hypot(device.m11(), device.m12()));
    const double sy = steppedScale(std::hypot(device.m21(), device.m22()));
    // Capped before the cast, since converting a double beyond the range of int is undefined.
    const QSize pixels(static_cast<int>(std::ceil(std::min(box.width() * sx, 1e6))),
                       static_cast<int>(std::ceil(std::min(box.height() * sy, 1e6))));
    const QImage& image = cache_.image(grid_, revision_, pixels);

    const double radius = borderRadius();
    const auto paintImage = [&] {
        // Asked for at each call, not captured beforehand, because the canvas may hand out another
        // painter once a layer is open.
        QPainter& p = canvas.painter();
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(box, image, QRectF(image.rect()));
        p.restore();
    };
    // NaN fails every ordered comparison, so it needs its own test to end up with square corners.
    if (std::isnan(radius) || radius <= 0.0) {
        paintImage();
        return;
    }
    // Through a layer whose outside of the rounded box is then cleared with antialiased edges (a
    // clip path would cut them hard).
    canvas.saveLayer({}, box);
    paintImage();
    QPainterPath outside;
    // The margin of 2 keeps the antialiased outer edge of this path away from the mesh.
    outside.addRect(box.adjusted(-2.0, -2.0, 2.0, 2.0));
    const Radius corner = Radius::circular(radius);
    outside.addPath(RRecto::fromLTRBAndCorners(Recto::fromRect(box), corner, corner, corner, corner).toPath());
    // The rounded box lies inside two outlines and so counts as outside the fill; only the corners
    // and the margin are filled.
    outside.setFillRule(Qt::OddEvenFill);
    QPainter& p = canvas.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Takes away what is already painted, by the alpha of the fill, so the black itself never
    // shows. It needs the layer: straight on the canvas it would also erase whatever lies beneath
    // the node.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.fillPath(outside, Qt::black);
    p.restore();
    canvas.restore();
}

void MeshGradientDrawable::writeVertex(JsonWriter& out, const MeshVertex& vertex)
{
    out.beginObject();
    out.real("x", vertex.x);
    out.real("y", vertex.y);
    if (vertex.bezier) {
        out.string(std::string_view("type"), std::string_view("bezier"));
        writeControl(out, "north", vertex.north);
        writeControl(out, "south", vertex.south);
        writeControl(out, "west", vertex.west);
        writeControl(out, "east", vertex.east);
    }
    out.endObject();
}

std::optional<MeshVertex> MeshGradientDrawable::vertexFromJson(const JsonRecord& record)
{
    MeshVertex vertex;
    vertex.x = record.getDouble("x", 0.0);
    vertex.y = record.getDouble("y", 0.0);
    // Refuses the whole point, before its controls are read.
    if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y))
        return std::nullopt;
    const auto type = record.getStringOr("type");
    if (type && *type == "bezier") {
        vertex.bezier = true;
        vertex.north = controlFromJson(record, "north");
        vertex.south = controlFromJson(record, "south");
        vertex.west = controlFromJson(record, "west");
        vertex.east = controlFromJson(record, "east");
    }
    return vertex;
}

std::optional<MeshVertex> MeshGradientDrawable::vertexFromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return vertexFromJson(record); });
}

void MeshGradientDrawable::writeFields(JsonWriter& out) const
{
    // The sides are written beside the lists because the lists alone do not tell how the points
    // fall into rows.
    out.integer("width", grid_.width);
    out.integer("height", grid_.height);
    writeColors(out, "colors", grid_.colors);
    out.beginArray("vertices");
    for (const MeshVertex& v : grid_.vertices)
        writeVertex(out, v);
    out.endArray();
    out.key("backgroundColor");
    if (grid_.backgroundColor)
        grid_.backgroundColor->writeJson(out);
    else
        out.null();
    out.key("fallbackColor");
    grid_.fallbackColor.writeJson(out);
    out.boolean("smoothColors", grid_.smoothColors);
    RectangleShapeDrawable::writeFields(out);
}

void MeshGradientDrawable::readJson(const JsonRecord& record)
{
    // Built aside and handed over whole through setGrid(), so loading raises the revision once.
    MeshGrid grid;
    // The clamp bounds what a document can ask for: -3 becomes 0 and 100 becomes 64.
    grid.width = std::clamp<std::int64_t>(record.getInt("width", 2), 0, kMaxGridSide);
    grid.height = std::clamp<std::int64_t>(record.getInt("height", 2), 0, kMaxGridSide);
    for (const JsonElement entry : record.getListOrEmpty("colors")) {
        if (grid.colors.size() >= kMaxPoints)
            break;
        grid.colors.push_back(readAsMap(entry, [](const JsonRecord& color) { return Color::fromJson(color); }));
    }
    for (const JsonElement entry : record.getListOrEmpty("vertices")) {
        // Counts the points kept so far, so refused ones do not use up the limit of 4096.
        if (grid.vertices.size() >= kMaxPoints)
            break;
        if (auto vertex = readAsMap(entry, [](const JsonRecord& map) { return vertexFromJson(map); }))
            grid.vertices.push_back(std::move(*vertex));
    }
    // A missing or null entry leaves the background unset, matching the null that writeFields()
    // puts out for it.
    if (auto background = record.getMapOr("backgroundColor"))
        grid.backgroundColor = Color::fromJson(*background);
    grid.fallbackColor = Color::fromJson(record.getMapOrEmpty("fallbackColor"));
    grid.smoothColors = record.getBool("smoothColors", true);
    setGrid(std::move(grid));
    RectangleShapeDrawable::readJson(record);
}

} // namespace vandrel
