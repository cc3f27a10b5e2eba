#pragma once

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrel {

class JsonPieces;

// Writes JSON text straight into one buffer, in the order of the calls, without building a tree.
// The text equals what JsonValue::dump() gives for the same values: no white space, reals always
// with a fraction (1.0) in the shortest form that reads back exactly, strings escaped alike. JSON
// has no NaN or infinity: such a real is written as 0.0 and logged.
//
// Inside an object every value follows key(); the key-taking shorthands do both. Commas are placed
// by the writer.
//
//     out.beginObject();
//     out.real("width", size.width());
//     out.beginObject("color");
//     color.writeJson(out);   // writes its keys into the open object
//     out.endObject();
//     out.endObject();
class JsonWriter {
public:
    JsonWriter() = default;
    explicit JsonWriter(std::size_t reserve) { out_.reserve(reserve); }

    void beginObject();
    void beginObject(std::string_view key);
    void endObject() { out_.push_back('}'); }
    void beginArray();
    void beginArray(std::string_view key);
    void endArray() { out_.push_back(']'); }
    void key(std::string_view key);

    // Values: an element of an array, or the value of the key just written.
    void real(double value);
    void integer(std::int64_t value);
    void boolean(bool value);
    void string(std::string_view value);
    void string(const QString& value);
    void null();
    // A value kept as a tree (a record this version does not read), written as dump() writes it.
    void value(const JsonValue& value);

    void real(std::string_view key, double value);
    void integer(std::string_view key, std::int64_t value);
    void boolean(std::string_view key, bool value);
    void string(std::string_view key, std::string_view value);
    void string(std::string_view key, const QString& value);
    void value(std::string_view key, const JsonValue& value);

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

    // A writer of one of a long text's pieces (JsonPieces) may hand a value on to be written later,
    // as a piece of its own; others have none to hand it to. Where it is none, write the value now.
    JsonPieces* pieces() const { return pieces_; }

private:
    friend class JsonPieces;
    // A piece's mark where a value goes (JsonPieces).
    void mark(std::string_view number, char start, char end);

    // A comma unless the value or key opens its object or list, or follows its key.
    void separate();
    void quoted(std::string_view text);

    std::string out_;
    JsonPieces* pieces_ = nullptr;
};

// The tree of what `write` writes through a writer: the small-value forms and the tests use it.
template <class F>
JsonValue jsonValueOf(F&& write)
{
    JsonWriter out;
    write(out);
    return JsonValue::parse(out.text());
}

} // namespace vandrel
