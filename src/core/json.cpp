/*
 * Parses JSON text and reads typed values from it through the views Json, JsonMap and JsonList,
 * each of which holds a JsonNode. Text passes through parseLimited(), which checks the nesting
 * before the parser runs. The typed getters of JsonMap go through requiredField() or
 * optionalField(), which look the key up and test its kind. A bad value is either thrown or handed
 * to Json::reportError(), after which the getter gives a fallback or nothing. Reports go to a
 * handler kept per thread; the default one adds to the thread's current JsonReportTally or else
 * writes to the debug log.
 */
#include "core/json.h"

#include "core/logger.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace vandrel {

namespace {

// A text that is valid JSON, maybe, but nested too deep to be read safely.
class JsonNestingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// jsonKindName() returns these same texts, so the expected and the given kind read alike in a
// message.
const char* const kMapKind = "Map<String, dynamic>";
const char* const kListKind = "List<dynamic>";

// The tally held on this thread now, if any.
thread_local JsonReportTally* tlsTally = nullptr;

// Only this handler looks at the tally. While a handler set through setErrorHandler() is in place,
// a JsonReportTally counts nothing unless that handler calls it.
void defaultErrorHandler(const JsonException& error)
{
    if (tlsTally) {
        tlsTally->add(error);
        return;
    }
    static const Logger log("Json");
    log.log(LogLevel::debug, error.what());
}

// Each thread has its own handler and starts with the default one, so setting it on one thread
// leaves the others as they are.
Json::ErrorHandler& errorHandler()
{
    thread_local Json::ErrorHandler handler = defaultErrorHandler;
    return handler;
}

// Json() points at this one value, so a default Json reads as null.
const JsonValue& nullValue()
{
    static const JsonValue value;
    return value;
}

// Parses `text`, refusing anything nested past kMaxJsonDepth. The scan runs before the parser, on
// the text alone, so no reader downstream ever sees such a value.
JsonValue parseLimited(const std::string& text)
{
    std::size_t depth = 0;
    // Brackets inside a string are text and must not count: {"a":"[["} reaches depth 1, not 3.
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string. An escaped backslash is
            // passed as a pair, and a quote after it does end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly kMaxJsonDepth levels are accepted; the next opening bracket throws, with its
            // byte offset counted from 0.
            if (++depth > kMaxJsonDepth)
                throw JsonNestingError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                                       std::to_string(i));
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The check for depth > 0 keeps the unsigned count from wrapping at a stray closing
            // bracket, as in "][". Whether brackets match is left to the parser, which rejects
            // such a text.
            --depth;
        }
    }
    return JsonValue::parse(text);
}

} // namespace

JsonNode JsonNode::own(JsonValue value)
{
    auto owner = std::make_shared<const JsonValue>(std::move(value));
    // Taken before `owner` is moved from, which leaves it empty. The value itself stays where it
    // is on the heap, so the pointer remains good for as long as a copy of the owner exists.
    const JsonValue* ptr = owner.get();
    return {std::move(owner), ptr};
}

// The parser stores a non-negative whole number as unsigned and a negative one as signed; both are
// "int" here. Kinds that JSON text cannot produce, such as binary, fall to "dynamic".
std::string jsonKindName(const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::value_t::null:
        return "Null";
    case JsonValue::value_t::boolean:
        return "bool";
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned:
        return "int";
    case JsonValue::value_t::number_float:
        return "double";
    case JsonValue::value_t::string:
        return "String";
    case JsonValue::value_t::object:
        return kMapKind;
    case JsonValue::value_t::array:
        return kListKind;
    default:
        return "dynamic";
    }
}

// --- exceptions ------------------------------------------------------------------------------

JsonException::JsonException(const Json& json, std::string message)
    : json_(std::make_unique<Json>(json)), message_(std::move(message))
{
    // Built now, so that what() can return a pointer without doing work that might throw.
    what_ = toString();
}

// Written out because the unique_ptr member rules out a default copy, while a thrown object has to
// be copyable. The copy gets a Json of its own.
JsonException::JsonException(const JsonException& other)
    : std::exception(other), json_(std::make_unique<Json>(*other.json_)), message_(other.message_), what_(other.what_)
{
}

JsonException::~JsonException() = default;

std::string JsonException::toString() const
{
    return className() + "(message: " + message_ + ", json: " + json_->toString() + ")";
}

const char* JsonException::what() const noexcept
{
    return what_.c_str();
}

JsonNullException::JsonNullException(const Json& json)
    : JsonException(json, std::string("The json is null but required ('") + kMapKind + "' expected)")
{
}

JsonTypeException::JsonTypeException(const Json& json, const std::string& expected, const std::string& given)
    : JsonException(json, "The json object has wrong type ('" + expected + "' expected but '" + given + "' given)")
{
}

JsonFieldNullException::JsonFieldNullException(const Json& json, const std::string& key, const std::string& expected)
    : JsonException(json, "The field '" + key + "' is null but required ('" + expected + "' expected)")
{
}

JsonFieldTypeException::JsonFieldTypeException(const Json& json, const std::string& key,
                                               const std::string& expected, const std::string& given)
    : JsonException(json,
                    "The field '" + key + "' has wrong type ('" + expected + "' expected but '" + given + "' given)")
{
}

JsonDecodeException::JsonDecodeException(const Json& json, const std::string& error)
    : JsonException(json, "The json object failed to decode (" + error + ")")
{
}

// --- Json ------------------------------------------------------------------------------------

Json::Json() : node_(JsonNode::borrow(nullValue())) {}
Json::Json(JsonValue value) : node_(JsonNode::own(std::move(value))) {}
Json::Json(JsonNode node) : node_(std::move(node)) {}
// wrapped_ remembers that the value came in as a JsonMap. kindName() then answers "JsonMap",
// asMapOr() accepts it without testing the value, and asListOr() refuses it.
Json::Json(const JsonMap& map) : node_(map.node()), wrapped_(Wrapped::map) {}
Json::Json(const JsonList& list) : node_(list.node()), wrapped_(Wrapped::list) {}

Json Json::decode(const std::string& text)
{
    try {
        return Json(parseLimited(text));
    } catch (const nlohmann::json::exception& e) {
        // The text is stored as a JSON string, not parsed, so the error carries the whole input
        // that failed.
        throw JsonDecodeException(Json(JsonValue(text)), e.what());
    } catch (const JsonNestingError& e) {
        throw JsonDecodeException(Json(JsonValue(text)), e.what());
    }
}

std::string Json::kindName() const
{
    switch (wrapped_) {
    case Wrapped::map:
        return "JsonMap";
    case Wrapped::list:
        return "JsonList";
    case Wrapped::none:
        break;
    }
    return jsonKindName(value());
}

std::string Json::toString() const
{
    return "Json<" + kindName() + ">";
}

// A wrapped map or an object is returned over the same node. A string is taken as JSON text and
// its result goes through this method again. Null gives the fallback without a report, while any
// other kind, or text that fails to parse, is reported first. The string {"a":1} thus gives a map
// with one key, and the number 5 gives a report and then the fallback.
std::optional<JsonMap> Json::asMapOr(const std::optional<JsonValue>& fallback) const
{
    if (wrapped_ == Wrapped::map || (wrapped_ == Wrapped::none && value().is_object()))
        return JsonMap(node_);
    if (wrapped_ == Wrapped::none && value().is_string()) {
        std::optional<JsonValue> decoded;
        try {
            decoded = parseLimited(value().get_ref<const std::string&>());
        } catch (const nlohmann::json::exception& e) {
            reportError(JsonDecodeException(*this, e.what()));
        } catch (const JsonNestingError& e) {
            reportError(JsonDecodeException(*this, e.what()));
        }
        // Text that decodes to another string is decoded again. Each round strips at least the two
        // quotes, so this ends. The map shares ownership of the parsed value and outlives the
        // temporary Json.
        if (decoded)
            return Json(std::move(*decoded)).asMapOr(fallback);
    } else if (!isNull()) {
        reportError(JsonTypeException(*this, std::string(kMapKind) + ", JsonMap, String", kindName()));
    }
    // The fallback is not tested for being an object; JsonMap::find() treats any other kind as
    // having no fields.
    if (fallback)
        return JsonMap(*fallback);
    return std::nullopt;
}

// Reached without a map or fallback, this throws in addition to what asMapOr() has reported. Text
// that fails to parse is reported as a decode error but thrown as a type error with "String" as
// the given kind. Null is thrown only.
JsonMap Json::asMap(const std::optional<JsonValue>& fallback) const
{
    if (auto map = asMapOr(fallback))
        return *map;
    if (isNull())
        throw JsonNullException(*this);
    throw JsonTypeException(*this, kMapKind, kindName());
}

// Follows the steps of asMapOr(), without a fallback. The string [1,2] gives a list of two; the
// string 5 decodes to a number, which is reported as "int" and gives nothing.
std::optional<JsonList> Json::asListOr() const
{
    if (wrapped_ == Wrapped::list || (wrapped_ == Wrapped::none && value().is_array()))
        return JsonList(node_);
    if (wrapped_ == Wrapped::none && value().is_string()) {
        std::optional<JsonValue> decoded;
        try {
            decoded = parseLimited(value().get_ref<const std::string&>());
        } catch (const nlohmann::json::exception& e) {
            reportError(JsonDecodeException(*this, e.what()));
        } catch (const JsonNestingError& e) {
            reportError(JsonDecodeException(*this, e.what()));
        }
        if (decoded)
            return Json(std::move(*decoded)).asListOr();
    } else if (!isNull()) {
        reportError(JsonTypeException(*this, std::string(kListKind) + ", JsonList, String", kindName()));
    }
    return std::nullopt;
}

// Affects the calling thread only. The former handler is returned so that the caller can put it
// back, and an empty one selects the default, so reportError() does not meet an empty function.
Json::ErrorHandler Json::setErrorHandler(ErrorHandler handler)
{
    ErrorHandler previous = std::move(errorHandler());
    errorHandler() = handler ? std::move(handler) : ErrorHandler(defaultErrorHandler);
    return previous;
}

void Json::reportError(const JsonException& error)
{
    try {
        errorHandler()(error);
    } catch (...) {
        // A hook must not break the reader; whatever it does, reading goes on.
    }
}

// Tallies nest: the newest on a thread receives the reports and the outer one gets none until it
// ends. They must end in reverse order of creation, on the thread that made them, because the
// destructor puts outer_ back.
JsonReportTally::JsonReportTally() : outer_(std::exchange(tlsTally, this)) {}

JsonReportTally::~JsonReportTally()
{
    tlsTally = outer_;
}

// Counts every error but keeps the text of the first alone, as a copy, since the error may be a
// temporary.
void JsonReportTally::add(const JsonException& error)
{
    if (count_++ == 0)
        first_ = error.what();
}

// --- JsonMap ---------------------------------------------------------------------------------

namespace {
// JsonMap() points here, so a default map is an object without keys and not null.
const JsonValue& emptyObject()
{
    static const JsonValue value = JsonValue::object();
    return value;
}
const JsonValue& emptyArray()
{
    static const JsonValue value = JsonValue::array();
    return value;
}
} // namespace

JsonMap::JsonMap() : node_(JsonNode::borrow(emptyObject())) {}
JsonMap::JsonMap(JsonValue object) : node_(JsonNode::own(std::move(object))) {}
JsonMap::JsonMap(JsonNode node) : node_(std::move(node)) {}

// Gives the exceptions the Json they ask for. It is marked as wrapped, so their text ends in
// "json: Json<JsonMap>)".
Json JsonMap::self() const
{
    return Json(*this);
}

// The result points into the value this map views and must not be kept beyond it. Null means that
// the key is missing; a key that holds JSON null gives a pointer to that null.
const JsonValue* JsonMap::find(const std::string& key) const
{
    const JsonValue& obj = raw();
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// True also for a key whose value is null, which the typed getters treat as missing.
bool JsonMap::contains(const std::string& key) const
{
    return find(key) != nullptr;
}

std::vector<std::string> JsonMap::keys() const
{
    std::vector<std::string> out;
    if (!raw().is_object())
        return out;
    out.reserve(raw().size());
    for (auto it = raw().begin(); it != raw().end(); ++it)
        out.push_back(it.key());
    return out;
}

// A missing key and a key holding null both give a Json that reads as null; neither is reported.
Json JsonMap::get(const std::string& key) const
{
    const JsonValue* v = find(key);
    return v ? Json(node_.child(*v)) : Json();
}

// Returns the field when it is there, not null and passes `test`. Otherwise the outcome depends on
// hasFallback: false throws, so getters without a fallback may dereference the result unchecked;
// true reports and returns null. With {"w":"3"}, getInt("w", 7) reports 'int' expected but
// 'String' given and returns 7.
const JsonValue* JsonMap::requiredField(const std::string& key, const char* kind, bool (JsonValue::*test)() const,
                                        bool hasFallback) const
{
    const JsonValue* v = find(key);
    if (v && !v->is_null() && ((*v).*test)())
        return v;
    if (!v || v->is_null()) {
        JsonFieldNullException error(self(), key, kind);
        if (!hasFallback)
            throw error;
        Json::reportError(error);
    } else {
        JsonFieldTypeException error(self(), key, kind, jsonKindName(*v));
        if (!hasFallback)
            throw error;
        Json::reportError(error);
    }
    return nullptr;
}

// A missing or null field is a normal case here and is not reported. One of the wrong kind is
// reported and then treated as absent, so the caller gets nothing in both cases.
const JsonValue* JsonMap::optionalField(const std::string& key, const char* kind,
                                        bool (JsonValue::*test)() const) const
{
    const JsonValue* v = find(key);
    if (!v || v->is_null())
        return nullptr;
    if (((*v).*test)())
        return v;
    Json::reportError(JsonFieldTypeException(self(), key, kind, jsonKindName(*v)));
    return nullptr;
}

// The test holds for signed and unsigned whole numbers. 2.0 is stored as a float and is refused,
// though its value is whole.
std::int64_t JsonMap::getInt(const std::string& key) const
{
    return requiredField(key, "int", &JsonValue::is_number_integer, false)->get<std::int64_t>();
}
std::int64_t JsonMap::getInt(const std::string& key, std::int64_t fallback) const
{
    const JsonValue* v = requiredField(key, "int", &JsonValue::is_number_integer, true);
    return v ? v->get<std::int64_t>() : fallback;
}
// Only a number stored as a float passes. A 3 in the text is an integer and counts as the wrong
// kind, whereas 3.0 is accepted; jsonReal() keeps written values in the float form.
double JsonMap::getDouble(const std::string& key) const
{
    return requiredField(key, "double", &JsonValue::is_number_float, false)->get<double>();
}
double JsonMap::getDouble(const std::string& key, double fallback) const
{
    const JsonValue* v = requiredField(key, "double", &JsonValue::is_number_float, true);
    return v ? v->get<double>() : fallback;
}
std::string JsonMap::getString(const std::string& key) const
{
    return requiredField(key, "String", &JsonValue::is_string, false)->get<std::string>();
}
std::string JsonMap::getString(const std::string& key, const std::string& fallback) const
{
    const JsonValue* v = requiredField(key, "String", &JsonValue::is_string, true);
    return v ? v->get<std::string>() : fallback;
}
QString JsonMap::getQString(const std::string& key, const QString& fallback) const
{
    const JsonValue* v = requiredField(key, "String", &JsonValue::is_string, true);
    return v ? QString::fromStdString(v->get_ref<const std::string&>()) : fallback;
}
bool JsonMap::getBool(const std::string& key) const
{
    return requiredField(key, "bool", &JsonValue::is_boolean, false)->get<bool>();
}
bool JsonMap::getBool(const std::string& key, bool fallback) const
{
    const JsonValue* v = requiredField(key, "bool", &JsonValue::is_boolean, true);
    return v ? v->get<bool>() : fallback;
}

// The field has to be an object itself. Text holding JSON is not decoded here, as it is by
// get(key) followed by asMap().
JsonMap JsonMap::getMap(const std::string& key) const
{
    return JsonMap(node_.child(*requiredField(key, kMapKind, &JsonValue::is_object, false)));
}
// The fallback moves into a node of the new map's own and is not tested for its kind.
JsonMap JsonMap::getMap(const std::string& key, JsonValue fallback) const
{
    if (const JsonValue* v = requiredField(key, kMapKind, &JsonValue::is_object, true))
        return JsonMap(node_.child(*v));
    return JsonMap(std::move(fallback));
}
JsonList JsonMap::getJsonList(const std::string& key) const
{
    return JsonList(node_.child(*requiredField(key, kListKind, &JsonValue::is_array, false)));
}
JsonList JsonMap::getJsonList(const std::string& key, JsonValue fallback) const
{
    if (const JsonValue* v = requiredField(key, kListKind, &JsonValue::is_array, true))
        return JsonList(node_.child(*v));
    return JsonList(std::move(fallback));
}
// Copies the elements, so the result does not depend on the map staying alive.
std::vector<JsonValue> JsonMap::getList(const std::string& key, std::vector<JsonValue> fallback) const
{
    if (const JsonValue* v = requiredField(key, kListKind, &JsonValue::is_array, true))
        return std::vector<JsonValue>(v->begin(), v->end());
    return fallback;
}

std::optional<std::int64_t> JsonMap::getIntOr(const std::string& key) const
{
    const JsonValue* v = optionalField(key, "int", &JsonValue::is_number_integer);
    return v ? std::optional(v->get<std::int64_t>()) : std::nullopt;
}
std::optional<double> JsonMap::getDoubleOr(const std::string& key) const
{
    const JsonValue* v = optionalField(key, "double", &JsonValue::is_number_float);
    return v ? std::optional(v->get<double>()) : std::nullopt;
}
std::optional<std::string> JsonMap::getStringOr(const std::string& key) const
{
    const JsonValue* v = optionalField(key, "String", &JsonValue::is_string);
    return v ? std::optional(v->get<std::string>()) : std::nullopt;
}
std::optional<bool> JsonMap::getBoolOr(const std::string& key) const
{
    const JsonValue* v = optionalField(key, "bool", &JsonValue::is_boolean);
    return v ? std::optional(v->get<bool>()) : std::nullopt;
}
std::optional<JsonMap> JsonMap::getMapOr(const std::string& key) const
{
    const JsonValue* v = optionalField(key, kMapKind, &JsonValue::is_object);
    return v ? std::optional(JsonMap(node_.child(*v))) : std::nullopt;
}
std::optional<JsonList> JsonMap::getJsonListOr(const std::string& key) const
{
    const JsonValue* v = optionalField(key, kListKind, &JsonValue::is_array);
    return v ? std::optional(JsonList(node_.child(*v))) : std::nullopt;
}

std::string JsonMap::toString() const
{
    return "JsonMap<" + jsonKindName(raw()) + ">";
}

// --- JsonList --------------------------------------------------------------------------------

JsonList::JsonList() : node_(JsonNode::borrow(emptyArray())) {}
JsonList::JsonList(JsonValue array) : node_(JsonNode::own(std::move(array))) {}
JsonList::JsonList(JsonNode node) : node_(std::move(node)) {}

std::string JsonList::toString() const
{
    return "JsonList<" + jsonKindName(raw()) + ">";
}

// --- writing -------------------------------------------------------------------------------

JsonValue jsonReal(double value)
{
    // JSON has no form for NaN or infinity, and the library would write null, which getDouble()
    // treats as a missing field. 0.0 keeps the field a readable float.
    if (!std::isfinite(value)) {
        Logger::w("A non-finite number was written to JSON as 0.0");
        return JsonValue(0.0);
    }
    return JsonValue(value);
}

// Replaces the value of a key already there. A null `object` becomes an object at this first
// write; one of any other kind makes the library throw.
void putReal(JsonValue& object, const std::string& key, double value)
{
    object[key] = jsonReal(value);
}

} // namespace vandrel
