#pragma once

#include "core/json.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vandrel {

class JsonElement;
class JsonRecord;
class JsonEntries;

// A parsed JSON text read in place: no tree of values is built. Elements, records and entries are
// small views into it and live only as long as the document. Large texts (a drawing) are read this
// way; JsonValue stays the form for small values and for records kept as they came.
class JsonDocument {
public:
    // Text that is not JSON throws JsonDecodeException with the tree reader's message.
    explicit JsonDocument(std::string_view text);
    // The text of a tree (JsonMap callers of readers written for records).
    static JsonDocument ofTree(const JsonValue& value);
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    JsonElement root() const;

    // The deepest nesting of arrays and objects a text may have.
    static constexpr std::size_t kMaxDepth = kMaxJsonDepth;

private:
    JsonDocument();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Storage for one position in a parsed document.
struct JsonPosition {
    alignas(8) unsigned char bytes[16] = {};
};

// Any value of a document.
class JsonElement {
public:
    enum class Kind { null, boolean, integer, real, string, object, array };

    JsonElement() = default;

    Kind kind() const;
    bool isNull() const { return kind() == Kind::null; }
    bool isObject() const { return kind() == Kind::object; }
    bool isArray() const { return kind() == Kind::array; }
    bool isString() const { return kind() == Kind::string; }
    bool isReal() const { return kind() == Kind::real; }
    bool isInteger() const { return kind() == Kind::integer; }
    bool isBool() const { return kind() == Kind::boolean; }

    // The value of an element of that kind (undefined for another kind).
    double real() const;
    std::int64_t integer() const;
    bool boolean() const;
    std::string_view string() const;
    JsonRecord record() const;
    JsonEntries entries() const;

    // The element as a tree: what is kept to be written back unchanged.
    JsonValue toValue() const;
    // As jsonKindName: "int", "double", "String", …
    std::string kindName() const;

private:
    friend class JsonDocument;
    friend class JsonRecord;
    friend class JsonEntries;
    JsonPosition at_;
    bool valid_ = false;
};

// The elements of an array, in order.
class JsonEntries {
public:
    // An empty list.
    JsonEntries() = default;

    std::size_t size() const;
    bool empty() const { return size() == 0; }

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = JsonElement;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JsonElement;
        JsonElement operator*() const;
        iterator& operator++();
        bool operator==(const iterator& other) const;

    private:
        friend class JsonEntries;
        JsonPosition at_;
    };
    iterator begin() const;
    iterator end() const;

private:
    friend class JsonElement;
    JsonPosition at_;
    bool valid_ = false;
};

// An object of a document read as a record, with the strict kinds of JsonMap and the same
// reports: an integer is not a real, a required field that is missing, null or of another kind
// throws, one with a fallback is reported (Json::reportError) and gives the fallback, an optional
// one (…Or) gives none when missing or null and is reported when of another kind. Where a key
// appears twice (never in what the writer writes), the first value counts.
class JsonRecord {
public:
    // An empty record (a missing map read with an empty fallback).
    JsonRecord() = default;

    std::optional<JsonElement> get(std::string_view key) const;
    bool contains(std::string_view key) const { return get(key).has_value(); }
    std::size_t size() const;
    // fn(key, element) for every member in order.
    template <class F>
    void forEach(F&& fn) const
    {
        visit([](void* f, std::string_view key, const JsonElement& e) { (*static_cast<F*>(f))(key, e); }, &fn);
    }

    // Required fields.
    std::int64_t getInt(std::string_view key) const;
    double getDouble(std::string_view key) const;
    std::string_view getString(std::string_view key) const;
    bool getBool(std::string_view key) const;
    JsonRecord getMap(std::string_view key) const;
    JsonEntries getList(std::string_view key) const;

    // Fields with a fallback.
    std::int64_t getInt(std::string_view key, std::int64_t fallback) const;
    double getDouble(std::string_view key, double fallback) const;
    std::string_view getString(std::string_view key, std::string_view fallback) const;
    QString getQString(std::string_view key, const QString& fallback) const;
    bool getBool(std::string_view key, bool fallback) const;
    // The fallback is an empty map or list.
    JsonRecord getMapOrEmpty(std::string_view key) const;
    JsonEntries getListOrEmpty(std::string_view key) const;
    // Reported like a field with a fallback; none in its place, for a caller whose fallback is not
    // an empty map.
    std::optional<JsonRecord> getMapReported(std::string_view key) const;

    // Optional fields.
    std::optional<std::int64_t> getIntOr(std::string_view key) const;
    std::optional<double> getDoubleOr(std::string_view key) const;
    std::optional<std::string_view> getStringOr(std::string_view key) const;
    std::optional<bool> getBoolOr(std::string_view key) const;
    std::optional<JsonRecord> getMapOr(std::string_view key) const;
    std::optional<JsonEntries> getListOr(std::string_view key) const;

    // The record as a tree, kept to be written back unchanged.
    JsonValue toValue() const;

private:
    friend class JsonElement;
    using Visitor = void (*)(void*, std::string_view, const JsonElement&);
    void visit(Visitor visitor, void* context) const;
    // The element under a key whose kind is `kind`; reports or throws as the field's reading asks.
    enum class Need { required, fallback, optional };
    std::optional<JsonElement> field(std::string_view key, JsonElement::Kind kind, Need need) const;

    JsonPosition at_;
    bool valid_ = false;
};

// Reads a JsonMap with a reader written for records.
template <class F>
auto readJsonMap(const JsonMap& map, F&& read)
{
    const JsonDocument document = JsonDocument::ofTree(map.raw());
    const JsonElement root = document.root();
    return read(root.isObject() ? root.record() : JsonRecord());
}

// The element read as Json::asMap reads a value: a map as it is, a text holding a map decoded, and
// anything else reported and thrown as asMap does. `read` takes the record.
template <class F>
auto readAsMap(const JsonElement& element, F&& read)
{
    if (element.isObject())
        return read(element.record());
    const JsonMap map = Json(element.toValue()).asMap();
    return readJsonMap(map, read);
}

// As readAsMap with Json::asMapOr's reading: none (reported) where that gives none.
template <class F>
auto readAsMapOr(const JsonElement& element, F&& read) -> std::optional<decltype(read(JsonRecord()))>
{
    if (element.isObject())
        return read(element.record());
    if (const auto map = Json(element.toValue()).asMapOr())
        return readJsonMap(*map, read);
    return std::nullopt;
}

} // namespace vandrel
