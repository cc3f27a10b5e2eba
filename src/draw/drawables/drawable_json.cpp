/*
 * Writes a node and its children as JSON and reads them back, also for undo snapshots and clones.
 * Writing goes from writeJson through writeFields to writeCommonFields, which recurses into the
 * children. Reading goes from fromJsonElement through fromJson, which makes the node by its type,
 * to readJson and restoreCommon, which also serve to restore a live node. A child record that
 * cannot be read becomes an ErrorDrawable that keeps the record, so one damaged child does not
 * cost its siblings.
 */
#include "draw/drawables/drawable.h"

#include "core/json_pieces.h"
#include "draw/drawables/drawable_kinds.h"
#include "draw/drawables/error_drawable.h"
#include "draw/models/draw_effect.h"
#include "draw/models/off_thread_read.h"
#include "draw/models/painter.h"
#include "draw/models/value_json.h"

#include <utility>

namespace vandrel {

namespace {

// The record's "type" when it is a map with a text type.
std::optional<std::string_view> recordType(const JsonElement& record)
{
    if (!record.isObject())
        return std::nullopt;
    const auto type = record.record().get("type");
    if (!type || !type->isString())
        return std::nullopt;
    return type->string();
}

// Set while an undo snapshot is written: the nodes write their stored sizes.
thread_local bool writingSnapshot = false;

} // namespace

void Drawable::writeJson(JsonWriter& out) const
{
    out.beginObject();
    writeFields(out);
    out.endObject();
}

JsonValue Drawable::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

JsonValue Drawable::snapshot() const
{
    // Puts the old value back even when writing throws, and a snapshot taken inside another leaves
    // the flag set for the outer one.
    struct Scope {
        bool outer = std::exchange(writingSnapshot, true);
        ~Scope() { writingSnapshot = outer; }
    } scope;
    return toJson();
}

void Drawable::writeFields(JsonWriter& out) const
{
    writeCommonFields(out);
}

void Drawable::writeCommonFields(JsonWriter& out) const
{
    out.string("type", enumNameView(drawableType()));
    out.string("name", name());
    out.boolean("visible", visible());
    out.boolean("locked", locked());
    out.boolean("aspect_locked", aspectLocked());
    out.real("aspect", aspect());
    out.key("matrix");
    matrix_.writeJson(out);
    out.key("size");
    writeSize(out, writingSnapshot ? storedSize() : size());
    out.beginArray("effects");
    for (const auto& effect : effects_.peek())
        effect->writeJson(out);
    out.endArray();
    out.beginArray("children");
    const DrawableList& children = children_.peek();
    // Each piece captures the child's shared pointer, so the node lives until its piece is
    // written.
    if (JsonPieces* pieces = out.pieces()) {
        // A drawing written a piece at a time: each child is a piece of its own.
        for (const DrawablePtr& child : children)
            pieces->later(out, [child](JsonWriter& piece) { child->writeJson(piece); });
    } else {
        // Each child is warmed in steps before its turn: child 3 has its fields fetched at i = 0,
        // its name and painter at i = 1 and its brush at i = 2, then is written at i = 3. The
        // order matters, since each step reads pointers that the one before brought in.
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i + 3 < children.size())
                children[i + 3]->prefetchFields();
            if (i + 2 < children.size())
                children[i + 2]->prefetchParts(1);
            if (i + 1 < children.size())
                children[i + 1]->prefetchParts(2);
            children[i]->writeJson(out);
        }
    }
    out.endArray();
    out.key("painter");
    fillPainter()->writeJson(out);
    // Older readers ignore it; without it a node read back would jump by its anchor offset.
    if (anchorPoint() != Alignment::topLeft()) {
        out.key("anchorPoint");
        writeAlignment(out, anchorPoint());
    }
}

// Hints to the processor only, so they change speed and not output. The matrix is fetched at
// offsets 0, 64 and 128, as one hint covers a single cache line, commonly 64 bytes.
void Drawable::prefetchFields() const
{
    __builtin_prefetch(this);
    __builtin_prefetch(&name_.peek());
    __builtin_prefetch(&visible_.peek());
    __builtin_prefetch(&locked_.peek());
    __builtin_prefetch(&aspectLocked_.peek());
    __builtin_prefetch(&aspect_.peek());
    __builtin_prefetch(&size_.peek());
    __builtin_prefetch(&fillPainter_.peek());
    __builtin_prefetch(&children_.peek());
    __builtin_prefetch(&effects_.peek());
    __builtin_prefetch(&matrix_);
    __builtin_prefetch(reinterpret_cast<const char*>(&matrix_) + 64);
    __builtin_prefetch(reinterpret_cast<const char*>(&matrix_) + 128);
    __builtin_prefetch(&anchorPoint_.peek());
}

// Depth 2 follows the painter to its brush, so it belongs after depth 1, which fetched the
// painter.
void Drawable::prefetchParts(int depth) const
{
    if (depth == 1) {
        __builtin_prefetch(name_.peek().constData());
        prefetchObject(fillPainter_.peek().get(), sizeof(FillPainter));
    } else if (const auto& painter = fillPainter_.peek()) {
        prefetchObject(painter->brush().get(), kBrushPrefetchBytes);
    }
}

void Drawable::readJson(const JsonRecord& record)
{
    restoreCommon(record);
}

void Drawable::restore(const JsonMap& map)
{
    readJsonMap(map, [this](const JsonRecord& record) { readJson(record); });
}

// A missing key resets its field to the default, for instance visible to true and aspect to 1.0,
// rather than leaving the old value.
void Drawable::restoreCommon(const JsonRecord& map)
{
    name_.setValue(map.getQString("name", QStringLiteral("Drawable")));
    visible_.setValue(map.getBool("visible", true));
    locked_.setValue(map.getBool("locked", false));
    aspectLocked_.setValue(map.getBool("aspect_locked", false));
    size_.setValue(sizeFromJson(map.getMapOrEmpty("size")));
    aspect_.setValue(map.getDouble("aspect", 1.0));
    matrix_.restoreFromJson(map.getMapOrEmpty("matrix"));
    // A live node keeps its painter (see Painter::restore): older undo steps that hold it or its
    // brush go on acting on the one it shows.
    if (!paintersFromRecord_)
        fillPainter()->restore(map.getMapOrEmpty("painter"));

    // A copy, because removeEffect changes the list being walked.
    const std::vector<std::shared_ptr<DrawEffect>> oldEffects = effects_.peek();
    for (const auto& effect : oldEffects)
        removeEffect(effect);
    for (const JsonElement effect : map.getListOrEmpty("effects"))
        addEffect(DrawEffect::fromJsonElement(effect));

    restoreChildren(map);

    // writeCommonFields leaves the key out for a top-left anchor, so its absence means top-left.
    Alignment anchor = Alignment::topLeft();
    if (auto stored = map.getMapOr("anchorPoint"))
        anchor = alignmentFromJson(*stored);
    // Set directly and not through setAnchorPoint, which keeps the node in place on the page; here
    // the stored matrix already belongs to this anchor.
    anchorPoint_.setValue(anchor);
    recalculateBounds();
}

void Drawable::restoreChildren(const JsonRecord& map)
{
    const JsonEntries list = map.getListOrEmpty("children");
    const std::vector<JsonElement> records(list.begin(), list.end());
    // Copied, since both ways below can change children_ while going through it.
    const DrawableList current = children_.peek();

    // A live node restored from a snapshot keeps its children while they still match, so older
    // undo steps that hold them go on acting on nodes of the tree.
    bool matches = current.size() == records.size();
    // Count and types must agree in order, so one difference rebuilds all the children: two nodes
    // against three records do not match, nor does a list holding a node of unknown type.
    for (std::size_t i = 0; matches && i < current.size(); ++i) {
        const auto type = recordType(records[i]);
        matches = type && current[i]->drawableType() != DrawableType::unknown &&
                  *type == enumNameView(current[i]->drawableType());
    }
    if (matches) {
        for (std::size_t i = 0; i < current.size(); ++i) {
            try {
                current[i]->readJson(records[i].record());
            } catch (const std::exception&) {
                // A damaged record: the child becomes an error node that keeps it.
                auto replacement = make<ErrorDrawable>(records[i].toValue(), true);
                // Replacing in place keeps the length, so `i` still names the same child in the
                // copy and in children_.
                current[i]->setParent(nullptr);
                children_.set(i, replacement);
                replacement->setParent(this);
            }
        }
        return;
    }

    for (const DrawablePtr& child : current)
        removeChild(child);
    // fromJsonElement turns a failing record into an error node, so there is one node for each
    // record, in the same order.
    DrawableList added;
    added.reserve(records.size());
    for (const JsonElement& record : records)
        added.push_back(fromJsonElement(record));
    children_.addAll(added);
    for (const DrawablePtr& child : added)
        child->setParent(this);
}

DrawablePtr Drawable::fromJson(const JsonRecord& map)
{
    // A read nobody waits for any more goes no further.
    if (const OffThreadRead* read = OffThreadRead::current())
        read->throwIfStopped();
    const auto type = byNameOr<DrawableType>(map.getString("type", ""));
    DrawablePtr node;
    bool painted = false;
    if (type && *type != DrawableType::unknown) {
        // createPainted gets the record, so the node can start with the painter stored there; a
        // kind it returns nothing for is made plain and gets its painter in restoreCommon.
        node = DrawableKinds::all().createPainted(*type, map);
        painted = node != nullptr;
        if (!node)
            node = DrawableKinds::all().create(*type);
    }
    if (!node)
        return make<ErrorDrawable>(map.toValue());
    // Only while it reads this record (a node that fails to read is dropped with the exception).
    node->paintersFromRecord_ = painted;
    node->readJson(map);
    // Cleared so that a later restore from a snapshot does update the painter.
    node->paintersFromRecord_ = false;
    return node;
}

std::shared_ptr<FillPainter> Drawable::fillPainterOf(const JsonRecord& record)
{
    return FillPainter::fromJson(record.getMapOrEmpty("painter"));
}

DrawablePtr Drawable::fromJson(const JsonMap& map)
{
    return readJsonMap(map, [](const JsonRecord& record) { return fromJson(record); });
}

DrawablePtr Drawable::fromJsonElement(const JsonElement& element)
{
    try {
        if (auto node = readAsMapOr(element, [](const JsonRecord& record) { return fromJson(record); }))
            return *node;
    } catch (const std::exception&) {
        // Kept below as it came.
    }
    // Reached by an element that does not read as a map and by a read that threw; marked exact, it
    // is written back unchanged.
    return make<ErrorDrawable>(element.toValue(), true);
}

DrawablePtr Drawable::fromJsonValue(const JsonValue& value)
{
    const JsonDocument document = JsonDocument::ofTree(value);
    return fromJsonElement(document.root());
}

// Goes through text, so the copy shares no node with the original: the children too are decoded
// anew.
DrawablePtr Drawable::clone() const
{
    JsonWriter out;
    writeJson(out);
    const JsonDocument document(out.text());
    return fromJsonElement(document.root());
}

// --- ErrorDrawable -------------------------------------------------------------------------------

ErrorDrawable::ErrorDrawable(ConstructKey key, JsonValue record, bool exact)
    : Drawable(key, DrawableArgs{.name = QStringLiteral("Failed to decode drawable")}), record_(std::move(record)),
      exact_(exact || !record_.is_object())
{
}

void ErrorDrawable::writeJson(JsonWriter& out) const
{
    // Exact also covers a record that is not an object, which has no entries to merge.
    if (exact_) {
        out.value(record_);
        return;
    }
    JsonValue merged = jsonValueOf([this](JsonWriter& common) {
        common.beginObject();
        writeCommonFields(common);
        common.endObject();
    });
    mergeJsonEntries(merged, record_, true);
    out.value(merged);
}

} // namespace vandrel
