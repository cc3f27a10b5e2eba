/*
 * Fills translated texts with values in two ways. A dynamic text has its ${name} placeholders
 * replaced from a JSON object, while a plural text picks one of its forms by the "count" value:
 * exact matches first, then the category ICU's plural rules give, with "other" as the last resort.
 * Plural forms are read from a language map, and the locale found there is handed to the rules,
 * which load on first use.
 */
#include "presentation/common/incapsulator.h"

#include "core/number_text.h"

#include <QRegularExpression>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <cmath>
#include <mutex>

namespace vandrel {

// Made at the first count that needs them: reading a language's rules pulls in a good part of the
// locale library and its data, which a program idling in the notification area never needs.
// The record's copies share one, read at most once.
struct IncapsulatorPlural::Rules {
    std::string locale;
    // Mutable because get() is const yet fills in the rules on its first call.
    mutable std::once_flag loaded;
    mutable std::unique_ptr<icu::PluralRules> rules;

    const icu::PluralRules* get() const
    {
        // Concurrent first callers wait here until one load ends. A failed load is not retried:
        // rules stays null, and later counts do without categories.
        std::call_once(loaded, [this] {
            UErrorCode status = U_ZERO_ERROR;
            auto made = std::unique_ptr<icu::PluralRules>(
                icu::PluralRules::forLocale(icu::Locale(locale.c_str()), status));
            if (U_SUCCESS(status))
                rules = std::move(made);
        });
        return rules.get();
    }
};

QString templateValueText(const JsonValue& value)
{
    // Handled before the final dump(), which would put quotes around the text.
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    if (value.is_number_integer())
        return QString::number(value.get<std::int64_t>());
    if (value.is_number_unsigned())
        return QString::number(value.get<std::uint64_t>());
    if (value.is_number_float())
        return QString::fromStdString(realText(value.get<double>()));
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(value.dump());
}

QString IncapsulatorDynamic::incapsulate(const JsonValue& values) const
{
    // Word characters in the ASCII sense, as the table's names are.
    static const QRegularExpression pattern(QStringLiteral("\\$\\{([A-Za-z0-9_]+)\\}"));
    QString out;
    out.reserve(text_.size() + 16);
    qsizetype last = 0;
    auto it = pattern.globalMatch(text_);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Copies the literal text since the previous placeholder. In "Hi ${a}!" this adds "Hi ",
        // then last becomes 7 and the tail adds "!". Matching runs over text_, so placeholders
        // inside inserted values are not expanded.
        out += QStringView(text_).mid(last, match.capturedStart() - last);
        const std::string name = match.captured(1).toStdString();
        const auto found = values.is_object() ? values.find(name) : values.end();
        // A missing or null value leaves the placeholder in the output as written.
        if (found != values.end() && !found->is_null())
            out += templateValueText(*found);
        else
            out += match.captured(0);
        last = match.capturedEnd();
    }
    out += QStringView(text_).mid(last);
    return out;
}

Plural Plural::fromMap(const JsonMap& map, const std::string& defaultLocale)
{
    // An absent form stays nullopt, not an empty text, because incapsulate() tests for presence
    // before falling back.
    const auto text = [&](const char* key) -> std::optional<QString> {
        if (auto value = map.getStringOr(key))
            return QString::fromStdString(*value);
        return std::nullopt;
    };
    Plural plural;
    plural.zero = text("zero");
    plural.one = text("one");
    plural.two = text("two");
    plural.other = map.getQString("other", QString());
    plural.few = text("few");
    plural.many = text("many");
    plural.locale = map.getStringOr("locale").value_or(defaultLocale);
    return plural;
}

IncapsulatorPlural::IncapsulatorPlural(Plural plural) : plural_(std::move(plural))
{
    auto rules = std::make_shared<Rules>();
    rules->locale = plural_.locale;
    rules_ = std::move(rules);
}

QString IncapsulatorPlural::incapsulate(const JsonValue& values) const
{
    // A missing or non-numeric count is treated as 0.
    double count = 0.0;
    if (values.is_object()) {
        const auto found = values.find("count");
        if (found != values.end() && found->is_number())
            count = found->get<double>();
    }
    const Plural& p = plural_;
    // Exact 0, 1 and 2 win over the language's rules: English has no "two" category, yet a given
    // "two" form is used for 2. Without such a form the rules decide.
    if (count == 0.0 && p.zero)
        return *p.zero;
    if (count == 1.0 && p.one)
        return *p.one;
    if (count == 2.0 && p.two)
        return *p.two;

    std::string category = "other";
    // An infinite or NaN count never reaches the rules and keeps "other".
    const icu::PluralRules* rules = rules_ && std::isfinite(count) ? rules_->get() : nullptr;
    if (rules) {
        icu::UnicodeString keyword = rules->select(count);
        // toUTF8String() appends, so category is emptied first; otherwise "one" would become
        // "otherone".
        keyword.toUTF8String(category = std::string());
    }
    const auto orOther = [&](const std::optional<QString>& form) { return form ? *form : p.other; };
    if (category == "zero")
        return orOther(p.zero);
    if (category == "one")
        return orOther(p.one);
    // Tries "few" before "other" when no "two" form is given.
    if (category == "two")
        return p.two ? *p.two : orOther(p.few);
    if (category == "few")
        return orOther(p.few);
    if (category == "many")
        return orOther(p.many);
    return p.other;
}

} // namespace vandrel
