/*
 * Converts between numbers and the text of the inspector's boxes, and gives the steps for
 * scrubbing; the functions keep no state.
 */
#include "presentation/screens/editor/inspector/driver_numbers.h"

#include <cmath>

namespace vandrel::driver_numbers {

std::optional<double> parseDecimal(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseInteger(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // Whole numbers too large for 64 bits fail here as well.
    if (!ok)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::optional<double> parsePercent(const QString& text)
{
    QString rest = text;
    // The sign goes wherever it stands, so "1%5" reads 15.
    rest.remove(QLatin1Char('%'));
    return parseDecimal(rest);
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString trimmed(double value)
{
    QString text = twoDecimals(value);
    // Only zeros after a point may go: "10.00" becomes "10", never "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Small negatives end up here: -0.001 gives "-0.00", then "-0", and is shown as "0".
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

QString noDecimals(double value)
{
    const QString text = QString::number(value, 'f', 0);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString integer(std::int64_t value)
{
    return QString::number(value);
}

double perPixel(double value, double dx)
{
    return value + dx;
}

double hundredth(double value, double dx)
{
    return value + dx * 0.01;
}

std::int64_t unit(std::int64_t value, double dx)
{
    return dx > 0 ? value + 1 : value - 1;
}

} // namespace vandrel::driver_numbers
