/*
 * Converts global hot keys between their in-memory form, stored JSON and display text, and maps
 * modifiers to the physical keys that stand for them. Reading runs from listFromJson through
 * fromJson to the name lookups, which throw; listFromJson catches, so one bad entry costs only
 * that entry. Writing stores the name() strings, which the lookups must accept for a list to read
 * back. The functions share constant tables only and need no order of calls.
 */
#include "entities/app_hot_key_item.h"

#include "entities/enum_names.h"
#include "core/hash_combine.h"

#include <QStringList>

#include <stdexcept>

namespace vandrel {

namespace {

// Both lookups throw this text, and listFromJson passes it on through e.what() into the exception
// it reports.
const char* const kNoEnumValue = "No enum value with that name";

// These tables have static storage, so the spans that physicalKeys returns over them stay valid
// for the whole run of the program.
constexpr PhysicalKey kAltKeys[] = {keys::altLeft, keys::altRight};
constexpr PhysicalKey kCapsLockKeys[] = {keys::capsLock};
constexpr PhysicalKey kControlKeys[] = {keys::controlLeft, keys::controlRight};
constexpr PhysicalKey kFnKeys[] = {keys::fn};
constexpr PhysicalKey kMetaKeys[] = {keys::metaLeft, keys::metaRight};
constexpr PhysicalKey kShiftKeys[] = {keys::shiftLeft, keys::shiftRight};

} // namespace

const char* name(AppHotKeyModifier modifier)
{
    switch (modifier) {
    case AppHotKeyModifier::alt:
        return "alt";
    case AppHotKeyModifier::capsLock:
        return "capsLock";
    case AppHotKeyModifier::control:
        return "control";
    case AppHotKeyModifier::fn:
        return "fn";
    case AppHotKeyModifier::meta:
        return "meta";
    case AppHotKeyModifier::shift:
        return "shift";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast. Leaving out a
    // default case lets compilers warn when a new enumerator has no name here.
    return "";
}

// The argument is ignored because there is a single scope; a second enumerator needs a switch
// here, and scopeOf must then choose between them.
const char* name(AppHotKeyScope)
{
    return "system";
}

const char* name(AppHotKeyOperation)
{
    return "screenshot";
}

std::string toString(AppHotKeyModifier modifier)
{
    return std::string("AppHotKeyModifier.") + name(modifier);
}
std::string toString(AppHotKeyScope scope)
{
    return std::string("AppHotKeyScope.") + name(scope);
}
std::string toString(AppHotKeyOperation operation)
{
    return std::string("AppHotKeyOperation.") + name(operation);
}

AppHotKeyModifier appHotKeyModifierFromName(const std::string& text)
{
    if (auto m = enumFromName(kAppHotKeyModifiers, text))
        return *m;
    throw std::invalid_argument(kNoEnumValue);
}

AppHotKeyOperation appHotKeyOperationFromName(const std::string& text)
{
    if (auto o = enumFromName(kAppHotKeyOperations, text))
        return *o;
    throw std::invalid_argument(kNoEnumValue);
}

QString label(AppHotKeyModifier modifier)
{
    switch (modifier) {
    case AppHotKeyModifier::alt:
        return QStringLiteral("Alt");
    case AppHotKeyModifier::capsLock:
        return QStringLiteral("Caps");
    case AppHotKeyModifier::control:
        return QStringLiteral("Ctrl");
    case AppHotKeyModifier::fn:
        return QStringLiteral("Fn");
    case AppHotKeyModifier::meta:
        return QStringLiteral("Meta");
    case AppHotKeyModifier::shift:
        return QStringLiteral("Shift");
    }
    return {};
}

std::span<const PhysicalKey> physicalKeys(AppHotKeyModifier modifier)
{
    switch (modifier) {
    case AppHotKeyModifier::alt:
        return kAltKeys;
    case AppHotKeyModifier::capsLock:
        return kCapsLockKeys;
    case AppHotKeyModifier::control:
        return kControlKeys;
    case AppHotKeyModifier::fn:
        return kFnKeys;
    case AppHotKeyModifier::meta:
        return kMetaKeys;
    case AppHotKeyModifier::shift:
        return kShiftKeys;
    }
    return {};
}

// Searches the table of each modifier in turn, so left and right keys lead to the same answer:
// keys::controlRight is found in the control table and gives control. If a key stood in two
// tables, the modifier listed first in kAppHotKeyModifiers would win.
std::optional<AppHotKeyModifier> modifierOfKey(PhysicalKey key)
{
    for (AppHotKeyModifier m : kAppHotKeyModifiers)
        for (PhysicalKey k : physicalKeys(m))
            if (k == key)
                return m;
    return std::nullopt;
}

AppHotKeyScope scopeOf(AppHotKeyOperation)
{
    return AppHotKeyScope::system;
}

QString AppHotKeyItem::toCombinationString() const
{
    // The recorded order is kept, not sorted: shift then control with a key captioned A gives
    // "Shift + Ctrl + A", and without modifiers the caption stands alone.
    QStringList parts;
    if (modifiers)
        for (AppHotKeyModifier m : *modifiers)
            parts << label(m);
    parts << key.shortName();
    return parts.join(QStringLiteral(" + "));
}

JsonValue AppHotKeyItem::toJson() const
{
    JsonValue json = JsonValue::object();
    json["key"] = key.usbHidUsage;
    // An empty list is written as [] and an absent one as null, so the two values that operator==
    // tells apart stay distinct in the stored text.
    if (modifiers) {
        JsonValue list = JsonValue::array();
        for (AppHotKeyModifier m : *modifiers)
            list.push_back(name(m));
        json["modifiers"] = std::move(list);
    } else {
        json["modifiers"] = nullptr;
    }
    json["operation"] = name(operation);
    return json;
}

AppHotKeyItem AppHotKeyItem::fromJson(const JsonMap& map)
{
    AppHotKeyItem item;
    item.key = PhysicalKey{map.getInt("key")};
    if (auto list = map.getJsonListOr("modifiers")) {
        // Collected in a local vector and then moved in, so a list that is present but empty still
        // leaves modifiers engaged, with no elements.
        std::vector<AppHotKeyModifier> modifiers;
        for (const std::string& text : list->cast<std::string>())
            modifiers.push_back(appHotKeyModifierFromName(text));
        item.modifiers = std::move(modifiers);
    }
    item.operation = appHotKeyOperationFromName(map.getString("operation"));
    return item;
}

std::vector<AppHotKeyItem> AppHotKeyItem::listFromJson(const Json& json)
{
    std::vector<AppHotKeyItem> items;
    const std::optional<JsonList> list = json.asListOr();
    if (!list)
        return items;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json element = list->at(i);
        // JsonMap is built from the element's node below, so anything but an object is reported
        // and skipped first.
        if (!element.value().is_object()) {
            Json::reportError(JsonTypeException(element, "Map<String, dynamic>", element.kindName()));
            continue;
        }
        // Field errors are already JsonExceptions and are reported as they are. An unknown name
        // arrives as std::invalid_argument and is wrapped together with its element. Exceptions of
        // other types leave the function and end the whole read.
        try {
            items.push_back(fromJson(JsonMap(element.node())));
        } catch (const JsonException& e) {
            Json::reportError(e);
        } catch (const std::invalid_argument& e) {
            Json::reportError(JsonException(element, e.what()));
        }
    }
    return items;
}

JsonValue AppHotKeyItem::listToJson(const std::vector<AppHotKeyItem>& items)
{
    JsonValue list = JsonValue::array();
    for (const AppHotKeyItem& item : items)
        list.push_back(item.toJson());
    return list;
}

std::string AppHotKeyItem::toString() const
{
    std::string mods = "null";
    if (modifiers) {
        mods = "[";
        // The qualified vandrel::toString is required, since the member toString without
        // parameters hides the free overloads inside this struct.
        for (std::size_t i = 0; i < modifiers->size(); ++i)
            mods += (i ? ", " : "") + vandrel::toString((*modifiers)[i]);
        mods += "]";
    }
    return "AppHotKeyItem(key: " + key.toString() + ", modifiers: " + mods + ", scope: " + vandrel::toString(scope()) +
           ", operation: " + vandrel::toString(operation) + ")";
}

std::size_t AppHotKeyItem::hash() const
{
    // Whether a list is present is mixed in because an absent and an empty list are unequal, yet
    // neither adds anything in the loop below. Scope is left out, as it follows from the
    // operation.
    std::size_t seed = hashFields(key.usbHidUsage, static_cast<int>(operation), modifiers.has_value());
    if (modifiers)
        for (AppHotKeyModifier m : *modifiers)
            seed = hashCombine(seed, static_cast<std::size_t>(m));
    return seed;
}

QString wrap(const std::optional<AppHotKeyItem>& item, const QString& label)
{
    if (!item)
        return label;
    return label + QStringLiteral(" [") + item->toCombinationString() + QStringLiteral("]");
}

} // namespace vandrel
