/*
 * Appends JSON text to the single buffer out_, with no stack of open objects or arrays. Values and
 * keys first pass through separate(), which decides on a comma from the last byte written, so the
 * buffer itself is the only state. Keys and strings then go through quoted(), which escapes them
 * and checks their UTF-8. Nothing checks nesting: the caller must pair each begin with its end and
 * write a key before each value in an object.
 */
#include "core/json_writer.h"

#include "core/logger.h"

#include <charconv>
#include <cmath>

namespace vandrel {

namespace {

// Whether the text holds a byte JSON must escape or one that needs its UTF-8 checked.
bool plainText(std::string_view text)
{
    // True only when no byte needs escaping or checking, which lets quoted() copy the whole text
    // in one append.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\')
            return false;
    }
    return true;
}

// Length of the UTF-8 sequence at `i`, 0 when it is not well formed.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    std::size_t length = 0;
    // Bounds for the second byte; some leads narrow them below.
    unsigned char low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte under 0xA0 would be overlong; after 0xED one above 0x9F would
        // encode a surrogate (U+D800 to U+DFFF).
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // 0xF0 needs at least 0x90 to avoid an overlong form, and 0xF4 at most 0x8F to stay within
        // U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below: a sequence cut off by the end of the text is malformed.
    if (i + length > text.size())
        return 0;
    if (at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF)
            return 0;
    return length;
}

} // namespace

void JsonWriter::separate()
{
    if (out_.empty())
        return;
    // A string value cannot mislead this test, since its last byte is the closing quote: after
    // "a:" the buffer ends in a quote and a comma follows.
    const char last = out_.back();
    if (last != '{' && last != '[' && last != ':')
        out_.push_back(',');
}

void JsonWriter::beginObject()
{
    separate();
    out_.push_back('{');
}

void JsonWriter::beginObject(std::string_view key)
{
    // key() leaves a colon last, so the brace needs no separate().
    this->key(key);
    out_.push_back('{');
}

void JsonWriter::beginArray()
{
    separate();
    out_.push_back('[');
}

void JsonWriter::beginArray(std::string_view key)
{
    this->key(key);
    out_.push_back('[');
}

void JsonWriter::key(std::string_view key)
{
    separate();
    quoted(key);
    out_.push_back(':');
}

void JsonWriter::quoted(std::string_view text)
{
    out_.push_back('"');
    if (plainText(text)) {
        out_.append(text);
        out_.push_back('"');
        return;
    }
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // The sequence is copied unescaped and skipped whole, so i always rests on the start
            // of a character.
            const std::size_t length = utf8Length(text, i);
            if (length == 0) {
                // Not UTF-8: the tree writer's own error says so.
                (void)JsonValue(std::string(text)).dump();
                throw std::runtime_error("invalid UTF-8 in a JSON string");
            }
            out_.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '"':
            out_.append("\\\"");
            break;
        case '\\':
            out_.append("\\\\");
            break;
        case '\b':
            out_.append("\\b");
            break;
        case '\f':
            out_.append("\\f");
            break;
        case '\n':
            out_.append("\\n");
            break;
        case '\r':
            out_.append("\\r");
            break;
        case '\t':
            out_.append("\\t");
            break;
        default:
            if (byte < 0x20) {
                static const char digits[] = "0123456789abcdef";
                out_.append("\\u00");
                out_.push_back(digits[byte >> 4]);
                out_.push_back(digits[byte & 0xF]);
            } else {
                out_.push_back(c);
            }
        }
        ++i;
    }
    out_.push_back('"');
}

void JsonWriter::real(double value)
{
    separate();
    // Replaced before conversion, as JSON has no spelling for NaN or infinity.
    if (!std::isfinite(value)) {
        Logger::w("A non-finite number was written to JSON as 0.0");
        value = 0.0;
    }
    char buffer[64];
    // The tree writer's own conversion, so both give the same digits.
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof(buffer), value);
    out_.append(buffer, end);
}

void JsonWriter::mark(std::string_view number, char start, char end)
{
    separate();
    out_.push_back(start);
    out_.append(number);
    out_.push_back(end);
}

void JsonWriter::integer(std::int64_t value)
{
    separate();
    // Enough for any 64-bit value: the longest, the minimum, takes 20 characters with its sign.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out_.append(buffer, result.ptr);
}

void JsonWriter::boolean(bool value)
{
    separate();
    out_.append(value ? "true" : "false");
}

void JsonWriter::string(std::string_view value)
{
    separate();
    quoted(value);
}

void JsonWriter::string(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    string(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void JsonWriter::null()
{
    separate();
    out_.append("null");
}

void JsonWriter::value(const JsonValue& value)
{
    separate();
    out_.append(value.dump());
}

void JsonWriter::real(std::string_view key, double value)
{
    // The colon left by key() keeps real() from adding a comma: after an open brace, key "w" and
    // 1.0 give "w":1.0.
    this->key(key);
    real(value);
}

void JsonWriter::integer(std::string_view key, std::int64_t value)
{
    this->key(key);
    integer(value);
}

void JsonWriter::boolean(std::string_view key, bool value)
{
    this->key(key);
    boolean(value);
}

void JsonWriter::string(std::string_view key, std::string_view value)
{
    this->key(key);
    string(value);
}

void JsonWriter::string(std::string_view key, const QString& value)
{
    this->key(key);
    string(value);
}

void JsonWriter::value(std::string_view key, const JsonValue& value)
{
    this->key(key);
    this->value(value);
}

} // namespace vandrel
