/*
 * Turns preview requests and replies into JSON text and back. A request is written by `toJson` and
 * read by `fromJson`; a reply is written by whichever response type applies, and
 * `readPreviewResponse` restores the matching alternative. The key names are the contract between
 * both directions, so a change to one must be made on each side.
 */
#include "data/preview_messages.h"

#include "core/json.h"

namespace vandrel {

namespace {

QString qtext(const JsonMap& map, const char* key)
{
    return QString::fromStdString(map.getString(key));
}

} // namespace

std::string PreviewRequest::toJson() const
{
    JsonValue json = JsonValue::object();
    json["sourcePath"] = sourcePath.toStdString();
    json["previewPath"] = previewPath.toStdString();
    return json.dump();
}

PreviewRequest PreviewRequest::fromJson(const std::string& text)
{
    const JsonMap map = Json::decode(text).asMap();
    return {qtext(map, "sourcePath"), qtext(map, "previewPath")};
}

std::string PreviewResponseSuccess::toJson() const
{
    JsonValue json = JsonValue::object();
    json["sourcePath"] = sourcePath.toStdString();
    json["previewPath"] = previewPath.toStdString();
    json["width"] = width;
    json["height"] = height;
    return json.dump();
}

std::string PreviewResponseFailed::toJson() const
{
    JsonValue json = JsonValue::object();
    json["sourcePath"] = sourcePath.toStdString();
    json["error"] = error.toStdString();
    return json.dump();
}

PreviewResponse readPreviewResponse(const std::string& text)
{
    const JsonMap map = Json::decode(text).asMap();
    // The key's presence decides, not its value: an empty error text still makes a failure, and a
    // width or height beside it is ignored.
    if (map.contains("error"))
        return PreviewResponseFailed{qtext(map, "sourcePath"), qtext(map, "error")};
    return PreviewResponseSuccess{qtext(map, "sourcePath"), qtext(map, "previewPath"), map.getInt("width"),
                                  map.getInt("height")};
}

} // namespace vandrel
