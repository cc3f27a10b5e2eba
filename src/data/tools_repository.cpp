/*
 * Keeps the colour history as an observable list and as JSON text in one settings row. The
 * constructor starts the read, and its outcome fills the list and then completes colorsRead_, the
 * gate for additions. addColors hangs its work on that gate, so early additions run once the
 * stored colours are in place, and each one writes the whole trimmed list back. If the read is
 * dropped or the repository ends first, the gate drops and passes this on to the waiting replies.
 */
#include "data/tools_repository.h"

#include "core/json.h"
#include "core/logger.h"
#include "data/setting_writer.h"

namespace vandrel {

namespace {

std::vector<ColorFormatter> copyTemplates()
{
    return {
        ColorFormatter("rgb({RD}, {GD}, {BD})"),
        ColorFormatter("rgba({RD}, {GD}, {BD}, {AD})"),
        ColorFormatter("rgba({RF}, {GF}, {BF}, {AF})"),
        ColorFormatter("rgba({RP}, {GP}, {BP}, {AP})"),
        ColorFormatter("#{AH}{RH}{GH}{BH}"),
        ColorFormatter("#{RH}{GH}{BH}"),
        ColorFormatter("hsl({HF}, {SF}, {LF})"),
    };
}

std::vector<std::shared_ptr<ColorItem>> readHistory(const std::optional<QString>& text)
{
    std::vector<std::shared_ptr<ColorItem>> items;
    if (!text)
        return items;
    std::optional<JsonList> list;
    try {
        list = Json::decode(text->toStdString()).asListOr();
    } catch (const std::exception& error) {
        Logger::w(std::string("The stored colours are not JSON: ") + error.what());
    }
    // Reached without a list both for JSON of another kind and for text that failed to parse, so
    // the latter logs both warnings.
    if (!list) {
        Logger::w("The stored colours are not a list, the history starts empty");
        return items;
    }
    // An element that is not an object reads as an empty one: opaque black.
    for (const Color& color : list->convertJsonMap([](const JsonMap& map) { return Color::fromJson(map); },
                                                   JsonValue::object()))
        items.push_back(ColorItem::fromRGB(color));
    return items;
}

} // namespace

ToolsRepository::ToolsRepository(std::shared_ptr<SettingsDAO> dao)
    : colorFormatters(copyTemplates()), dao_(std::move(dao))
{
    ThreadReply<std::optional<QString>> read = dao_->getSettings(AppSettings::colors);
    // The read can finish after this repository has ended; the token lets the callback find that
    // out before it touches any member.
    std::weak_ptr<const void> alive = lifeToken();
    read.onDone([this, alive](const ThreadReply<std::optional<QString>>& done) {
        if (!alive.expired())
            applyStored(done.isFailed() ? std::nullopt : done.value(), done.error());
    });
    // Holds a copy of the reply instead of this, so it needs no life check.
    read.onDropped([colorsRead = colorsRead_]() mutable { colorsRead.drop(); });
}

ToolsRepository::~ToolsRepository()
{
    colorsRead_.drop();
}

void ToolsRepository::applyStored(const std::optional<QString>& text, const std::exception_ptr& error)
{
    if (error)
        Logger::e("The colour history was not read: " + describeException(error));
    else
        colorsObs.setValue(readHistory(text));
    // Completed last, and after a failed read too: the waiting additions run from here and must
    // find the stored colours already in the list.
    colorsRead_.complete(Unit{});
}

ThreadReply<void> ToolsRepository::addColors(std::vector<Color> colors)
{
    ThreadReply<void> done;
    // Runs at once after the read; before it, queued behind the earlier additions. The read
    // completes only while this repository lives.
    colorsRead_.onDone([this, colors = std::move(colors), done](const ThreadReply<void>&) { apply(colors, done); });
    // Without this, a caller whose addition never ran would hold a reply that never ends.
    colorsRead_.onDropped([done]() mutable { done.drop(); });
    return done;
}

void ToolsRepository::apply(const std::vector<Color>& colors, ThreadReply<void> done)
{
    std::vector<std::shared_ptr<ColorItem>> items;
    items.reserve(colors.size());
    for (const Color& color : colors)
        items.push_back(ColorItem::fromRGB(color));
    colorsObs.insertAll(0, std::move(items));
    // The newest colours are in front, so the cut takes the oldest. With 48 held and 5 added, the
    // list has 53 and the range 50 to 53 goes; of 60 added at once, the first 50 stay.
    if (colorsObs.peek().size() > historyLimit)
        colorsObs.removeRange(historyLimit, colorsObs.peek().size());

    JsonValue stored = JsonValue::array();
    for (const auto& item : colorsObs.peek())
        stored.push_back(item->color().toJson());
    // The caller got its reply before this write existed, so the outcome of the write is passed on
    // to it.
    storeSetting(*dao_, AppSettings::colors, QString::fromStdString(stored.dump())).forwardTo(done);
}

} // namespace vandrel
