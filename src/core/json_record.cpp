/*
 * Reads JSON through simdjson and hands out light views of the result instead of building a tree.
 * JsonDocument owns the parser and its memory; elements, records, entries and their iterators hold
 * only a simdjson handle, copied as bytes into a JsonPosition, so they and the strings they give
 * must not outlive the document. Control runs from root() to record() or entries(), and the typed
 * getters of JsonRecord share field(), which decides between a value, a report and an exception.
 * toValue() is the way out to a JsonValue that stands on its own.
 */
#include "core/json_record.h"

// simdjson's result types trip GCC's uninitialised-use guess where their value is taken unchecked.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <type_traits>

namespace vandrel {

namespace dom = simdjson::dom;

namespace {

// store and load copy these handles with memcpy, which is defined only for trivially copyable
// types and must not run past the bytes of a JsonPosition.
static_assert(std::is_trivially_copyable_v<dom::element> && sizeof(dom::element) <= sizeof(JsonPosition));
static_assert(std::is_trivially_copyable_v<dom::array::iterator> &&
              sizeof(dom::array::iterator) <= sizeof(JsonPosition));

template <class T>
JsonPosition store(const T& value)
{
    JsonPosition position;
    std::memcpy(position.bytes, &value, sizeof(T));
    return position;
}

// The bytes carry no tag of their type, so T must be the type that was stored: dom::element in
// elements, records and entries, dom::array::iterator in the iterator of JsonEntries.
template <class T>
T load(const JsonPosition& position)
{
    T value;
    std::memcpy(static_cast<void*>(&value), position.bytes, sizeof(T));
    return value;
}

const char* const kRecordMapKind = "Map<String, dynamic>";
const char* const kRecordListKind = "List<dynamic>";

const char* kindName(JsonElement::Kind kind)
{
    switch (kind) {
    case JsonElement::Kind::null:
        return "Null";
    case JsonElement::Kind::boolean:
        return "bool";
    case JsonElement::Kind::integer:
        return "int";
    case JsonElement::Kind::real:
        return "double";
    case JsonElement::Kind::string:
        return "String";
    case JsonElement::Kind::object:
        return kRecordMapKind;
    case JsonElement::Kind::array:
        return kRecordListKind;
    }
    return "dynamic";
}

// The reports name the record only by its kind, as JsonMap's do.
Json recordForReports()
{
    return Json(JsonMap());
}

// Copies an element and what lies below it, recursing once per level; the depth limit given to the
// parser bounds the recursion. The value_unsafe calls skip the error check because the switch has
// already matched the type.
JsonValue treeOf(const dom::element& element)
{
    switch (element.type()) {
    case dom::element_type::NULL_VALUE:
        return JsonValue(nullptr);
    case dom::element_type::BOOL:
        return JsonValue(bool(element.get_bool().value_unsafe()));
    case dom::element_type::INT64:
        return JsonValue(std::int64_t(element.get_int64().value_unsafe()));
    // simdjson uses this type only for integers above the signed range, such as
    // 9223372036854775808; the tree keeps them unsigned and exact.
    case dom::element_type::UINT64:
        return JsonValue(std::uint64_t(element.get_uint64().value_unsafe()));
    case dom::element_type::DOUBLE:
        return JsonValue(double(element.get_double().value_unsafe()));
    case dom::element_type::STRING:
        return JsonValue(std::string(element.get_string().value_unsafe()));
    case dom::element_type::ARRAY: {
        JsonValue out = JsonValue::array();
        const dom::array items = element.get_array().value_unsafe();
        for (dom::element item : items)
            out.push_back(treeOf(item));
        return out;
    }
    case dom::element_type::OBJECT: {
        JsonValue out = JsonValue::object();
        // A repeated key keeps its first value, as the record reader reads it.
        const dom::object fields = element.get_object().value_unsafe();
        // Both the check and the insertion search the fields kept so far, so the cost grows with
        // the square of the number of fields.
        for (dom::key_value_pair field : fields)
            if (!out.contains(field.key))
                out[std::string(field.key)] = treeOf(field.value);
        return out;
    }
    }
    return JsonValue(nullptr);
}

// --- JsonDocument ----------------------------------------------------------------------------

} // namespace

// --- JsonDocument ----------------------------------------------------------------------------

struct JsonDocument::Impl {
    // Holds the memory that root and the handles taken from it point into; another parse on the
    // same parser would invalidate them.
    dom::parser parser;
    dom::element root;

    simdjson::error_code parse(std::string_view text)
    {
        // The depth limit belongs to the parser's allocation, so it is set before parse, which
        // answers DEPTH_ERROR for a deeper text. Strings are unescaped into the parser's own
        // buffer, so the caller's text may go once this returns.
        if (auto error = parser.allocate(text.size(), kMaxDepth))
            return error;
        return parser.parse(text.data(), text.size()).get(root);
    }
};

JsonDocument::JsonDocument(std::string_view text) : impl_(std::make_unique<Impl>())
{
    const simdjson::error_code error = impl_->parse(text);
    if (!error)
        return;
    // The exception carries a copy of the whole text, made only when there is an error to throw.
    const auto decodeError = [&](const std::string& message) {
        return JsonDecodeException(Json(JsonValue(std::string(text))), message);
    };
    // The tree reader decides what is JSON and words the error; this parser only reads faster.
    JsonValue tree;
    // Parsed before the depth is looked at, so a text that is both too deep and malformed gets the
    // tree reader's syntax message.
    try {
        tree = JsonValue::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw decodeError(e.what());
    }
    // Has to come before dump, which recurses once per level of the tree.
    if (error == simdjson::DEPTH_ERROR)
        throw decodeError("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    // JSON this parser does not take as it stands (a byte-order mark, an integer past 64 bits): its
    // normal form, as the tree reader understood it.
    const std::string normal = tree.dump();
    // An integer such as 18446744073709551616 (two to the 64th) was read by the tree as a real and
    // dumped as 1.8446744073709552e+19, so here it parses, but as Kind::real, and getInt will not
    // take it.
    if (const simdjson::error_code again = impl_->parse(normal))
        throw decodeError(simdjson::error_message(again));
}

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}

// Goes through text: the dump writes the real 1.0 with its fraction, so it comes back as a real
// and not an integer, while a NaN or an infinity is dumped as null. There is no second attempt
// here; a simdjson error, excess depth included, is thrown at once.
JsonDocument JsonDocument::ofTree(const JsonValue& value)
{
    JsonDocument document;
    const std::string text = value.dump();
    if (const simdjson::error_code error = document.impl_->parse(text))
        throw JsonDecodeException(Json(value), simdjson::error_message(error));
    return document;
}

JsonDocument::~JsonDocument() = default;
// A move hands over the Impl on the heap and the parser keeps its address, so positions taken
// earlier stay good for as long as the new owner lives.
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonElement JsonDocument::root() const
{
    JsonElement element;
    element.at_ = store(impl_->root);
    element.valid_ = true;
    return element;
}

// --- JsonElement -----------------------------------------------------------------------------

JsonElement::Kind JsonElement::kind() const
{
    // A view with no position behind it counts as null, so field() treats it like a missing value.
    if (!valid_)
        return Kind::null;
    switch (load<dom::element>(at_).type()) {
    case dom::element_type::NULL_VALUE:
        return Kind::null;
    case dom::element_type::BOOL:
        return Kind::boolean;
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
        return Kind::integer;
    case dom::element_type::DOUBLE:
        return Kind::real;
    case dom::element_type::STRING:
        return Kind::string;
    case dom::element_type::ARRAY:
        return Kind::array;
    case dom::element_type::OBJECT:
        return Kind::object;
    }
    return Kind::null;
}

// The kind is not checked here, nor in the other plain readers below; it must be known first, as
// field() makes sure for the record's getters.
double JsonElement::real() const
{
    return load<dom::element>(at_).get_double().value_unsafe();
}

std::int64_t JsonElement::integer() const
{
    const auto element = load<dom::element>(at_);
    // get_int64 gives an error for these large values, so they are read unsigned and wrapped:
    // 9223372036854775808 becomes -9223372036854775808. toValue() keeps the unsigned number.
    if (element.type() == dom::element_type::UINT64)
        return static_cast<std::int64_t>(element.get_uint64().value_unsafe());
    return element.get_int64().value_unsafe();
}

bool JsonElement::boolean() const
{
    return load<dom::element>(at_).get_bool().value_unsafe();
}

// A view into the parser's buffer with escapes already resolved, valid while the document lives.
std::string_view JsonElement::string() const
{
    return load<dom::element>(at_).get_string().value_unsafe();
}

// Only relabels the same position, without reading any fields. An element of another kind gives an
// invalid record, in which every key is missing and size() is 0.
JsonRecord JsonElement::record() const
{
    JsonRecord record;
    record.at_ = at_;
    record.valid_ = valid_ && isObject();
    return record;
}

JsonEntries JsonElement::entries() const
{
    JsonEntries entries;
    entries.at_ = at_;
    entries.valid_ = valid_ && isArray();
    return entries;
}

JsonValue JsonElement::toValue() const
{
    return valid_ ? treeOf(load<dom::element>(at_)) : JsonValue(nullptr);
}

std::string JsonElement::kindName() const
{
    return vandrel::kindName(kind());
}

// --- JsonEntries -----------------------------------------------------------------------------

std::size_t JsonEntries::size() const
{
    if (!valid_)
        return 0;
    // simdjson stores this count in 24 bits and saturates it: past 16777215 entries the number
    // stays there, though iteration still reaches them all. Good for reserving, not as a loop
    // bound on huge arrays.
    const dom::array items = load<dom::element>(at_).get_array().value_unsafe();
    return items.size();
}

JsonEntries::iterator JsonEntries::begin() const
{
    // For an invalid list begin() and end() both return a default iterator, and the loop ends at
    // once because the two compare equal.
    iterator it;
    if (valid_) {
        const dom::array items = load<dom::element>(at_).get_array().value_unsafe();
        it.at_ = store(items.begin());
    }
    return it;
}

JsonEntries::iterator JsonEntries::end() const
{
    iterator it;
    if (valid_) {
        const dom::array items = load<dom::element>(at_).get_array().value_unsafe();
        it.at_ = store(items.end());
    }
    return it;
}

JsonElement JsonEntries::iterator::operator*() const
{
    JsonElement element;
    element.at_ = store(*load<dom::array::iterator>(at_));
    element.valid_ = true;
    return element;
}

// simdjson steps over a nested array or object in one jump, so advancing costs the same whatever
// the entry holds.
JsonEntries::iterator& JsonEntries::iterator::operator++()
{
    auto it = load<dom::array::iterator>(at_);
    ++it;
    at_ = store(it);
    return *this;
}

bool JsonEntries::iterator::operator==(const iterator& other) const
{
    // Compares the whole buffer, including bytes past the stored iterator, so equal iterators need
    // equal bytes there too.
    return std::memcmp(at_.bytes, other.at_.bytes, sizeof(at_.bytes)) == 0;
}

// --- JsonRecord ------------------------------------------------------------------------------

std::optional<JsonElement> JsonRecord::get(std::string_view key) const
{
    if (!valid_)
        return std::nullopt;
    const dom::object fields = load<dom::element>(at_).get_object().value_unsafe();
    // Searches from the first field at every call, so {"a":1,"a":2} gives 1 for a. To read many
    // fields of a large object, visit() passes over them once.
    for (dom::key_value_pair field : fields) {
        if (field.key == key) {
            JsonElement found;
            found.at_ = store(field.value);
            found.valid_ = true;
            return found;
        }
    }
    return std::nullopt;
}

std::size_t JsonRecord::size() const
{
    if (!valid_)
        return 0;
    const dom::object fields = load<dom::element>(at_).get_object().value_unsafe();
    // Repeated keys are counted each time: {"a":1,"a":2} has size 2 here but one field after
    // toValue(). The count saturates as in JsonEntries::size().
    return fields.size();
}

void JsonRecord::visit(Visitor visitor, void* context) const
{
    if (!valid_)
        return;
    const dom::object fields = load<dom::element>(at_).get_object().value_unsafe();
    // Fields come in text order, repeated keys included, and the visitor has no way to stop early.
    // The context is passed through untouched.
    for (dom::key_value_pair field : fields) {
        JsonElement element;
        element.at_ = store(field.value);
        element.valid_ = true;
        visitor(context, field.key, element);
    }
}

// A null field counts as missing. A missing one throws when required, is silent when optional, and
// is reported when there is a fallback; a wrong kind throws when required and is reported
// otherwise, even for optional. With "n": 1.0, getInt("n") throws, while getInt("n", 5) reports
// and gives 5, and getIntOr("n") reports and gives nothing.
std::optional<JsonElement> JsonRecord::field(std::string_view key, JsonElement::Kind kind, Need need) const
{
    const std::optional<JsonElement> value = get(key);
    const bool missing = !value || value->isNull();
    if (!missing && value->kind() == kind)
        return value;
    if (missing && need == Need::optional)
        return std::nullopt;
    // The key is copied for the exceptions only now, after the good and the silent paths have
    // returned.
    const std::string name(key);
    if (missing) {
        JsonFieldNullException error(recordForReports(), name, vandrel::kindName(kind));
        if (need == Need::required)
            throw error;
        Json::reportError(error);
    } else {
        JsonFieldTypeException error(recordForReports(), name, vandrel::kindName(kind), value->kindName());
        if (need == Need::required)
            throw error;
        Json::reportError(error);
    }
    return std::nullopt;
}

std::int64_t JsonRecord::getInt(std::string_view key) const
{
    // field() either returns a value or throws when the need is required, so this getter and the
    // ones like it dereference without a check.
    return field(key, JsonElement::Kind::integer, Need::required)->integer();
}

double JsonRecord::getDouble(std::string_view key) const
{
    // Kinds are strict: a field written as 1 is an integer and is refused here, where 1.0 is
    // taken.
    return field(key, JsonElement::Kind::real, Need::required)->real();
}

std::string_view JsonRecord::getString(std::string_view key) const
{
    return field(key, JsonElement::Kind::string, Need::required)->string();
}

bool JsonRecord::getBool(std::string_view key) const
{
    return field(key, JsonElement::Kind::boolean, Need::required)->boolean();
}

JsonRecord JsonRecord::getMap(std::string_view key) const
{
    return field(key, JsonElement::Kind::object, Need::required)->record();
}

JsonEntries JsonRecord::getList(std::string_view key) const
{
    return field(key, JsonElement::Kind::array, Need::required)->entries();
}

std::int64_t JsonRecord::getInt(std::string_view key, std::int64_t fallback) const
{
    const auto v = field(key, JsonElement::Kind::integer, Need::fallback);
    return v ? v->integer() : fallback;
}

double JsonRecord::getDouble(std::string_view key, double fallback) const
{
    const auto v = field(key, JsonElement::Kind::real, Need::fallback);
    return v ? v->real() : fallback;
}

// The result may be a view of the fallback itself, so the fallback's characters must live as long
// as the result is used.
std::string_view JsonRecord::getString(std::string_view key, std::string_view fallback) const
{
    const auto v = field(key, JsonElement::Kind::string, Need::fallback);
    return v ? v->string() : fallback;
}

QString JsonRecord::getQString(std::string_view key, const QString& fallback) const
{
    const auto v = field(key, JsonElement::Kind::string, Need::fallback);
    if (!v)
        return fallback;
    const std::string_view text = v->string();
    // Decodes the UTF-8 into a QString of its own, which may outlive the document.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool JsonRecord::getBool(std::string_view key, bool fallback) const
{
    const auto v = field(key, JsonElement::Kind::boolean, Need::fallback);
    return v ? v->boolean() : fallback;
}

JsonRecord JsonRecord::getMapOrEmpty(std::string_view key) const
{
    const auto v = field(key, JsonElement::Kind::object, Need::fallback);
    return v ? v->record() : JsonRecord();
}

JsonEntries JsonRecord::getListOrEmpty(std::string_view key) const
{
    const auto v = field(key, JsonElement::Kind::array, Need::fallback);
    return v ? v->entries() : JsonEntries();
}

// Reports like getMapOrEmpty but lets the caller see that there was no map; getMapOr differs in
// staying silent about a missing or null field.
std::optional<JsonRecord> JsonRecord::getMapReported(std::string_view key) const
{
    const auto v = field(key, JsonElement::Kind::object, Need::fallback);
    return v ? std::optional(v->record()) : std::nullopt;
}

std::optional<std::int64_t> JsonRecord::getIntOr(std::string_view key) const
{
    const auto v = field(key, JsonElement::Kind::integer, Need::optional);
    return v ? std::optional(v->integer()) : std::nullopt;
}

std::optional<double> JsonRecord::getDoubleOr(std::string_view key) const
{
    const auto v = field(key, JsonElement::Kind::real, Need::optional);
    return v ? std::optional(v->real()) : std::nullopt;
}

// The view points into the document's memory, as string() does; copy it to keep it longer.
std::optional<std::string_view> JsonRecord::getStringOr(std::string_view key) const
{
    const auto v = field(key, JsonElement::Kind::string, Need::optional);
    return v ? std::optional(v->string()) : std::nullopt;
}

std::optional<bool> JsonRecord::getBoolOr(std::string_view key) const
{
    const auto v = field(key, JsonElement::Kind::boolean, Need::optional);
    return v ? std::optional(v->boolean()) : std::nullopt;
}

std::optional<JsonRecord> JsonRecord::getMapOr(std::string_view key) const
{
    const auto v = field(key, JsonElement::Kind::object, Need::optional);
    return v ? std::optional(v->record()) : std::nullopt;
}

std::optional<JsonEntries> JsonRecord::getListOr(std::string_view key) const
{
    const auto v = field(key, JsonElement::Kind::array, Need::optional);
    return v ? std::optional(v->entries()) : std::nullopt;
}

JsonValue JsonRecord::toValue() const
{
    // An invalid record becomes an empty object, where an invalid JsonElement becomes null.
    return valid_ ? treeOf(load<dom::element>(at_)) : JsonValue::object();
}

} // namespace vandrel
