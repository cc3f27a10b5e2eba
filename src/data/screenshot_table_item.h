#pragma once

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vandrel {

// A column value that may be left out of a statement: absent (nullopt) or present with a value.
template <class T>
using ColumnSlot = std::optional<T>;
// A slot for a nullable column: present with a value or with none (NULL).
template <class T>
using NullableSlot = std::optional<std::optional<T>>;

// A picture's width and height in pixels, as the screenshot table keeps them.
struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// One row of the screenshot table.
struct ScreenshotTableItem {
    std::int64_t id = 0;
    std::optional<std::int64_t> parentId;
    QDateTime createdAt;
    QString filePath;
    // The editor's document JSON.
    std::optional<std::string> data;
    std::optional<QString> thumbnail;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;

    // A copy in which each given slot replaces its field (a slot holding none clears it); an absent
    // slot keeps the field.
    ScreenshotTableItem copyWith(NullableSlot<std::string> data = std::nullopt,
                                 NullableSlot<QString> thumbnail = std::nullopt,
                                 NullableSlot<std::int64_t> width = std::nullopt,
                                 NullableSlot<std::int64_t> height = std::nullopt) const;

    bool operator==(const ScreenshotTableItem&) const = default;
    std::size_t hash() const;
    // "ScreenshotTableItem(id: …, parentId: …, createdAt: …, filePath: …, data: …, thumbnail: …,
    // width: …, height: …)"; none reads "null".
    std::string toString() const;
};

// The columns of a screenshot row to insert. `createdAt` and `filePath` are required; an absent
// `id` is given by the database.
struct ScreenshotTableCompanion {
    ColumnSlot<std::int64_t> id;
    NullableSlot<std::int64_t> parentId;
    ColumnSlot<QDateTime> createdAt;
    ColumnSlot<QString> filePath;
    NullableSlot<std::string> data;
    NullableSlot<QString> thumbnail;
    NullableSlot<std::int64_t> width;
    NullableSlot<std::int64_t> height;
};

// Stored date-times are whole seconds since the epoch; the fraction of a second is dropped.
std::int64_t toStoredSeconds(const QDateTime& time);
// A stored value read back as local time.
QDateTime fromStoredSeconds(std::int64_t seconds);

} // namespace vandrel

template <>
struct std::hash<vandrel::ScreenshotTableItem> {
    std::size_t operator()(const vandrel::ScreenshotTableItem& item) const { return item.hash(); }
};
