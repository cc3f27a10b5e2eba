#pragma once

#include "core/json_pieces.h"
#include "draw/drawables/group_drawable.h"

#include <QString>

#include <memory>
#include <optional>
#include <stop_token>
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

// The same text written a piece at a time (each node a piece): a large drawing is written a slice
// at a time on the UI thread, and the pieces put together elsewhere. The pages are kept until the
// pieces are written; they must not change meanwhile.
JsonPieces documentPieces(DrawPageList pages);

// Reads a document text. A missing "pages" reads as an empty list; every entry is read as a page
// record (a null or mistyped entry as an empty one) whose "content" is read as a frame whatever
// type it names; no page gives one default page. Text that is not JSON, a top level that is not an
// object, or a "pages" value that is not a list throws the strict reader's error.
DrawPageList documentFromJson(const std::string& text);

class OffThreadRead;

// A document read on any thread, to be shown on the UI thread: its pages, the work its nodes left
// for the UI thread (the image brushes' loads and, read elsewhere, the texts' layouts: start() it
// there before the pages are shown), and what the pages write as (so that storing them unchanged
// can be told from storing them changed), none when that waits for the held work too (a text box
// sized by its layout).
struct ReadDocument {
    DrawPageList pages;
    std::shared_ptr<OffThreadRead> held;
    std::optional<TextFingerprint> written;
};

// Reads a document text as documentFromJson does, on the calling thread: the notifications its
// nodes send one another are delivered there, before it is handed on. Throws as documentFromJson,
// and ReadStopped once `stop` is asked for (at the next node it makes).
ReadDocument readDocument(const std::string& text, std::stop_token stop = {});

} // namespace vandrel
