#pragma once

#include "presentation/common/translation.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace vandrel {

// The genitive month name for 0 (January) to 11 (December); throws std::out_of_range
// "Invalid month number" for any other index.
const QString& getMonthOf(const DatetimeTranslation& texts, int index);

// "05 апреля 2025", "april 05, 2025": the day with two digits, the month's genitive name, the year.
QString formatDate(const DatetimeTranslation& texts, const QDate& date);
// "09:07": hours 0 to 23 and minutes, two digits each.
QString formatTime(const DatetimeTranslation& texts, const QTime& time);

// The date-time as the caller gives it; no time-zone conversion.
inline QString formatDate(const DatetimeTranslation& texts, const QDateTime& value)
{
    return formatDate(texts, value.date());
}
inline QString formatTime(const DatetimeTranslation& texts, const QDateTime& value)
{
    return formatTime(texts, value.time());
}

} // namespace vandrel
