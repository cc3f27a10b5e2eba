#include "draw/common/matrix2d.h"

#include "draw/common/real_text.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <cmath>
#include <numbers>

namespace vandrel {

namespace {

constexpr double kAlmostEqual = 1e-4;

double signOf(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// T(position) * R(rotation) * S(scale).
glm::dmat4 compose(const Pt& position, double rotation, const Pt& scale)
{
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    glm::dmat4 m(1.0);
    m[0] = {c * scale.x(), s * scale.x(), 0.0, 0.0};
    m[1] = {-s * scale.y(), c * scale.y(), 0.0, 0.0};
    m[2] = {0.0, 0.0, scale.z(), 0.0};
    m[3] = {position.x(), position.y(), position.z(), 1.0};
    return m;
}

double columnLength(const glm::dmat4& m, int column)
{
    const glm::dvec4& c = m[column];
    const double squares = c.x * c.x + c.y * c.y + c.z * c.z;
    if (squares > 1e-300 && std::isfinite(squares))
        return std::sqrt(squares);
    if (c.x == 0.0 && c.y == 0.0 && c.z == 0.0)
        return 0.0;
    // Squares past about 1.3e154 overflow and below about 1e-154 vanish: a scale of 1e308 would read
    // as infinite and be stored as 0. hypot scales first; it is slower, so only for those.
    return std::hypot(c.x, c.y, c.z);
}

double rotationOf(const glm::dmat4& m, Flip flipX)
{
    const double length = columnLength(m, 0);
    double a = std::atan2(m[0].y / length, m[0].x / length);
    if (flipX.value())
        a += std::numbers::pi;
    if (a > std::numbers::pi)
        a -= 2.0 * std::numbers::pi;
    else if (a < -std::numbers::pi)
        a += 2.0 * std::numbers::pi;
    return a;
}

Pts scalingOf(const glm::dmat4& m, Flip flipX, Flip flipY, Flip flipZ)
{
    return Pts(Pt(columnLength(m, 0) * (flipX.value() ? -1.0 : 1.0), columnLength(m, 1) * (flipY.value() ? -1.0 : 1.0),
                  columnLength(m, 2) * (flipZ.value() ? -1.0 : 1.0)));
}

// The entries with the shear of `skew` taken out: what position, rotation and scale are read from
// for the record (the shear is written apart). Without a skew, the entries as they are.
glm::dmat4 withoutShear(const glm::dmat4& m, const Pt& skew)
{
    const double kx = skew.x(), ky = skew.y();
    const double det = 1.0 - kx * ky;
    if ((kx == 0.0 && ky == 0.0) || det == 0.0)
        return m;
    glm::dmat4 unshear(1.0);
    unshear[0][0] = 1.0 / det;
    unshear[1][1] = 1.0 / det;
    unshear[1][0] = -kx / det;
    unshear[0][1] = -ky / det;
    return m * unshear;
}

bool finite(const Pt& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

} // namespace

// --- construction ---------------------------------------------------------------------------

Matrix2D::Matrix2D(const Pt& position, double rotation, const Pts& scale)
    : m_(compose(position, rotation, scale)), flipX_(scale.x() < 0.0), flipY_(scale.y() < 0.0),
      flipZ_(scale.z() < 0.0)
{
}

Matrix2D::Matrix2D(const Matrix2D& other)
    : m_(other.m_), flipX_(other.flipX_), flipY_(other.flipY_), flipZ_(other.flipZ_), skew_(other.skew_)
{
}

Matrix2D& Matrix2D::operator=(const Matrix2D& other)
{
    m_ = other.m_;
    flipX_ = other.flipX_;
    flipY_ = other.flipY_;
    flipZ_ = other.flipZ_;
    skew_ = other.skew_;
    return *this;
}

Matrix2D::~Matrix2D() = default;

Matrix2D Matrix2D::from(Flip flipX, Flip flipY, Flip flipZ, const glm::dmat4& entries, const Pt& skew)
{
    Matrix2D m;
    m.m_ = entries;
    m.flipX_ = flipX;
    m.flipY_ = flipY;
    m.flipZ_ = flipZ;
    m.skew_ = skew;
    return m;
}

QTransform Matrix2D::toQTransform() const
{
    // QTransform maps x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
    return QTransform(m_[0][0], m_[0][1], m_[0][3], m_[1][0], m_[1][1], m_[1][3], m_[3][0], m_[3][1], m_[3][3]);
}

// --- reading --------------------------------------------------------------------------------

double Matrix2D::rotation() const
{
    return rotationOf(m_, flipX_);
}

Pts Matrix2D::scaling() const
{
    return scalingOf(m_, flipX_, flipY_, flipZ_);
}

// --- changing -------------------------------------------------------------------------------

void Matrix2D::postScale(double a, double b, double c)
{
    m_[0] *= a;
    m_[1] *= b;
    m_[2] *= c;
}

void Matrix2D::postShear(double kx, double ky)
{
    // Column 0 gains ky * column 1, column 1 gains kx * column 0 (both from the old columns).
    const glm::dvec4 c0 = m_[0];
    const glm::dvec4 c1 = m_[1];
    m_[0] = c0 + c1 * ky;
    m_[1] = c1 + c0 * kx;
}

void Matrix2D::setFlags(const Pts& s)
{
    flipX_ = Flip(s.x() < 0.0);
    flipY_ = Flip(s.y() < 0.0);
    flipZ_ = Flip(s.z() < 0.0);
}

void Matrix2D::setPosition(const Pt& p)
{
    m_[3][0] = p.x();
    m_[3][1] = p.y();
    m_[3][2] = p.z();
    notifyListeners();
}

void Matrix2D::setRotation(double r)
{
    m_ = compose(position(), r, scaling());
    notifyListeners();
}

void Matrix2D::setScaling(const Pts& s)
{
    const Pts c = scaling();
    if (c.x() != 0.0 && c.y() != 0.0 && c.z() != 0.0) {
        postScale(1.0 / c.x(), 1.0 / c.y(), 1.0 / c.z());
        postScale(s.x(), s.y(), s.z());
    } else {
        // A collapsed axis has no direction left to rebuild.
        m_[0][0] = s.x();
        m_[1][1] = s.y();
        m_[2][2] = s.z();
    }
    setFlags(s);
    notifyListeners();
}

void Matrix2D::setFlipX(Flip f)
{
    if (f == flipX_)
        return;
    flipX_ = f;
    postScale(-1.0, 1.0, 1.0);
    notifyListeners();
}

void Matrix2D::setFlipY(Flip f)
{
    if (f == flipY_)
        return;
    flipY_ = f;
    postScale(1.0, -1.0, 1.0);
    notifyListeners();
}

void Matrix2D::setSkew(const Pt& k)
{
    postShear(-skew_.x(), -skew_.y());
    skew_ = k;
    postShear(k.x(), k.y());
    notifyListeners();
}

void Matrix2D::translateBy(const Pt& p)
{
    m_[3] += m_[0] * p.x() + m_[1] * p.y() + m_[2] * p.z();
    notifyListeners();
}

void Matrix2D::scaleBy(const Pts& f)
{
    postScale(f.x(), f.y(), f.z());
    flipX_ = Flip((flipX_.value() ? -1.0 : 1.0) * signOf(f.x()) < 0.0);
    flipY_ = Flip((flipY_.value() ? -1.0 : 1.0) * signOf(f.y()) < 0.0);
    flipZ_ = Flip((flipZ_.value() ? -1.0 : 1.0) * signOf(f.z()) < 0.0);
    notifyListeners();
}

void Matrix2D::setFrom(const Matrix2D& other)
{
    m_ = other.m_;
    notifyListeners();
}

void Matrix2D::setTo(const Matrix2D& other)
{
    if (*this == other)
        return;
    m_ = other.m_;
    flipX_ = other.flipX_;
    flipY_ = other.flipY_;
    flipZ_ = other.flipZ_;
    skew_ = other.skew_;
    notifyListeners();
}

// --- new matrices ---------------------------------------------------------------------------

Matrix2D Matrix2D::multiplied(const Matrix2D& other) const
{
    return from(Flip(flipX_.value() != other.flipX_.value()), Flip(flipY_.value() != other.flipY_.value()),
                Flip(flipZ_.value() != other.flipZ_.value()), m_ * other.m_, skew_);
}

Matrix2D Matrix2D::translated(const Pt& p) const
{
    Matrix2D result = *this;
    result.translateBy(p);
    return result;
}

bool Matrix2D::isFinite() const
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m_[c][r]))
                return false;
    // Every column of finite entries has a finite length (up to the largest double). With finite
    // lengths the rotation is finite too, but for a collapsed x axis (a zero scale), which has none.
    return finite(skew_) && finite(scalingOf(withoutShear(m_, skew_), flipX_, flipY_, flipZ_));
}

bool Matrix2D::isSingular() const
{
    return glm::determinant(m_) == 0.0;
}

Matrix2D Matrix2D::inv() const
{
    // The inverse of a singular matrix would be all NaN: keep the entries instead.
    if (isSingular())
        return *this;
    return from(flipX_, flipY_, flipZ_, glm::inverse(m_), skew_);
}

Matrix2D Matrix2D::lerp(const Matrix2D& other) const
{
    Matrix2D result;
    result.m_ = m_ * 0.9 + other.m_ * 0.1;
    return result;
}

bool Matrix2D::almostEqual(const Matrix2D& other) const
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (std::fabs(m_[c][r] - other.m_[c][r]) > kAlmostEqual)
                return false;
        }
    }
    return true;
}

// --- mapping --------------------------------------------------------------------------------

Pt Matrix2D::transformPoint(const Pt& p) const
{
    const glm::dvec4 v = m_ * glm::dvec4(p.x(), p.y(), p.z(), 1.0);
    return {v.x, v.y, v.z};
}

Pt Matrix2D::transformDirection(const Pt& d) const
{
    const double r = rotation();
    const Pts s = scaling();
    const double x = d.x() * s.x();
    const double y = d.y() * s.y();
    const double c = std::cos(r);
    const double sn = std::sin(r);
    return {c * x - sn * y, sn * x + c * y, d.z() * s.z()};
}

// --- JSON -----------------------------------------------------------------------------------

JsonValue Matrix2D::toJson() const
{
    return jsonValueOf([this](JsonWriter& out) { writeJson(out); });
}

void Matrix2D::writeJson(JsonWriter& out) const
{
    // Position, rotation and scale describe the matrix without its shear, which is written apart;
    // restoring applies the shear again on top.
    const glm::dmat4 plain = withoutShear(m_, skew_);
    out.beginObject();
    out.key("position");
    Pt(plain[3][0], plain[3][1], plain[3][2]).writeJson(out);
    out.real("rotation", rotationOf(plain, flipX_));
    out.key("scale");
    scalingOf(plain, flipX_, flipY_, flipZ_).writeJson(out);
    out.key("skew");
    skew_.writeJson(out);
    out.endObject();
}

void Matrix2D::restoreFromJson(const JsonMap& map)
{
    readJsonMap(map, [this](const JsonRecord& record) { restoreFromJson(record); });
}

void Matrix2D::restoreFromJson(const JsonRecord& record)
{
    // A missing position is the origin.
    const auto position = record.getMapReported("position");
    setPosition(position ? Pt::fromJson(*position) : Pt(0.0, 0.0, 0.0));
    setRotation(record.getDouble("rotation", 0.0));
    // A scale factor that is missing reads as 1: a 0 would collapse the drawable for good.
    const auto scale = record.getMapReported("scale");
    setScaling(scale ? Pt::fromJson(*scale, 1.0) : Pt(1.0, 1.0, 1.0));
    // The entries now carry no shear; put back the stored one (none when the key is absent).
    Pt skew;
    if (auto skewMap = record.getMapOr("skew"))
        skew = Pt::fromJson(*skewMap);
    skew_ = Pt();
    setSkew(skew);
}

// --- notification ---------------------------------------------------------------------------

MatrixNotifier& Matrix2D::observable()
{
    if (!notifier_)
        notifier_ = std::make_unique<MatrixNotifier>(*this);
    return *notifier_;
}

void Matrix2D::removeListener(const CallbackKey& key)
{
    if (notifier_)
        notifier_->removeListener(key);
}

void Matrix2D::notifyListeners()
{
    if (notifier_)
        notifier_->notifyListeners();
}

bool Matrix2D::operator==(const Matrix2D& other) const
{
    return m_ == other.m_ && flipX_ == other.flipX_ && flipY_ == other.flipY_ && flipZ_ == other.flipZ_ &&
           skew_ == other.skew_;
}

std::string Matrix2D::toString() const
{
    std::string text = "Matrix2D(";
    for (int r = 0; r < 4; ++r) {
        text += r == 0 ? "[" : " [";
        for (int c = 0; c < 4; ++c)
            text += (c == 0 ? "" : ", ") + realText(m_[c][r]);
        text += "]";
    }
    return text + ", flipX: " + (flipX_.value() ? "true" : "false") + ", flipY: " + (flipY_.value() ? "true" : "false") +
           ", skew: " + skew_.toString() + ")";
}

std::ostream& operator<<(std::ostream& os, const Matrix2D& m)
{
    return os << m.toString();
}

} // namespace vandrel
