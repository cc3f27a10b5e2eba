#include "draw/drawables/drawable.h"

#include "draw/drawables/drawable_kinds.h"
#include "draw/drawables/error_drawable.h"
#include "draw/models/draw_effect.h"
#include "draw/models/painter.h"
#include "draw/models/value_json.h"

namespace vandrel {

namespace {

// The record's "type" when it is a map with a text type.
std::optional<std::string> recordType(const JsonValue& record)
{
    if (!record.is_object())
        return std::nullopt;
    auto it = record.find("type");
    if (it == record.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

JsonValue Drawable::commonJson() const
{
    JsonValue out = JsonValue::object();
    out["type"] = enumName(drawableType());
    out["name"] = name().toStdString();
    out["visible"] = visible();
    out["locked"] = locked();
    out["aspect_locked"] = aspectLocked();
    putReal(out, "aspect", aspect());
    out["matrix"] = matrix_.toJson();
    out["size"] = sizeToJson(size());
    JsonValue effects = JsonValue::array();
    for (const auto& effect : effects_.peek())
        effects.push_back(effect->toJson());
    out["effects"] = std::move(effects);
    JsonValue children = JsonValue::array();
    for (const auto& child : children_.peek())
        children.push_back(child->toJson());
    out["children"] = std::move(children);
    out["painter"] = fillPainter()->toJson();
    // Older readers ignore it; without it a node read back would jump by its anchor offset.
    if (anchorPoint() != Alignment::topLeft())
        out["anchorPoint"] = alignmentToJson(anchorPoint());
    return out;
}

JsonValue Drawable::toJson() const
{
    return commonJson();
}

void Drawable::restore(const JsonMap& map)
{
    restoreCommon(map);
}

void Drawable::restoreCommon(const JsonMap& map)
{
    name_.setValue(map.getQString("name", QStringLiteral("Drawable")));
    visible_.setValue(map.getBool("visible", true));
    locked_.setValue(map.getBool("locked", false));
    aspectLocked_.setValue(map.getBool("aspect_locked", false));
    size_.setValue(sizeFromJson(map.getMap("size", JsonValue::object())));
    aspect_.setValue(map.getDouble("aspect", 1.0));
    matrix_.restoreFromJson(map.getMap("matrix", JsonValue::object()));
    setFillPainter(FillPainter::fromJson(map.getMap("painter", JsonValue::object())));

    const std::vector<std::shared_ptr<DrawEffect>> oldEffects = effects_.peek();
    for (const auto& effect : oldEffects)
        removeEffect(effect);
    const JsonList effects = map.getJsonList("effects", JsonValue::array());
    for (std::size_t i = 0; i < effects.size(); ++i)
        addEffect(DrawEffect::fromJsonValue(effects.raw()[i]));

    restoreChildren(map);

    Alignment anchor = Alignment::topLeft();
    if (auto stored = map.getMapOr("anchorPoint"))
        anchor = alignmentFromJson(*stored);
    anchorPoint_.setValue(anchor);
    recalculateBounds();
}

void Drawable::restoreChildren(const JsonMap& map)
{
    const JsonList list = map.getJsonList("children", JsonValue::array());
    const JsonValue& records = list.raw();
    const DrawableList current = children_.peek();

    // A live node restored from a snapshot keeps its children while they still match, so older
    // undo steps that hold them go on acting on nodes of the tree.
    bool matches = current.size() == records.size();
    for (std::size_t i = 0; matches && i < current.size(); ++i) {
        const auto type = recordType(records[i]);
        matches = type && current[i]->drawableType() != DrawableType::unknown &&
                  *type == enumName(current[i]->drawableType());
    }
    if (matches) {
        for (std::size_t i = 0; i < current.size(); ++i) {
            try {
                current[i]->restore(JsonMap(list.node().child(records[i])));
            } catch (const std::exception&) {
                // A damaged record: the child becomes an error node that keeps it.
                auto replacement = make<ErrorDrawable>(records[i], true);
                current[i]->setParent(nullptr);
                children_.set(i, replacement);
                replacement->setParent(this);
            }
        }
        return;
    }

    for (const DrawablePtr& child : current)
        removeChild(child);
    DrawableList added;
    added.reserve(records.size());
    for (const JsonValue& record : records)
        added.push_back(fromJsonValue(record));
    children_.addAll(added);
    for (const DrawablePtr& child : added)
        child->setParent(this);
}

DrawablePtr Drawable::fromJson(const JsonMap& map)
{
    const auto type = byNameOr<DrawableType>(map.getString("type", ""));
    DrawablePtr node;
    if (type && *type != DrawableType::unknown)
        node = DrawableKinds::all().create(*type);
    if (!node)
        return make<ErrorDrawable>(map.raw());
    node->restore(map);
    return node;
}

DrawablePtr Drawable::fromJsonValue(const JsonValue& value)
{
    try {
        if (auto map = Json::borrow(value).asMapOr())
            return fromJson(*map);
    } catch (const std::exception&) {
        // Kept below as it came.
    }
    return make<ErrorDrawable>(value, true);
}

DrawablePtr Drawable::clone() const
{
    return fromJsonValue(toJson());
}

// --- ErrorDrawable -------------------------------------------------------------------------------

ErrorDrawable::ErrorDrawable(ConstructKey key, JsonValue record, bool exact)
    : Drawable(key, DrawableArgs{.name = QStringLiteral("Failed to decode drawable")}), record_(std::move(record)),
      exact_(exact || !record_.is_object())
{
}

JsonValue ErrorDrawable::toJson() const
{
    if (exact_)
        return record_;
    JsonValue out = commonJson();
    mergeJsonEntries(out, record_, true);
    return out;
}

} // namespace vandrel
