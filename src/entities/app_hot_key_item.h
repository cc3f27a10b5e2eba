#pragma once

#include "core/json.h"
#include "entities/physical_key.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vandrel {

enum class AppHotKeyModifier { alt, capsLock, control, fn, meta, shift };

inline constexpr std::array<AppHotKeyModifier, 6> kAppHotKeyModifiers = {
    AppHotKeyModifier::alt, AppHotKeyModifier::capsLock, AppHotKeyModifier::control,
    AppHotKeyModifier::fn,  AppHotKeyModifier::meta,     AppHotKeyModifier::shift};

// Where a hot key is registered: with the operating system, active while another program has focus.
enum class AppHotKeyScope { system };

// What a hot key starts.
enum class AppHotKeyOperation { screenshot };

inline constexpr std::array<AppHotKeyOperation, 1> kAppHotKeyOperations = {AppHotKeyOperation::screenshot};

// "control"
const char* name(AppHotKeyModifier modifier);
const char* name(AppHotKeyScope scope);
const char* name(AppHotKeyOperation operation);
// "AppHotKeyModifier.control", "AppHotKeyScope.system", "AppHotKeyOperation.screenshot"
std::string toString(AppHotKeyModifier modifier);
std::string toString(AppHotKeyScope scope);
std::string toString(AppHotKeyOperation operation);
// Exact, case-sensitive lookups; an unknown name throws std::invalid_argument
// ("No enum value with that name").
AppHotKeyModifier appHotKeyModifierFromName(const std::string& name);
AppHotKeyOperation appHotKeyOperationFromName(const std::string& name);

// The text a combination shows for the modifier ("Ctrl").
QString label(AppHotKeyModifier modifier);
// The physical keys that count as the modifier (left and right Control, …).
std::span<const PhysicalKey> physicalKeys(AppHotKeyModifier modifier);
// The modifier a pressed key belongs to, if any.
std::optional<AppHotKeyModifier> modifierOfKey(PhysicalKey key);

AppHotKeyScope scopeOf(AppHotKeyOperation operation);

// One global hot key: the main key, the modifiers held with it (in the order recorded) and the
// operation it starts. No modifier list and an empty one both register without modifiers, but they
// are different values for equality and JSON.
struct AppHotKeyItem {
    PhysicalKey key;
    std::optional<std::vector<AppHotKeyModifier>> modifiers;
    AppHotKeyOperation operation = AppHotKeyOperation::screenshot;

    AppHotKeyScope scope() const { return scopeOf(operation); }
    // One hot key per operation: the operation's name is the item's key in the stored list.
    std::string id() const { return name(operation); }

    // The modifier labels in list order, then the key's caption, joined with " + ".
    QString toCombinationString() const;

    // {"key": usage code, "modifiers": [names] or null, "operation": name}
    JsonValue toJson() const;
    // Throws the strict reader's field exceptions for a bad "key" or "operation", its type
    // exception for a modifier that is not a text, and std::invalid_argument for an unknown name.
    static AppHotKeyItem fromJson(const JsonMap& map);

    // A stored list: each bad item is reported through the JSON error hook and skipped; the others
    // are kept. A value that is not a list (nor a text holding one) gives no items.
    static std::vector<AppHotKeyItem> listFromJson(const Json& json);
    static JsonValue listToJson(const std::vector<AppHotKeyItem>& items);

    // "AppHotKeyItem(key: …, modifiers: [AppHotKeyModifier.control], scope: AppHotKeyScope.system,
    // operation: AppHotKeyOperation.screenshot)"
    std::string toString() const;

    bool operator==(const AppHotKeyItem&) const = default;
    std::size_t hash() const;
};

// The label alone without a hot key, else "label [combination]". The tray menu builds its capture
// entry this way.
QString wrap(const std::optional<AppHotKeyItem>& item, const QString& label);

} // namespace vandrel

template <>
struct std::hash<vandrel::AppHotKeyItem> {
    std::size_t operator()(const vandrel::AppHotKeyItem& item) const { return item.hash(); }
};
