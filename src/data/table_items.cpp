/*
 * Gives the settings and screenshot rows their hash and their text form, makes changed copies of a
 * screenshot row, and converts times to and from whole seconds. The hashes fold the fields one by
 * one into a running value, and overloaded helpers handle the optional fields for both the hash
 * and the text.
 */
#include "data/screenshot_table_item.h"
#include "data/settings_table_item.h"

#include "core/hash_combine.h"

#include <QHashFunctions>

namespace vandrel {

namespace {

template <class T>
std::size_t hashOf(const std::optional<T>& value)
{
    // None gives 0, while a held value is combined with 1, so a held zero or empty text does not
    // simply hash as none does.
    if (!value)
        return 0;
    if constexpr (std::is_same_v<T, std::string>)
        return hashCombine(1, std::hash<std::string>()(*value));
    else
        return hashCombine(1, qHash(*value));
}

std::string text(const QString& value)
{
    return value.toStdString();
}

template <class T>
std::string text(const std::optional<T>& value)
{
    if (!value)
        return "null";
    if constexpr (std::is_same_v<T, QString>)
        return value->toStdString();
    else if constexpr (std::is_same_v<T, std::string>)
        return *value;
    else
        return std::to_string(*value);
}

} // namespace

std::size_t SettingsTableItem::hash() const
{
    return hashCombine(qHash(key), qHash(value));
}

std::string SettingsTableItem::toString() const
{
    return "SettingsTableItem(key: " + text(key) + ", value: " + text(value) + ")";
}

ScreenshotTableItem ScreenshotTableItem::copyWith(NullableSlot<std::string> newData, NullableSlot<QString> newThumbnail,
                                                  NullableSlot<std::int64_t> newWidth,
                                                  NullableSlot<std::int64_t> newHeight) const
{
    ScreenshotTableItem copy = *this;
    // An empty slot keeps the field as copied. Only these four fields can be replaced; the id,
    // parent, creation time and path carry over.
    if (newData)
        copy.data = *newData;
    if (newThumbnail)
        copy.thumbnail = *newThumbnail;
    if (newWidth)
        copy.width = *newWidth;
    if (newHeight)
        copy.height = *newHeight;
    return copy;
}

std::size_t ScreenshotTableItem::hash() const
{
    // The running value goes in as the first argument each time, so the order of the fields is
    // part of the result.
    std::size_t h = qHash(id);
    h = hashCombine(h, hashOf(parentId));
    h = hashCombine(h, qHash(createdAt));
    h = hashCombine(h, qHash(filePath));
    h = hashCombine(h, hashOf(data));
    h = hashCombine(h, hashOf(thumbnail));
    h = hashCombine(h, hashOf(width));
    return hashCombine(h, hashOf(height));
}

std::string ScreenshotTableItem::toString() const
{
    // An invalid time would format as an empty text, so it is printed as null, like an optional
    // without a value.
    const std::string created =
        createdAt.isValid() ? createdAt.toString("yyyy-MM-dd HH:mm:ss.zzz").toStdString() : "null";
    return "ScreenshotTableItem(id: " + std::to_string(id) + ", parentId: " + text(parentId) +
           ", createdAt: " + created + ", filePath: " + text(filePath) + ", data: " + text(data) +
           ", thumbnail: " + text(thumbnail) + ", width: " + text(width) + ", height: " + text(height) + ")";
}

// For example, 1999 ms is stored as 1, and -1500 ms as -1, where rounding down would give -2.
std::int64_t toStoredSeconds(const QDateTime& time)
{
    // Integer division drops the fraction toward zero, as for a time before 1970.
    return time.toMSecsSinceEpoch() / 1000;
}

QDateTime fromStoredSeconds(std::int64_t seconds)
{
    // The local zone affects only how the time reads, not the instant. The milliseconds were
    // dropped on storing, so a time that had a fraction does not compare equal after a round trip.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

} // namespace vandrel
