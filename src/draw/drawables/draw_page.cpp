/*
 * Turns pages into document text and back. Writing goes through one function, whether the text is
 * made at once or in pieces, so both forms have the same content. Reading parses the text, then
 * builds a frame for each page entry and makes sure there is at least one page. The read meant for
 * any thread wraps this in a scope that holds back work for the UI thread, checks for a stop
 * between steps and delivers queued notifications before it returns.
 */
#include "draw/drawables/draw_page.h"

#include "core/logger.h"
#include "draw/models/off_thread_read.h"
#include "platform/microtask_queue.h"

namespace vandrel {

// Null content is replaced by a new frame, so the other methods use content_ without a check.
DrawPage::DrawPage(std::shared_ptr<FrameDrawable> content, QString name)
    : name_(std::move(name)), content_(content ? std::move(content) : Drawable::make<FrameDrawable>())
{
}

void DrawPage::writeJson(JsonWriter& out) const
{
    out.beginObject();
    out.string("name", name_);
    out.key("content");
    content_->writeJson(out);
    out.endObject();
}

JsonValue DrawPage::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

namespace {

void writeDocument(JsonWriter& out, const DrawPageList& pages)
{
    out.beginObject();
    out.beginArray("pages");
    for (const auto& page : pages)
        page->writeJson(out);
    out.endArray();
    out.endObject();
}

} // namespace

std::string documentToJson(const DrawPageList& pages)
{
    JsonWriter out(1 << 16);
    writeDocument(out, pages);
    return out.take();
}

JsonPieces documentPieces(DrawPageList pages)
{
    // The callback owns the list, and through its shared pointers the pages, until the pieces are
    // done with.
    return JsonPieces([pages = std::move(pages)](JsonWriter& out) { writeDocument(out, pages); });
}

namespace {

std::shared_ptr<DrawPage> readPage(const JsonRecord& record)
{
    const QString name = record.getQString("name", QStringLiteral("Page"));
    auto frame = Drawable::make<FrameDrawable>();
    frame->readJson(record.getMapOrEmpty("content"));
    return std::make_shared<DrawPage>(std::move(frame), name);
}

DrawPageList readPages(const JsonRecord& document)
{
    DrawPageList pages;
    const auto field = document.get("pages");
    // A missing or null "pages" is settled here, before getList, and gives one default page.
    if (!field || field->isNull()) {
        pages.push_back(std::make_shared<DrawPage>());
        return pages;
    }
    for (const JsonElement entry : document.getList("pages")) {
        // As a map with an empty one in place of anything else (reported unless null).
        if (entry.isObject())
            pages.push_back(readPage(entry.record()));
        else
            pages.push_back(readJsonMap(Json(entry.toValue()).asMap(JsonValue::object()), readPage));
    }
    // A list that is present but empty, {"pages": []}, also ends up with one page.
    if (pages.empty())
        pages.push_back(std::make_shared<DrawPage>());
    return pages;
}

} // namespace

DrawPageList documentFromJson(const std::string& text)
{
    // A drawing that leaves optional fields out reports each of them for every node: they are
    // noted once, counted.
    const JsonReportTally reports;
    const JsonDocument document(text);
    // A read whose stop was asked for while the text was parsed makes no node.
    if (const OffThreadRead* read = OffThreadRead::current())
        read->throwIfStopped();
    DrawPageList pages = readAsMap(document.root(), readPages);
    if (reports.count() > 0)
        Logger("Document").log(LogLevel::debug, "A drawing of " + std::to_string(text.size()) + " bytes read " +
                                                    std::to_string(reports.count()) +
                                                    " fields missing or of another kind as their defaults; the first: " +
                                                    reports.first());
    return pages;
}

ReadDocument readDocument(const std::string& text, std::stop_token stop)
{
    ReadDocument read;
    read.held = std::make_shared<OffThreadRead>(std::move(stop));
    // A stop asked for before the read began ends it here, before any parsing.
    read.held->throwIfStopped();
    {
        // While this scope lasts, OffThreadRead::current() finds this read, which is how
        // documentFromJson sees the stop and the nodes' work is held.
        const OffThreadRead::Scope holding(*read.held);
        try {
            read.pages = documentFromJson(text);
            // Delivered inside the scope, so that whatever the notifications set off still finds
            // the read as the current one.
            flushMicrotasks();
        } catch (const ReadStopped&) {
            // What the nodes made so far left queued on this thread goes with them.
            read.pages.clear();
            // The pages are dropped before the flush, and the queue is emptied before the
            // exception leaves, so later work on this thread does not meet leftovers of this read.
            flushMicrotasks();
            throw;
        }
    }
    // Catches a stop that came too late for the nodes to notice, before the whole document is
    // written out for its fingerprint.
    read.held->throwIfStopped();
    // When the written form depends on held work, the text made now could differ from the later
    // one, so `written` stays empty.
    if (!read.held->writtenFormHeld())
        read.written = TextFingerprint::of(documentToJson(read.pages));
    return read;
}

} // namespace vandrel
