#pragma once

#include "core/json.h"
#include "draw/common/pt.h"
#include "support/json_reports.h"
#include "support/test_support.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vandrel::test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline JsonMap jsonMap(const char* text)
{
    return JsonMap(JsonValue::parse(text));
}

inline ::testing::AssertionResult ptNear(const Pt& actual, const Pt& expected, double tolerance = 1e-9)
{
    if (std::abs(actual.x() - expected.x()) <= tolerance && std::abs(actual.y() - expected.y()) <= tolerance &&
        std::abs(actual.z() - expected.z()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toString() << " is not within " << tolerance << " of "
                                         << expected.toString();
}

// An image file of w x h in the test's folder whose left half is red and right half blue; written
// from `format` (a file without alpha, as screenshots are, reads back opaque).
inline QString writeHalvesImage(int w, int h, const QString& name = QStringLiteral("image.png"),
                                QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, format);
    image.fill(Qt::red);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            image.setPixelColor(x, y, Qt::blue);
    const QString path = QDir(tempFolder()).filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace vandrel::test
