#pragma once

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vandrel {

// One named value for a template: a text, a number or null (which leaves its placeholder as it is).
struct TemplateArg {
    JsonValue value;

    TemplateArg(const QString& text) : value(text.toStdString()) {}
    TemplateArg(const char* text) : value(text) {}
    TemplateArg(const std::string& text) : value(text) {}
    TemplateArg(int number) : value(number) {}
    TemplateArg(std::int64_t number) : value(number) {}
    TemplateArg(double number) : value(number) {}
    TemplateArg(std::nullptr_t) : value(nullptr) {}
};

// A text with placeholders "${name}", filled from a map of named values.
class IncapsulatorDynamic {
public:
    IncapsulatorDynamic() = default;
    explicit IncapsulatorDynamic(QString text) : text_(std::move(text)) {}

    // The template itself.
    const QString& text() const { return text_; }

    // Every "${name}" replaced by the text form of values[name]; a name the map lacks, or holds as
    // null, stays as it is. The replacements are not scanned again.
    QString incapsulate(const JsonValue& values) const;

private:
    QString text_;
};

// The plural forms of one word. `other` is always there (empty when the table gives none); the
// others may be missing. `locale` names the language whose plural rules choose the form.
struct Plural {
    std::optional<QString> zero;
    std::optional<QString> one;
    std::optional<QString> two;
    std::optional<QString> few;
    std::optional<QString> many;
    QString other;
    std::string locale;

    // Reads the forms; the map's own "locale" entry wins over `defaultLocale`.
    static Plural fromMap(const JsonMap& map, const std::string& defaultLocale);
};

// Chooses the plural form for values["count"].
class IncapsulatorPlural {
public:
    IncapsulatorPlural() = default;
    explicit IncapsulatorPlural(Plural plural);

    const Plural& plural() const { return plural_; }

    // A count that is not a number counts as 0. Exactly 0, 1 and 2 take `zero`, `one` and `two`
    // when present; otherwise the language's CLDR category picks the form, falling back to `other`
    // (for "two": to `few`, then `other`).
    QString incapsulate(const JsonValue& values) const;

private:
    struct Rules;
    Plural plural_;
    // The language's plural rules, made once per record (none when the library knows no rules).
    std::shared_ptr<const Rules> rules_;
};

// The text form of a template value: a text as it is, whole numbers in decimal, reals as records
// print them, true and false, anything else as JSON.
QString templateValueText(const JsonValue& value);

} // namespace vandrel
