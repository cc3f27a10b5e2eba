#include "draw/drawables/draw_page.h"

namespace vandrel {

DrawPage::DrawPage(std::shared_ptr<FrameDrawable> content, QString name)
    : name_(std::move(name)), content_(content ? std::move(content) : Drawable::make<FrameDrawable>())
{
}

JsonValue DrawPage::toJson() const
{
    JsonValue out = JsonValue::object();
    out["name"] = name_.toStdString();
    out["content"] = content_->toJson();
    return out;
}

std::string documentToJson(const DrawPageList& pages)
{
    JsonValue list = JsonValue::array();
    for (const auto& page : pages)
        list.push_back(page->toJson());
    JsonValue document = JsonValue::object();
    document["pages"] = std::move(list);
    return document.dump();
}

DrawPageList documentFromJson(const std::string& text)
{
    const JsonMap document = Json::decode(text).asMap();
    DrawPageList pages;
    if (document.get("pages").isNull()) {
        pages.push_back(std::make_shared<DrawPage>());
        return pages;
    }
    const JsonList entries = document.getJsonList("pages");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JsonMap record = entries.at(i).asMap(JsonValue::object());
        const QString name = record.getQString("name", QStringLiteral("Page"));
        auto frame = Drawable::make<FrameDrawable>();
        frame->GroupDrawable::restore(record.getMap("content", JsonValue::object()));
        pages.push_back(std::make_shared<DrawPage>(std::move(frame), name));
    }
    if (pages.empty())
        pages.push_back(std::make_shared<DrawPage>());
    return pages;
}

} // namespace vandrel
