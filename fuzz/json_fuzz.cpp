// The strict JSON layer and the records read through it: decoding, the typed accessors with and
// without fallbacks, and the record readers of the settings and messages.
#include "core/except.h"
#include "core/json.h"
#include "data/preview_messages.h"
#include "entities/app_hot_key_item.h"
#include "entities/color.h"
#include "entities/color_formatter.h"
#include "entities/win_options.h"
#include "fuzz_support.h"

#include <stdexcept>

using namespace vandrel;

namespace {

// Reads every field of a map through each accessor, as a record reader might.
void walk(const JsonMap& map, int depth)
{
    for (const std::string& key : map.keys()) {
        (void)map.getIntOr(key);
        (void)map.getDoubleOr(key);
        (void)map.getStringOr(key);
        (void)map.getBoolOr(key);
        (void)map.getInt(key, 0);
        (void)map.getDouble(key, 0.0);
        (void)map.getString(key, "");
        (void)map.getBool(key, false);
        (void)map.getList(key, {});
        if (depth < 8) {
            if (auto inner = map.getMapOr(key))
                walk(*inner, depth + 1);
            if (auto list = map.getJsonListOr(key)) {
                for (std::size_t i = 0; i < list->size(); ++i)
                    if (auto element = list->at(i).asMapOr())
                        walk(*element, depth + 1);
            }
        }
    }
}

template <class F>
void guarded(F&& read)
{
    try {
        read();
    } catch (const JsonException&) {
    } catch (const Except&) {
    } catch (const std::invalid_argument&) {
        // An enum name the record does not know: the record readers' documented failure.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = fuzz::text(data, size);
    std::optional<Json> decoded;
    try {
        decoded = Json::decode(input);
    } catch (const JsonDecodeException&) {
        // Not JSON: the texts' own unwrapping must say so too, without throwing.
        (void)Json(JsonValue(input)).asMapOr();
        (void)Json(JsonValue(input)).asListOr();
        return 0;
    }
    if (auto map = decoded->asMapOr()) {
        guarded([&] { walk(*map, 0); });
        guarded([&] { (void)AppHotKeyItem::fromJson(*map); });
        guarded([&] { (void)Color::fromJson(*map); });
        guarded([&] { (void)WinOptions::fromJson(*map); });
        guarded([&] { (void)WinPosition::fromJson(*map); });
        guarded([&] { (void)WinSize::fromJson(*map); });
    }
    guarded([&] { (void)ColorFormatter::fromJson(decoded->value()); });
    guarded([&] { (void)PreviewRequest::fromJson(input); });
    guarded([&] { (void)readPreviewResponse(input); });
    // The stored hot-key list: bad elements are reported and skipped, nothing is thrown.
    (void)AppHotKeyItem::listFromJson(*decoded);
    return 0;
}
