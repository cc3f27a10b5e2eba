/*
 * Keeps library items up to date in place, so that listeners stay attached to the same objects,
 * and writes them out as JSON. Fresh records are matched to listed items by file path, then copied
 * through the setters, which notify only for values that differ. Timestamps get their own
 * comparison and text form, because the way a time is expressed counts here as well as its
 * instant.
 */
#include "entities/screenshot_item.h"

#include "entities/json_write.h"

#include <QHash>

#include <cstdlib>

namespace vandrel {

namespace {

// Equal instants in different time representations are different values.
bool sameTime(const QDateTime& a, const QDateTime& b)
{
    if (a.timeSpec() != b.timeSpec())
        return false;
    if (a.timeSpec() == Qt::OffsetFromUTC && a.offsetFromUtc() != b.offsetFromUtc())
        return false;
    // QDateTime compares instants only: 12:00Z equals 14:00+02:00. The checks above keep such a
    // pair apart, as the two give different texts and may fall on different days.
    return a == b;
}

} // namespace

QString isoDateTimeText(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    const QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    switch (time.timeSpec()) {
    case Qt::LocalTime:
        return text;
    case Qt::UTC:
        return text + 'Z';
    case Qt::OffsetFromUTC:
    case Qt::TimeZone:
        break;
    }
    const int offset = time.offsetFromUtc();
    // The sign is written separately, so the digits come from the absolute value: an offset of
    // -19800 seconds gives 330 minutes, hence "-05:30".
    const int minutes = std::abs(offset) / 60;
    return text + (offset < 0 ? '-' : '+') + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

void ScreenshotItem::setCreatedAt(const QDateTime& value)
{
    if (sameTime(f_.createdAt, value))
        return;
    f_.createdAt = value;
    notifyListeners();
}

void ScreenshotItem::updateFrom(const Fields& fresh)
{
    setCreatedAt(fresh.createdAt);
    setData(fresh.data);
    setThumbnail(fresh.thumbnail);
    setWidth(fresh.width);
    setHeight(fresh.height);
}

QDateTime ScreenshotItem::date() const
{
    // The day is read as createdAt expresses it, with no conversion to local time first: 23:30 UTC
    // on 3 March gives local midnight of 3 March, even where the local date is already the 4th.
    return QDateTime(f_.createdAt.date(), QTime(0, 0), Qt::LocalTime);
}

JsonValue ScreenshotItem::toJson() const
{
    const auto text = [](const QString& s) { return JsonValue(s.toStdString()); };
    const auto integer = [](std::int64_t v) { return JsonValue(v); };
    JsonValue json = JsonValue::object();
    json["id"] = f_.id;
    json["parentId"] = orNull(f_.parentId, integer);
    json["createdAt"] = f_.createdAt.isValid() ? text(isoDateTimeText(f_.createdAt)) : JsonValue(nullptr);
    json["filePath"] = text(f_.filePath);
    json["data"] = orNull(f_.data, [](const std::string& s) { return JsonValue(s); });
    json["thumbnail"] = orNull(f_.thumbnail, text);
    json["width"] = orNull(f_.width, integer);
    json["height"] = orNull(f_.height, integer);
    return json;
}

std::string ScreenshotItem::toString() const
{
    return "ScreenshotItem(" + toJson().dump() + ")";
}

void ScreenshotItemObservableList::updateAll(const std::vector<ScreenshotItemPtr>& items)
{
    checkDepends();
    if (items.size() == 1 && items.front()) {
        // One record (a preview made, a drawing stored): comparing paths costs less than hashing
        // every path of the library.
        const ScreenshotItem& fresh = *items.front();
        // The loop goes on after a match, so several listed items with the same path are all
        // updated, as in the general case below.
        for (const ScreenshotItemPtr& existing : peek())
            if (existing && existing->filePath() == fresh.filePath())
                existing->updateFrom(fresh);
        return;
    }
    // The map borrows plain pointers; `items` owns the objects and must stay unchanged until the
    // merge ends.
    QHash<QString, const ScreenshotItem*> byPath;
    byPath.reserve(static_cast<qsizetype>(items.size()));
    for (const ScreenshotItemPtr& item : items)
        if (item && !byPath.contains(item->filePath()))
            byPath.insert(item->filePath(), item.get());
    for (const ScreenshotItemPtr& existing : peek()) {
        if (!existing)
            continue;
        const auto found = byPath.constFind(existing->filePath());
        if (found != byPath.constEnd())
            existing->updateFrom(**found);
    }
}

void ScreenshotItemObservableList::removeAll(const std::vector<ScreenshotItemPtr>& items)
{
    for (const ScreenshotItemPtr& item : items)
        remove(item);
}

} // namespace vandrel
