#pragma once

#include "core/json.h"
#include "core/observable.h"
#include "core/observable_list.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// One entry of the screenshot library: a PNG file with its database row, its optional preview and
// its optional editor document. Items have no value equality: an item is itself (the history
// tiles keep listening to the same object across updates). Listeners receive the item.
class ScreenshotItem : public ObservableModel<ScreenshotItem> {
public:
    struct Fields {
        std::int64_t id = 0;
        QDateTime createdAt;
        std::optional<std::int64_t> parentId;
        QString filePath;
        // The editor document JSON stored with the screenshot.
        std::optional<std::string> data;
        // Full path of the preview image, none while no preview exists.
        std::optional<QString> thumbnail;
        std::optional<std::int64_t> width;
        std::optional<std::int64_t> height;
    };

    explicit ScreenshotItem(Fields fields) : f_(std::move(fields)) {}

    std::int64_t id() const { return f_.id; }
    const QDateTime& createdAt() const { return f_.createdAt; }
    const std::optional<std::int64_t>& parentId() const { return f_.parentId; }
    const QString& filePath() const { return f_.filePath; }
    const std::optional<std::string>& data() const { return f_.data; }
    const std::optional<QString>& thumbnail() const { return f_.thumbnail; }
    const std::optional<std::int64_t>& width() const { return f_.width; }
    const std::optional<std::int64_t>& height() const { return f_.height; }
    const Fields& fields() const { return f_; }

    // Each setter stores a different value and notifies (one delivery per burst); an equal value
    // changes nothing.
    void setId(std::int64_t value) { assign(f_.id, value); }
    void setCreatedAt(const QDateTime& value);
    void setParentId(std::optional<std::int64_t> value) { assign(f_.parentId, value); }
    void setFilePath(const QString& value) { assign(f_.filePath, value); }
    void setData(std::optional<std::string> value) { assign(f_.data, std::move(value)); }
    void setThumbnail(std::optional<QString> value) { assign(f_.thumbnail, std::move(value)); }
    void setWidth(std::optional<std::int64_t> value) { assign(f_.width, value); }
    void setHeight(std::optional<std::int64_t> value) { assign(f_.height, value); }

    // Takes createdAt, data, thumbnail, width and height from a fresh copy of this entry, where
    // they differ; id, parentId and filePath stay.
    void updateFrom(const ScreenshotItem& fresh) { updateFrom(fresh.f_); }
    // The same from the fields of a fresh entry (no item made for them: a drawing may be large).
    void updateFrom(const Fields& fresh);

    // The calendar day of createdAt: midnight of its year, month and day, as local time.
    QDateTime date() const;

    // {"id","parentId","createdAt" (ISO 8601),"filePath","data","thumbnail","width","height"},
    // null for absent values.
    JsonValue toJson() const;

    std::string toString() const override;

private:
    template <class T, class V>
    void assign(T& field, V&& value)
    {
        if (field == value)
            return;
        field = std::forward<V>(value);
        notifyListeners();
    }

    Fields f_;
};

using ScreenshotItemPtr = std::shared_ptr<ScreenshotItem>;

// The library as an observable list of shared items.
class ScreenshotItemObservableList : public ObservableList<ScreenshotItemPtr> {
public:
    using ObservableList<ScreenshotItemPtr>::ObservableList;

    // Merges fresh copies into the items already in the list, matched by file path (the first
    // fresh item of a path wins). The list gains and loses nothing and records no list change;
    // each changed item notifies its own listeners. Linear in both lengths.
    void updateAll(const std::vector<ScreenshotItemPtr>& items);

    // Removes each given item (by identity), in the given order; one removal change per item found.
    void removeAll(const std::vector<ScreenshotItemPtr>& items);
};

// ISO 8601 with milliseconds: "2026-03-03T23:59:00.000" for local time, a final "Z" for UTC and
// the offset for a fixed offset.
QString isoDateTimeText(const QDateTime& time);

} // namespace vandrel
