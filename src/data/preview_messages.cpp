#include "data/preview_messages.h"

#include "core/json.h"

namespace vandrel {

namespace {

std::string text(const QString& value)
{
    return value.toStdString();
}

QString qtext(const JsonMap& map, const char* key)
{
    return QString::fromStdString(map.getString(key));
}

} // namespace

std::string PreviewRequest::toJson() const
{
    JsonValue json = JsonValue::object();
    json["sourcePath"] = text(sourcePath);
    json["previewPath"] = text(previewPath);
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
    json["sourcePath"] = text(sourcePath);
    json["previewPath"] = text(previewPath);
    json["width"] = width;
    json["height"] = height;
    return json.dump();
}

std::string PreviewResponseFailed::toJson() const
{
    JsonValue json = JsonValue::object();
    json["sourcePath"] = text(sourcePath);
    json["error"] = text(error);
    return json.dump();
}

PreviewResponse readPreviewResponse(const std::string& text)
{
    const JsonMap map = Json::decode(text).asMap();
    if (map.contains("error"))
        return PreviewResponseFailed{qtext(map, "sourcePath"), qtext(map, "error")};
    return PreviewResponseSuccess{qtext(map, "sourcePath"), qtext(map, "previewPath"), map.getInt("width"),
                                  map.getInt("height")};
}

} // namespace vandrel
