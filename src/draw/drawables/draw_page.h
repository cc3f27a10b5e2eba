#pragma once

#include "draw/drawables/group_drawable.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace vandrel {

// One page of a document: a name and its root frame.
class DrawPage {
public:
    // Without content: a new frame of 0 x 0.
    explicit DrawPage(std::shared_ptr<FrameDrawable> content = nullptr, QString name = QStringLiteral("Page"));

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    const std::shared_ptr<FrameDrawable>& content() const { return content_; }
    // The hierarchy signal of the page's frame.
    Notifier& hierarchyObs() { return content_->hierarchyObs(); }

    // {"name", "content"}.
    void writeJson(JsonWriter& out) const;
    JsonValue toJson() const;

private:
    QString name_;
    std::shared_ptr<FrameDrawable> content_;
};

using DrawPageList = std::vector<std::shared_ptr<DrawPage>>;

// The document text: {"pages": [...]} without insignificant white space.
std::string documentToJson(const DrawPageList& pages);

// Reads a document text. A missing "pages" reads as an empty list; every entry is read as a page
// record (a null or mistyped entry as an empty one) whose "content" is read as a frame whatever
// type it names; no page gives one default page. Text that is not JSON, a top level that is not an
// object, or a "pages" value that is not a list throws the strict reader's error.
DrawPageList documentFromJson(const std::string& text);

} // namespace vandrel
