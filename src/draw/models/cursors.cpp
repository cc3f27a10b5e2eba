/*
 * Renders the cursor pictures from embedded SVG text and paints them at a given position.
 * CursorLoader decodes all the types together on first use and keeps them in one static table.
 * CursorImagePainter takes its picture from there and draws it centred on the position, flipped by
 * mirror() and turned by angle(). The scale and rotate painters work these out from a matrix they
 * fetch anew at each call, so the cursor follows it as it changes.
 */
#include "draw/models/cursors.h"

#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <cmath>
#include <numbers>

namespace vandrel {

namespace {

// Image pixels per logical pixel: a 32 x 32 cursor is rendered as 64 x 64, which keeps it sharp on
// dense screens.
constexpr double kCursorPixelRatio = 2.0;

const char* const kNormalSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" fill="none">)"
    R"(<path d="M22.6152 30.7562L17.3828 17.6262L29.9651 24.155L24.4694 25.5635Z" stroke="white" stroke-width="2" stroke-linejoin="round"/>)"
    R"(<path d="M22.6152 30.7562L17.3828 17.6262L29.9651 24.155L24.4694 25.5635Z" fill="black" stroke="black" stroke-linejoin="round"/>)"
    R"(</svg>)";

const char* const kRotateSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" fill="none">)"
    R"(<path d="M23.05 14.55 L20.91 14.02 L25.72 10.89 L28.48 15.91 L26.35 15.38 A15.2 15.2 0 0 1 15.28 26.45 )"
    R"(L15.81 28.58 L10.79 25.82 L13.92 21.01 L14.45 23.15 A11.8 11.8 0 0 0 23.05 14.55 Z" )"
    R"(fill="black" stroke="white" stroke-width="0.5"/>)"
    R"(</svg>)";

const char* const kScaleSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" fill="none">)"
    R"(<path d="M16 7.8 L20 12.3 L17.2 12.3 L17.2 20.2 L20 20.2 L16 24.7 L12 20.2 L14.8 20.2 L14.8 12.3 L12 12.3 Z" )"
    R"(fill="#222222" stroke="white" stroke-width="0.5"/>)"
    R"(</svg>)";

const char* const kMoveSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" fill="none">)"
    R"(<path d="M17.20 15.06 L17.20 9.76 L19.60 9.76 L16.00 5.76 L12.40 9.76 L14.80 9.76 L14.80 15.06 L9.50 15.06 )"
    R"(L9.50 12.66 L5.50 16.26 L9.50 19.86 L9.50 17.46 L14.80 17.46 L14.80 22.76 L12.40 22.76 L16.00 26.76 )"
    R"(L19.60 22.76 L17.20 22.76 L17.20 17.46 L22.50 17.46 L22.50 19.86 L26.50 16.26 L22.50 12.66 L22.50 15.06 Z" )"
    R"(fill="#222222" stroke="white" stroke-width="0.5"/>)"
    R"(</svg>)";

const char* const kCrossSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="23" height="23" viewBox="0 0 23 23" fill="none">)"
    R"(<g fill="black" stroke="white" stroke-opacity="0.2" stroke-width="0.6" stroke-linejoin="bevel">)"
    R"(<rect x="11" y="1" width="1" height="8"/><rect x="11" y="14" width="1" height="8"/>)"
    R"(<rect x="1" y="11" width="8" height="1"/><rect x="14" y="11" width="8" height="1"/>)"
    R"(</g></svg>)";

const char* const kPickerSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="39" height="39" viewBox="0 0 39 39" fill="none">)"
    R"(<path d="M20.6 18.4 L27 12" stroke="black" stroke-width="2.2" stroke-linecap="round"/>)"
    R"(<path d="M25.2 10.2 L30.8 15.8" stroke="black" stroke-width="2" stroke-linecap="round"/>)"
    R"(<circle cx="29.4" cy="9.6" r="2.6" fill="black"/>)"
    R"(</svg>)";

const char* svgText(CursorType type)
{
    switch (type) {
    case CursorType::normal: return kNormalSvg;
    case CursorType::rotate: return kRotateSvg;
    case CursorType::scale: return kScaleSvg;
    case CursorType::move: return kMoveSvg;
    case CursorType::cross: return kCrossSvg;
    case CursorType::picker: return kPickerSvg;
    }
    return kNormalSvg;
}

QImage decode(CursorType type)
{
    QSvgRenderer renderer(QByteArray(svgText(type)));
    // A null image stands for a failed decode; paint() and size() both check for it.
    if (!renderer.isValid())
        return {};
    const QSize size = renderer.defaultSize();
    QImage image(size * kCursorPixelRatio, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would show around the shape.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is changed further and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The target is the full pixel size, 64 x 64 for a 32 x 32 cursor, which scales the
        // drawing up to fill the image.
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    // Set only after rendering: a painter opened on an image with ratio 2 works in logical units,
    // and the target above would then be twice too large. From here on the image reports and draws
    // itself at its logical size.
    image.setDevicePixelRatio(kCursorPixelRatio);
    return image;
}

double signOf(double v)
{
    // 3.5 gives 1 and -0.2 gives -1, while 0 and NaN come back as they are.
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : v);
}

} // namespace

const QImage& CursorLoader::image(CursorType type)
{
    // Decoded on first use, then shared read-only by every canvas of the program.
    static const std::array<QImage, 6> images = [] {
        std::array<QImage, 6> all;
        // The index doubles as the enum value, here and in the lookup below, so the types must be
        // numbered from 0 without gaps. A new type needs the array size and this bound raised
        // along with it.
        for (int i = 0; i < 6; ++i)
            all[i] = decode(static_cast<CursorType>(i));
        return all;
    }();
    return images[static_cast<std::size_t>(type)];
}

QSizeF CursorLoader::size(CursorType type)
{
    const QImage& picture = image(type);
    // A default QSizeF has sides of -1, so isValid() tells a missing picture from a real size.
    return picture.isNull() ? QSizeF() : picture.deviceIndependentSize();
}

QByteArray CursorLoader::svg(CursorType type)
{
    return QByteArray(svgText(type));
}

void CursorImagePainter::paint(QPainter& painter, const QPointF& position)
{
    const QImage& picture = CursorLoader::image(type_);
    if (picture.isNull())
        return;
    const QSizeF size = picture.deviceIndependentSize();
    // Moves back by half the size to put the picture's centre on the position. A side of 23 gives
    // -11.5, which would spread a one-pixel bar over two pixels; when snapped it becomes -12.
    QPointF shift(-size.width() / 2.0, -size.height() / 2.0);
    if (snapped())
        shift = QPointF(std::round(shift.x()), std::round(shift.y()));
    painter.save();
    // The order matters: QPainter applies the latest transform to the picture first, so it is
    // mirrored about its centre, then turned, then moved to the position.
    painter.translate(position);
    // Angles are in radians but QPainter::rotate takes degrees: pi / 2 becomes 90.
    if (const double a = angle(); a != 0.0)
        painter.rotate(a * 180.0 / std::numbers::pi);
    const QPointF m = mirror();
    if (m != QPointF(1.0, 1.0))
        painter.scale(m.x(), m.y());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shift, picture);
    painter.restore();
}

QRectF CursorImagePainter::bounds(const QPointF& position) const
{
    // Wide enough for the image turned by any angle.
    const QSizeF size = CursorLoader::size(type_);
    // Half the diagonal, rounded up, plus one spare pixel. For 32 x 32 that is 22.6, then 23, then
    // 24, so the box is 48 x 48.
    const double half = std::ceil(std::hypot(size.width(), size.height()) / 2.0) + 1.0;
    return {position.x() - half, position.y() - half, 2.0 * half, 2.0 * half};
}

const std::shared_ptr<CursorPainterMove>& CursorPainterMove::shared()
{
    // Created at the first call and then given to every caller, so a change made to it is seen
    // wherever it is used.
    static const std::shared_ptr<CursorPainterMove> instance = std::make_shared<CursorPainterMove>();
    return instance;
}

double CursorPainterScale::angle() const
{
    const Matrix2D m = matrix_();
    const Pts s = m.scaling();
    // A flip on one axis reverses the sense of turning, so the base angle changes sign; flips on
    // both axes cancel out. In degrees, a rotation of 30 and a base of 45 give 75, or -15 with one
    // flip.
    return signOf(s.x()) == signOf(s.y()) ? m.rotation() + baseAngle_ : m.rotation() - baseAngle_;
}

double CursorPainterRotate::angle() const
{
    const Matrix2D m = matrix_();
    const Pts s = m.scaling();
    // The product of the signs is -1 for a single flip. The base counts the opposite way from the
    // scale cursor: a rotation of 30 and a base of 45 give -15, or 75 with one flip.
    return m.rotation() - baseAngle_ * signOf(s.x()) * signOf(s.y());
}

QPointF CursorPainterRotate::mirror() const
{
    const Pts s = matrix_().scaling();
    // paint() flips the picture by this before turning it, so angle() and mirror() have to be
    // changed together.
    return {signOf(s.x()), signOf(s.y())};
}

std::shared_ptr<ICursorPainter> cursorPainterFor(CursorType type)
{
    switch (type) {
    case CursorType::normal: return std::make_shared<CursorPainterNormal>();
    case CursorType::cross: return std::make_shared<CursorPainterCross>();
    case CursorType::picker: return std::make_shared<CursorPainterPicker>();
    case CursorType::move: return CursorPainterMove::shared();
    case CursorType::rotate:
    // The painters that follow a matrix cannot be built here, as only the type is known; these two
    // get the plain image painter.
    case CursorType::scale: return std::make_shared<CursorImagePainter>(type);
    }
    // A value outside the enum gives null, whereas svgText falls back to the normal cursor.
    return nullptr;
}

} // namespace vandrel
