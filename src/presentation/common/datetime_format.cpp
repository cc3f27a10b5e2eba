/*
 * Builds date and time texts from translated pieces: numbers are padded here, while the
 * translation's templates combine them.
 */
#include "presentation/common/datetime_format.h"

#include <stdexcept>

namespace vandrel {

namespace {

QString twoDigits(int value)
{
    // The width is a minimum: 7 gives "07", 12 stays "12", and a longer number is never cut.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

const QString& getMonthOf(const DatetimeTranslation& texts, int index)
{
    // The returned reference points into texts, which must therefore outlive it.
    const MonthOfTranslation& m = texts.monthOf;
    switch (index) {
    case 0:
        return m.january;
    case 1:
        return m.february;
    case 2:
        return m.march;
    case 3:
        return m.april;
    case 4:
        return m.may;
    case 5:
        return m.june;
    case 6:
        return m.july;
    case 7:
        return m.august;
    case 8:
        return m.september;
    case 9:
        return m.october;
    case 10:
        return m.november;
    case 11:
        return m.december;
    default:
        throw std::out_of_range("Invalid month number");
    }
}

QString formatDate(const DatetimeTranslation& texts, const QDate& date)
{
    // QDate counts months from 1, the index from 0: April is 4 - 1 = 3. An invalid date has month
    // 0, so index -1 throws.
    return texts.dateStringShortFormat(twoDigits(date.day()), getMonthOf(texts, date.month() - 1),
                                       QString::number(date.year()));
}

QString formatTime(const DatetimeTranslation& texts, const QTime& time)
{
    return texts.timeFormat(twoDigits(time.hour()), twoDigits(time.minute()));
}

} // namespace vandrel
