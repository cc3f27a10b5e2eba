#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// Decoded JSON keeps key order; integers and reals stay distinct kinds.
using JsonValue = nlohmann::ordered_json;

// The deepest nesting of arrays and objects any reader takes from a text. Everything that walks a
// value afterwards (copies, dumps, the drawables' readers) recurses once per level, and stored texts
// are outside data: a deeper text is refused before it is parsed.
inline constexpr std::size_t kMaxJsonDepth = 1024;

class Json;
class JsonMap;
class JsonList;

// A decoded value together with whatever keeps it alive.
struct JsonNode {
    std::shared_ptr<const JsonValue> owner;
    const JsonValue* value = nullptr;

    static JsonNode own(JsonValue value);
    static JsonNode borrow(const JsonValue& value) { return {nullptr, &value}; }
    JsonNode child(const JsonValue& v) const { return {owner, &v}; }
    const JsonValue& get() const { return *value; }
};

// Names of the kinds in reader messages: "int", "double", "String", "bool", "Map<String, dynamic>",
// "List<dynamic>", "Null".
std::string jsonKindName(const JsonValue& value);

// --- exceptions ------------------------------------------------------------------------------

class JsonException : public std::exception {
public:
    JsonException(const Json& json, std::string message);
    ~JsonException() override;
    JsonException(const JsonException&);
    JsonException& operator=(const JsonException&) = delete;

    virtual std::string className() const { return "JsonException"; }
    const std::string& message() const { return message_; }
    const Json& json() const { return *json_; }
    // "<Class>(message: <message>, json: <json>)"
    std::string toString() const;
    const char* what() const noexcept override;

private:
    std::unique_ptr<Json> json_;
    std::string message_;
    mutable std::string what_;
};

class JsonNullException : public JsonException {
public:
    explicit JsonNullException(const Json& json);
    std::string className() const override { return "JsonNullException"; }
};

class JsonTypeException : public JsonException {
public:
    JsonTypeException(const Json& json, const std::string& expected, const std::string& given);
    std::string className() const override { return "JsonTypeException"; }
};

class JsonFieldNullException : public JsonException {
public:
    JsonFieldNullException(const Json& json, const std::string& key, const std::string& expected);
    std::string className() const override { return "JsonFieldNullException"; }
};

class JsonFieldTypeException : public JsonException {
public:
    JsonFieldTypeException(const Json& json, const std::string& key, const std::string& expected,
                           const std::string& given);
    std::string className() const override { return "JsonFieldTypeException"; }
};

class JsonDecodeException : public JsonException {
public:
    JsonDecodeException(const Json& json, const std::string& error);
    std::string className() const override { return "JsonDecodeException"; }
};

// --- a lazy sequence over an array ------------------------------------------------------------

// Converts element i when the iteration reaches it, and again at every iteration.
template <class T>
class JsonSequence {
public:
    using Convert = std::function<T(std::size_t)>;
    JsonSequence(std::size_t size, Convert convert) : size_(size), convert_(std::move(convert)) {}

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;
        iterator(const JsonSequence* seq, std::size_t i) : seq_(seq), i_(i) {}
        T operator*() const { return seq_->convert_(i_); }
        iterator& operator++()
        {
            ++i_;
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const iterator& o) const { return i_ == o.i_; }

    private:
        const JsonSequence* seq_;
        std::size_t i_;
    };

    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size_}; }
    std::size_t size() const { return size_; }
    std::vector<T> toList() const
    {
        std::vector<T> out;
        out.reserve(size_);
        for (std::size_t i = 0; i < size_; ++i)
            out.push_back(convert_(i));
        return out;
    }

private:
    std::size_t size_;
    Convert convert_;
};

// --- wrappers ------------------------------------------------------------------------------

// Any decoded value, a text holding JSON, or an already wrapped map or list.
class Json {
public:
    using ErrorHandler = std::function<void(const JsonException&)>;

    Json();
    explicit Json(JsonValue value);
    explicit Json(JsonNode node);
    explicit Json(const JsonMap& map);
    explicit Json(const JsonList& list);
    static Json borrow(const JsonValue& value) { return Json(JsonNode::borrow(value)); }
    // Decodes a text into an owned value; throws JsonDecodeException when it is not JSON or is nested
    // deeper than kMaxJsonDepth.
    static Json decode(const std::string& text);

    const JsonValue& value() const { return node_.get(); }
    const JsonNode& node() const { return node_; }
    bool isNull() const { return wrapped_ == Wrapped::none && value().is_null(); }

    std::optional<JsonMap> asMapOr(const std::optional<JsonValue>& fallback = std::nullopt) const;
    JsonMap asMap(const std::optional<JsonValue>& fallback = std::nullopt) const;
    std::optional<JsonList> asListOr() const;

    // "Json<kind>"
    std::string toString() const;
    std::string kindName() const;

    // The hook that receives every reported reading problem (a field missing or of another kind,
    // read as its fallback). By default it goes to the log at debug level, or is counted by the
    // thread's JsonReportTally while one is held. Returns the previous hook (tests swap it).
    static ErrorHandler setErrorHandler(ErrorHandler handler);
    static void reportError(const JsonException& error);

private:
    enum class Wrapped { none, map, list };
    JsonNode node_;
    Wrapped wrapped_ = Wrapped::none;
};

// Counts what the default hook hears on this thread while it lives, instead of a log line for each:
// a large document that leaves optional fields out (another writer, an older version) reports one
// for every field of every node. The reader then notes the count once.
class JsonReportTally {
public:
    JsonReportTally();
    ~JsonReportTally();
    JsonReportTally(const JsonReportTally&) = delete;
    JsonReportTally& operator=(const JsonReportTally&) = delete;

    // The default hook's: counts a report.
    void add(const JsonException& error);

    std::size_t count() const { return count_; }
    // The text of the first report counted (empty when none was).
    const std::string& first() const { return first_; }

private:
    JsonReportTally* outer_;
    std::size_t count_ = 0;
    std::string first_;
};

// An object, read with strict kinds: required accessors throw without a fallback and report and
// return the fallback with one; optional accessors (…Or) give nothing for a missing or null field.
class JsonMap {
public:
    JsonMap();
    explicit JsonMap(JsonValue object);
    explicit JsonMap(JsonNode node);
    static JsonMap borrow(const JsonValue& object) { return JsonMap(JsonNode::borrow(object)); }

    const JsonValue& raw() const { return node_.get(); }
    const JsonNode& node() const { return node_; }
    bool contains(const std::string& key) const;
    std::vector<std::string> keys() const;
    std::size_t size() const { return raw().size(); }
    // The field's value wrapped, null when missing.
    Json get(const std::string& key) const;

    std::int64_t getInt(const std::string& key) const;
    std::int64_t getInt(const std::string& key, std::int64_t fallback) const;
    double getDouble(const std::string& key) const;
    double getDouble(const std::string& key, double fallback) const;
    std::string getString(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& fallback) const;
    QString getQString(const std::string& key, const QString& fallback) const;
    bool getBool(const std::string& key) const;
    bool getBool(const std::string& key, bool fallback) const;
    JsonMap getMap(const std::string& key) const;
    JsonMap getMap(const std::string& key, JsonValue fallback) const;
    JsonList getJsonList(const std::string& key) const;
    JsonList getJsonList(const std::string& key, JsonValue fallback) const;
    std::vector<JsonValue> getList(const std::string& key, std::vector<JsonValue> fallback) const;

    std::optional<std::int64_t> getIntOr(const std::string& key) const;
    std::optional<double> getDoubleOr(const std::string& key) const;
    std::optional<std::string> getStringOr(const std::string& key) const;
    std::optional<bool> getBoolOr(const std::string& key) const;
    std::optional<JsonMap> getMapOr(const std::string& key) const;
    std::optional<JsonList> getJsonListOr(const std::string& key) const;

    // fn(key, Json of the field) for every field in order, computed as it is iterated.
    template <class F>
    auto convertEach(F fn) const
    {
        using R = std::invoke_result_t<F&, const std::string&, const Json&>;
        auto keysInOrder = std::make_shared<std::vector<std::string>>(keys());
        JsonNode node = node_;
        return JsonSequence<R>(keysInOrder->size(), [keysInOrder, node, fn](std::size_t i) mutable {
            const std::string& key = (*keysInOrder)[i];
            return fn(key, Json(node.child(node.get().at(key))));
        });
    }

    std::string toString() const;

private:
    const JsonValue* requiredField(const std::string& key, const char* kind, bool (JsonValue::*test)() const,
                                   bool hasFallback) const;
    const JsonValue* optionalField(const std::string& key, const char* kind, bool (JsonValue::*test)() const) const;
    const JsonValue* find(const std::string& key) const;
    Json self() const;

    JsonNode node_;
};

// An array.
class JsonList {
public:
    JsonList();
    explicit JsonList(JsonValue array);
    explicit JsonList(JsonNode node);

    const JsonValue& raw() const { return node_.get(); }
    const JsonNode& node() const { return node_; }
    std::size_t size() const { return raw().size(); }
    Json at(std::size_t index) const { return Json(node_.child(raw().at(index))); }

    // Each element as T; an element of another kind throws JsonTypeException when reached.
    template <class T>
    JsonSequence<T> cast() const;

    template <class F>
    auto convert(F fn) const
    {
        using R = std::invoke_result_t<F&, const Json&>;
        JsonNode node = node_;
        return JsonSequence<R>(size(), [node, fn](std::size_t i) mutable { return fn(Json(node.child(node.get().at(i)))); });
    }

    // fn(Json(element).asMap(fallback)) for each element.
    template <class F>
    auto convertJsonMap(F fn, std::optional<JsonValue> fallback = std::nullopt) const
    {
        using R = std::invoke_result_t<F&, const JsonMap&>;
        JsonNode node = node_;
        return JsonSequence<R>(size(), [node, fn, fallback](std::size_t i) mutable {
            return fn(Json(node.child(node.get().at(i))).asMap(fallback));
        });
    }

    std::string toString() const;

private:
    JsonNode node_;
};

template <class T>
JsonSequence<T> JsonList::cast() const
{
    JsonNode node = node_;
    return JsonSequence<T>(size(), [node](std::size_t i) -> T {
        const JsonValue& element = node.get().at(i);
        const char* expected = nullptr;
        bool ok = false;
        if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, int>) {
            expected = "int";
            ok = element.is_number_integer();
        } else if constexpr (std::is_same_v<T, double>) {
            expected = "double";
            ok = element.is_number_float();
        } else if constexpr (std::is_same_v<T, std::string>) {
            expected = "String";
            ok = element.is_string();
        } else if constexpr (std::is_same_v<T, bool>) {
            expected = "bool";
            ok = element.is_boolean();
        } else {
            static_assert(std::is_same_v<T, JsonValue>, "unsupported element kind");
            return element;
        }
        if (!ok)
            throw JsonTypeException(Json(JsonList(node)), expected, jsonKindName(element));
        return element.get<T>();
    });
}

// --- writing -------------------------------------------------------------------------------

// A real as JSON: always written with a fraction (1.0), so it reads back as a real. JSON has no
// NaN or infinity; such a value is written as 0.0 and logged.
JsonValue jsonReal(double value);
void putReal(JsonValue& object, const std::string& key, double value);

} // namespace vandrel
