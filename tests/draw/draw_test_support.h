#pragma once

#include "core/json.h"
#include "draw/common/matrix2d.h"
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

// Every entry of `actual` within `tolerance` of the same entry of `expected`.
inline ::testing::AssertionResult entriesNear(const Matrix2D& actual, const Matrix2D& expected, double tolerance = 1e-9)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::abs(actual.entry(r, c) - expected.entry(r, c)) > tolerance)
                return ::testing::AssertionFailure() << "entry (" << r << ", " << c << "): " << actual.entry(r, c)
                                                     << " vs " << expected.entry(r, c) << "\n" << actual << "\n"
                                                     << expected;
        }
    }
    return ::testing::AssertionSuccess();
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
