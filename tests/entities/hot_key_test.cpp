/*
 * Checks the JSON form, equality, hash, display texts and key tables of hot-key items against
 * literal expected values. A small builder makes the items, and JSON text is parsed and handed to
 * the item readers. The tests separate two kinds of bad input: a single item with a wrong key,
 * operation or modifier name throws, while a modifiers value that is no list, or a bad entry in a
 * stored list, is dropped and reported. The reporting tests therefore use the fixture that gathers
 * reports, and the throwing cases run from a parameter table. The remaining tests go through
 * captions, key classes, combination texts and modifier lookups.
 */
#include "entities/app_hot_key_item.h"
#include "support/json_reports.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

namespace vandrel {
namespace {

using test::JsonReports;
using Mods = std::vector<AppHotKeyModifier>;

// The operation is fixed, so two items built here can differ only in key and modifiers, and a
// failed comparison points at one of these.
AppHotKeyItem item(PhysicalKey key, std::optional<Mods> mods)
{
    return AppHotKeyItem{key, std::move(mods), AppHotKeyOperation::screenshot};
}

// Gives its tests the reports gathered during a read, needed where the read succeeds and still
// leaves an error behind.
class AppHotKeyJson : public JsonReports {};

// Runs each case both ways, so writer and reader cannot drift apart together unnoticed. The key is
// the decimal usage number: print screen is 0x70046, which is 458822, and R is 0x70015, which is
// 458773. The case with -7 shows that a key is kept as read, with no range check.
TEST_F(AppHotKeyJson, WritesAllThreeKeysAndReadsBackEqual)
{
    struct Case {
        AppHotKeyItem item;
        const char* json;
    };
    const std::vector<Case> cases = {
        {item(keys::printScreen, Mods{AppHotKeyModifier::control}),
         R"({"key":458822,"modifiers":["control"],"operation":"screenshot"})"},
        {item(keys::printScreen, std::nullopt), R"({"key":458822,"modifiers":null,"operation":"screenshot"})"},
        {item(keys::printScreen, Mods{}), R"({"key":458822,"modifiers":[],"operation":"screenshot"})"},
        {item(PhysicalKey::letter('R'), Mods{AppHotKeyModifier::shift, AppHotKeyModifier::alt}),
         R"({"key":458773,"modifiers":["shift","alt"],"operation":"screenshot"})"},
        {item(PhysicalKey{-7}, Mods{AppHotKeyModifier::fn, AppHotKeyModifier::capsLock, AppHotKeyModifier::meta}),
         R"({"key":-7,"modifiers":["fn","capsLock","meta"],"operation":"screenshot"})"},
    };
    for (const auto& c : cases) {
        // Compares text, not parsed values, so the order of the three fields and the absence of
        // spaces count too.
        EXPECT_EQ(c.item.toJson().dump(), c.json);
        EXPECT_EQ(AppHotKeyItem::fromJson(JsonMap(JsonValue::parse(c.json))), c.item) << c.json;
    }
}

// A null modifier list and an empty one are two different values here, although both give the same
// combination text in CombinationTextsAndWrap.
TEST(AppHotKeyItem, MissingAndEmptyModifierListsAndOrderMatter)
{
    const auto none = item(keys::printScreen, std::nullopt);
    const auto empty = item(keys::printScreen, Mods{});
    EXPECT_FALSE(none == empty);
    // The same two modifiers in another order make an unequal item: the list is compared as a
    // sequence, not as a set.
    EXPECT_FALSE(item(keys::pause, Mods{AppHotKeyModifier::alt, AppHotKeyModifier::shift}) ==
                 item(keys::pause, Mods{AppHotKeyModifier::shift, AppHotKeyModifier::alt}));
    EXPECT_EQ(item(keys::pause, Mods{AppHotKeyModifier::alt}), item(keys::pause, Mods{AppHotKeyModifier::alt}));
    EXPECT_EQ(item(keys::pause, Mods{AppHotKeyModifier::alt}).hash(),
              item(keys::pause, Mods{AppHotKeyModifier::alt}).hash());
    // A set drops duplicates, so a size of 2 means that the null list and the empty list hash
    // differently.
    std::set<std::size_t> hashes{none.hash(), empty.hash()};
    EXPECT_EQ(hashes.size(), 2u);
    EXPECT_EQ(none.id(), "screenshot");
    EXPECT_EQ(none.scope(), AppHotKeyScope::system);
    // The usage number is padded to eight hex digits, and modifiers appear in the order given.
    EXPECT_EQ(item(keys::printScreen, Mods{AppHotKeyModifier::control, AppHotKeyModifier::shift}).toString(),
              "AppHotKeyItem(key: PhysicalKey(usbHidUsage: 0x00070046), modifiers: [AppHotKeyModifier.control, "
              "AppHotKeyModifier.shift], scope: AppHotKeyScope.system, operation: AppHotKeyOperation.screenshot)");
    EXPECT_EQ(none.toString(), "AppHotKeyItem(key: PhysicalKey(usbHidUsage: 0x00070046), modifiers: null, scope: "
                               "AppHotKeyScope.system, operation: AppHotKeyOperation.screenshot)");
}

// Names the way a read fails: a field missing or null, a field of the wrong type, a list element
// of the wrong type, or a name that no enum value has.
enum class Failure { fieldNull, fieldType, type, argument };

struct BadCase {
    const char* json;
    Failure failure;
};

class AppHotKeyBadJson : public ::testing::TestWithParam<BadCase> {};

TEST_P(AppHotKeyBadJson, ThrowsTheReadersError)
{
    const auto& c = GetParam();
    const JsonMap map(JsonValue::parse(c.json));
    // EXPECT_THROW also accepts a class derived from the named one, so the first three kinds check
    // the type of the error but not its text.
    switch (c.failure) {
    case Failure::fieldNull:
        EXPECT_THROW(AppHotKeyItem::fromJson(map), JsonFieldNullException);
        break;
    case Failure::fieldType:
        EXPECT_THROW(AppHotKeyItem::fromJson(map), JsonFieldTypeException);
        break;
    case Failure::type:
        EXPECT_THROW(AppHotKeyItem::fromJson(map), JsonTypeException);
        break;
    case Failure::argument:
        // Written out as try and catch because the message is checked as well, which EXPECT_THROW
        // cannot do.
        try {
            AppHotKeyItem::fromJson(map);
            // Without this line a read that returns normally would pass the case.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "No enum value with that name");
        }
        break;
    }
}

// A missing key and a null key fail alike, and 458822.0 is refused although its value is whole.
// Names must match exactly: "Screenshot" and "Control" fail on their capital letter, and "ctrl"
// fails because the name is "control". Leaving out modifiers is no error, so the rows without them
// fail for the reason they are listed under.
INSTANTIATE_TEST_SUITE_P(
    Table, AppHotKeyBadJson,
    ::testing::Values(BadCase{R"({"modifiers":null,"operation":"screenshot"})", Failure::fieldNull},
                      BadCase{R"({"key":null,"operation":"screenshot"})", Failure::fieldNull},
                      BadCase{R"({"key":"P","operation":"screenshot"})", Failure::fieldType},
                      BadCase{R"({"key":458822.0,"operation":"screenshot"})", Failure::fieldType},
                      BadCase{R"({"key":458822})", Failure::fieldNull},
                      BadCase{R"({"key":458822,"operation":7})", Failure::fieldType},
                      BadCase{R"({"key":458822,"modifiers":[1],"operation":"screenshot"})", Failure::type},
                      BadCase{R"({"key":458822,"operation":"Screenshot"})", Failure::argument},
                      BadCase{R"({"key":458822,"modifiers":["ctrl"],"operation":"screenshot"})", Failure::argument},
                      BadCase{R"({"key":458822,"modifiers":["Control"],"operation":"screenshot"})",
                              Failure::argument}));

// A string in place of the list does not throw: the item is read as if modifiers were null, and
// one report tells of the loss. A list with a wrong element does throw, as the table above shows.
TEST_F(AppHotKeyJson, ModifiersThatAreNotAListAreReportedAndDropped)
{
    const auto read = AppHotKeyItem::fromJson(JsonMap(JsonValue::parse(R"({"key":5,"modifiers":"alt","operation":"screenshot"})")));
    EXPECT_EQ(read, item(PhysicalKey{5}, std::nullopt));
    // Stops the test here if the count is wrong, since the next line indexes into the reports.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "The field 'modifiers' has wrong type ('List<dynamic>' expected but 'String' given)");
}

TEST_F(AppHotKeyJson, StoredListSkipsBadItemsReportsThemAndKeepsTheOthers)
{
    // Entries two, three and four are bad in different ways: an unknown modifier name, a key of
    // the wrong type, and a number where an object belongs. Entries one and five must survive in
    // their order.
    const std::string stored = R"([
        {"key":458822,"modifiers":null,"operation":"screenshot"},
        {"key":458822,"modifiers":["ctrl"],"operation":"screenshot"},
        {"key":"P","operation":"screenshot"},
        42,
        {"key":458773,"modifiers":["control","shift"],"operation":"screenshot"}
    ])";
    // The list is passed as one string holding JSON text, not as a parsed array, so reading it
    // includes decoding that text.
    const auto items = AppHotKeyItem::listFromJson(Json(JsonValue(stored)));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], item(keys::printScreen, std::nullopt));
    EXPECT_EQ(items[1], item(PhysicalKey::letter('R'), Mods{AppHotKeyModifier::control, AppHotKeyModifier::shift}));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "No enum value with that name");
    EXPECT_EQ(reports[1], "The field 'key' has wrong type ('int' expected but 'String' given)");
    EXPECT_EQ(reports[2], "The json object has wrong type ('Map<String, dynamic>' expected but 'int' given)");

    // What the writer makes of the surviving items must read back equal, and a Json without a
    // value gives an empty list.
    EXPECT_EQ(AppHotKeyItem::listFromJson(Json(AppHotKeyItem::listToJson(items))), items);
    EXPECT_TRUE(AppHotKeyItem::listFromJson(Json()).empty());
}

TEST(PhysicalKey, CaptionsCoverTheTableAndEverythingElseIsQuestionMark)
{
    struct Caption {
        std::int64_t usage;
        const char* text;
    };
    // Runs of letters, digits, function keys and number-pad digits are sampled near their ends,
    // the other captions singly. The last rows hold usages without a caption: gaps such as 0x70032
    // and 0x70035, neighbours such as 0x70003, and numbers outside the range.
    const std::vector<Caption> table = {
        {0x70004, "A"},        {0x7001D, "Z"},      {0x7001E, "1"},       {0x70026, "9"},     {0x70027, "0"},
        {0x7003A, "F1"},       {0x70045, "F12"},    {0x70059, "Num1"},    {0x70061, "Num9"},  {0x70062, "Num0"},
        {0x70028, "Enter"},    {0x70029, "Esc"},    {0x7002A, "Backspace"}, {0x7002B, "Tab"}, {0x7002C, "Space"},
        {0x7002D, "-"},        {0x7002E, "="},      {0x7002F, "["},       {0x70030, "]"},     {0x70031, "\\"},
        {0x70033, ";"},        {0x70034, "'"},      {0x70036, ","},       {0x70037, "."},     {0x70038, "/"},
        {0x70046, "PrtScr"},   {0x70047, "ScrLock"}, {0x70048, "Pause"},  {0x70049, "Ins"},   {0x7004A, "Home"},
        {0x7004B, "PgUp"},     {0x7004C, "Del"},    {0x7004D, "End"},     {0x7004E, "PgDn"},  {0x7004F, "→"},
        {0x70050, "←"},        {0x70051, "↓"},      {0x70052, "↑"},       {0x70053, "NumLock"}, {0x70054, "Num/"},
        {0x70055, "Num*"},     {0x70056, "Num-"},   {0x70057, "Num+"},    {0x70058, "NumEnter"}, {0x70063, "Num."},
        {0x70035, "?"},        {0x70039, "?"},      {0x70068, "?"},       {0x700E0, "?"},     {0x12, "?"},
        {0x70032, "?"},        {0x70003, "?"},      {0, "?"},
    };
    for (const auto& c : table)
        EXPECT_EQ(PhysicalKey{c.usage}.shortName(), QString::fromUtf8(c.text)) << std::hex << c.usage;

    int captioned = 0;
    // Sweeps 256 usages to catch a caption added or lost beside the sampled rows. The 93 are 26
    // letters, 10 digits, 12 function keys, 17 number-pad keys including NumLock, and 28 others. A
    // new caption in this range has to raise the number.
    for (std::int64_t u = 0x70000; u < 0x70100; ++u)
        captioned += PhysicalKey{u}.shortName() != "?";
    EXPECT_EQ(captioned, 93);
}

// F13 and pause mark the limits: the function keys stop counting as special after F12, and pause
// does not count although its usage directly follows scroll lock.
TEST(PhysicalKey, SpecialKeysAreFunctionKeysPrintScreenAndScrollLock)
{
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(PhysicalKey::function(n).isSpecialButton()) << n;
    EXPECT_TRUE(keys::printScreen.isSpecialButton());
    EXPECT_TRUE(keys::scrollLock.isSpecialButton());
    EXPECT_FALSE(keys::pause.isSpecialButton());
    EXPECT_FALSE(keys::f13.isSpecialButton());
    EXPECT_FALSE(keys::capsLock.isSpecialButton());
    EXPECT_TRUE(keys::pause.isPrimaryButton());
    EXPECT_FALSE(PhysicalKey::function(12).isPrimaryButton());
}

TEST(AppHotKeyItem, CombinationTextsAndWrap)
{
    EXPECT_EQ(item(PhysicalKey::letter('R'), Mods{AppHotKeyModifier::control, AppHotKeyModifier::shift})
                  .toCombinationString(),
              "Ctrl + Shift + R");
    EXPECT_EQ(item(keys::printScreen, std::nullopt).toCombinationString(), "PrtScr");
    EXPECT_EQ(item(keys::printScreen, Mods{}).toCombinationString(), "PrtScr");
    EXPECT_EQ(item(keys::enter, Mods{AppHotKeyModifier::meta}).toCombinationString(), "Meta + Enter");
    // Modifiers keep their list order, and a key without a caption, here F13, ends the text with a
    // question mark.
    EXPECT_EQ(item(keys::f13, Mods{AppHotKeyModifier::alt, AppHotKeyModifier::capsLock, AppHotKeyModifier::fn})
                  .toCombinationString(),
              "Alt + Caps + Fn + ?");
    // Without a hot key the text comes back unchanged, with no empty brackets.
    EXPECT_EQ(wrap(std::nullopt, "Take screenshot"), "Take screenshot");
    EXPECT_EQ(wrap(item(keys::printScreen, std::nullopt), "Take screenshot"), "Take screenshot [PrtScr]");
}

TEST(AppHotKeyModifier, NamesLabelsAndKeys)
{
    struct Row {
        AppHotKeyModifier modifier;
        const char* name;
        const char* label;
        std::vector<std::int64_t> usages;
    };
    // The rows must stand in the order of kAppHotKeyModifiers, because the loop pairs the two by
    // index. Most modifiers have a left and a right key; capsLock and fn have one.
    const std::vector<Row> rows = {{AppHotKeyModifier::alt, "alt", "Alt", {0x700E2, 0x700E6}},
                                   {AppHotKeyModifier::capsLock, "capsLock", "Caps", {0x70039}},
                                   {AppHotKeyModifier::control, "control", "Ctrl", {0x700E0, 0x700E4}},
                                   {AppHotKeyModifier::fn, "fn", "Fn", {0x12}},
                                   {AppHotKeyModifier::meta, "meta", "Meta", {0x700E3, 0x700E7}},
                                   {AppHotKeyModifier::shift, "shift", "Shift", {0x700E1, 0x700E5}}};
    ASSERT_EQ(kAppHotKeyModifiers.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(kAppHotKeyModifiers[i], r.modifier);
        EXPECT_STREQ(name(r.modifier), r.name);
        EXPECT_EQ(toString(r.modifier), std::string("AppHotKeyModifier.") + r.name);
        EXPECT_EQ(label(r.modifier), r.label);
        EXPECT_EQ(appHotKeyModifierFromName(r.name), r.modifier);
        std::vector<std::int64_t> usages;
        for (PhysicalKey k : physicalKeys(r.modifier)) {
            usages.push_back(k.usbHidUsage);
            // Checks the lookup in the other direction, so a key listed for one modifier cannot
            // lead back to another.
            EXPECT_EQ(modifierOfKey(k), r.modifier);
        }
        EXPECT_EQ(usages, r.usages);
    }
    EXPECT_EQ(modifierOfKey(PhysicalKey::letter('A')), std::nullopt);
    EXPECT_EQ(toString(AppHotKeyOperation::screenshot), "AppHotKeyOperation.screenshot");
    EXPECT_EQ(toString(AppHotKeyScope::system), "AppHotKeyScope.system");
}

} // namespace
} // namespace vandrel
