/*
 * Merges, stores and reloads window options, keeping "not set" distinct from every real value
 * throughout. Stored text is decoded to a map, read option by option, and can then be laid over
 * other options; writing goes the opposite way, with null for an absent option. The options are
 * listed by hand in the merge, the writer, the reader and the hash. A new one has to be added to
 * the first three, or it is silently lost on a copy or a reload.
 */
#include "entities/win_options.h"

#include "core/hash_combine.h"
#include "entities/json_write.h"

#include <QHashFunctions>

namespace vandrel {

namespace {

// {first: a, second: b} with integers.
JsonValue integerPair(const char* first, std::int64_t a, const char* second, std::int64_t b)
{
    JsonValue json = JsonValue::object();
    json[first] = a;
    json[second] = b;
    return json;
}

template <class T>
void take(std::optional<T>& field, const std::optional<T>& other)
{
    // Tests whether the option is present, not its value: for a bool, a present false in `other`
    // replaces a true in `field`.
    if (other)
        field = other;
}

JsonValue plain(bool value)
{
    return JsonValue(value);
}

} // namespace

JsonValue WinPosition::toJson() const
{
    return integerPair("x", x, "y", y);
}

WinPosition WinPosition::fromJson(const JsonMap& map)
{
    return WinPosition(map.getInt("x"), map.getInt("y"));
}

JsonValue WinSize::toJson() const
{
    return integerPair("width", width, "height", height);
}

WinSize WinSize::fromJson(const JsonMap& map)
{
    return WinSize(map.getInt("width"), map.getInt("height"));
}

WinOptions WinOptions::copyWithOther(const WinOptions& other) const
{
    // Starts from a full copy, so only what `other` sets changes: a size of 720 x 480 merged with
    // options holding just an opacity of 0.5 keeps its size and gains the opacity.
    WinOptions result = *this;
    take(result.position, other.position);
    take(result.size, other.size);
    take(result.minSize, other.minSize);
    take(result.alwaysOnTop, other.alwaysOnTop);
    take(result.resizable, other.resizable);
    take(result.backgroundColor, other.backgroundColor);
    take(result.title, other.title);
    take(result.opacity, other.opacity);
    take(result.shadow, other.shadow);
    take(result.fullscreen, other.fullscreen);
    take(result.visibleOnAllWorkspaces, other.visibleOnAllWorkspaces);
    take(result.skipTaskbar, other.skipTaskbar);
    take(result.showTitleBar, other.showTitleBar);
    take(result.focus, other.focus);
    take(result.maximized, other.maximized);
    return result;
}

JsonValue WinOptions::toJson() const
{
    JsonValue json = JsonValue::object();
    json["position"] = orNull(position, [](const WinPosition& p) { return p.toJson(); });
    json["size"] = orNull(size, [](const WinSize& s) { return s.toJson(); });
    json["minSize"] = orNull(minSize, [](const WinSize& s) { return s.toJson(); });
    json["alwaysOnTop"] = orNull(alwaysOnTop, plain);
    json["resizable"] = orNull(resizable, plain);
    json["backgroundColor"] = orNull(backgroundColor, [](const Color& c) { return c.toJson(); });
    json["title"] = orNull(title, [](const QString& t) { return JsonValue(t.toStdString()); });
    // Written through jsonReal rather than as a plain number, since fromJson drops an integer
    // opacity: a full opacity stored as 1 would come back absent.
    json["opacity"] = orNull(opacity, jsonReal);
    json["shadow"] = orNull(shadow, plain);
    json["fullscreen"] = orNull(fullscreen, plain);
    json["visibleOnAllWorkspaces"] = orNull(visibleOnAllWorkspaces, plain);
    json["skipTaskbar"] = orNull(skipTaskbar, plain);
    json["showTitleBar"] = orNull(showTitleBar, plain);
    json["focus"] = orNull(focus, plain);
    json["maximized"] = orNull(maximized, plain);
    return json;
}

WinOptions WinOptions::fromJson(const JsonMap& map)
{
    WinOptions o;
    if (auto m = map.getMapOr("size"))
        o.size = WinSize::fromJson(*m);
    if (auto m = map.getMapOr("minSize"))
        o.minSize = WinSize::fromJson(*m);
    // The nested objects are stricter than the plain options. {"position": {"x": 10}} throws for
    // the missing y and no options are returned, while a text under "resizable" only leaves that
    // option absent.
    if (auto m = map.getMapOr("position"))
        o.position = WinPosition::fromJson(*m);
    o.alwaysOnTop = map.getBoolOr("alwaysOnTop");
    o.resizable = map.getBoolOr("resizable");
    if (auto m = map.getMapOr("backgroundColor"))
        o.backgroundColor = Color::fromJson(*m);
    if (auto t = map.getStringOr("title"))
        o.title = QString::fromStdString(*t);
    o.opacity = map.getDoubleOr("opacity");
    o.shadow = map.getBoolOr("shadow");
    o.fullscreen = map.getBoolOr("fullscreen");
    o.visibleOnAllWorkspaces = map.getBoolOr("visibleOnAllWorkspaces");
    o.skipTaskbar = map.getBoolOr("skipTaskbar");
    o.showTitleBar = map.getBoolOr("showTitleBar");
    o.focus = map.getBoolOr("focus");
    // Options stored before the window remembered being maximised have no such key.
    o.maximized = map.getBoolOr("maximized");
    return o;
}

WinOptions WinOptions::fromString(const std::string& text)
{
    // The text is wrapped as a JSON string value, and asMap decodes it into the object that is
    // read.
    return fromJson(Json(JsonValue(text)).asMap());
}

WinOptions WinOptions::fromStringOr(const std::string& text, const WinOptions& defaults)
{
    try {
        return fromString(text);
    } catch (const JsonException& e) {
        Json::reportError(e);
    } catch (const std::exception& e) {
        // Other standard exceptions are wrapped in a JsonException with the source text, so both
        // kinds of failure go through the same report. Either way the result is `defaults` as a
        // whole, never a mix with the options read before the failure.
        Json::reportError(JsonException(Json(JsonValue(text)), e.what()));
    }
    return defaults;
}

std::size_t WinOptions::hash() const
{
    // An absent title stays an absent optional here instead of being hashed as an empty string,
    // which is a different value to operator==.
    const std::optional<std::size_t> titleHash = title ? std::optional<std::size_t>(qHash(*title)) : std::nullopt;
    return hashFields(position, size, minSize, alwaysOnTop, resizable, backgroundColor, titleHash, opacity, shadow,
                      fullscreen, visibleOnAllWorkspaces, skipTaskbar, showTitleBar, focus, maximized);
}

} // namespace vandrel

std::size_t std::hash<vandrel::WinPosition>::operator()(const vandrel::WinPosition& p) const
{
    return vandrel::hashFields(p.x, p.y);
}

std::size_t std::hash<vandrel::WinSize>::operator()(const vandrel::WinSize& s) const
{
    return vandrel::hashFields(s.width, s.height);
}
