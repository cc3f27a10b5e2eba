#pragma once

#include "core/json.h"
#include "core/observable.h"
#include "draw/common/flip.h"
#include "draw/common/pt.h"

#include <glm/mat4x4.hpp>

#include <QTransform>

#include <memory>
#include <ostream>
#include <string>

namespace vandrel {

class Matrix2D;

// The change notifier of a matrix: its deliveries carry the matrix itself.
class MatrixNotifier final : public ObservableBase<Matrix2D&> {
public:
    explicit MatrixNotifier(Matrix2D& owner) : owner_(owner) {}
    Matrix2D& deliveredValue() override { return owner_; }
    Matrix2D& value()
    {
        checkDepends();
        return owner_;
    }

private:
    Matrix2D& owner_;
};

// The transform of a drawable relative to its parent, and the canvas's view matrix: a 4 x 4 affine
// matrix of doubles (column-major: entry (row r, column c) is m[c][r]; column 3 holds the
// translation, row 3 stays (0, 0, 0, 1)) with a mirroring flag per axis, a shear (skew) and a
// change notifier. Built as T(position) * R(rotation about z) * S(signed scale).
//
// Copying a matrix copies its entries, flags and skew, never its listeners; the notifier is made on
// first use, so plain arithmetic on matrices allocates nothing.
class Matrix2D {
public:
    Matrix2D() = default;
    Matrix2D(const Pt& position, double rotation, const Pts& scale = Pts::one());
    Matrix2D(const Matrix2D& other);
    // Takes the other's entries, flags and skew; keeps this matrix's listeners and notifies nobody.
    Matrix2D& operator=(const Matrix2D& other);
    ~Matrix2D();

    static Matrix2D identity() { return Matrix2D(); }
    static Matrix2D from(Flip flipX, Flip flipY, Flip flipZ, const glm::dmat4& entries, const Pt& skew);

    // --- entries ---
    double entry(int row, int column) const { return m_[column][row]; }
    const glm::dmat4& entries() const { return m_; }
    // The one conversion for painting: the x/y part of the matrix.
    QTransform toQTransform() const;

    // --- reading ---
    Pt position() const { return {m_[3][0], m_[3][1], m_[3][2]}; }
    // Radians in [-pi, pi], from the direction of column 0 (plus a half turn when x is mirrored).
    double rotation() const;
    // Column lengths, negative for a mirrored axis.
    Pts scaling() const;
    const Pt& skew() const { return skew_; }
    Flip flipX() const { return flipX_; }
    Flip flipY() const { return flipY_; }

    // --- changing (each notifies once) ---
    void setPosition(const Pt& p);
    // Rebuilds T(position) * R(r) * S(scaling); a shear in the entries is dropped.
    void setRotation(double r);
    void setScaling(const Pts& s);
    // Mirrors column 0 only when the flag changes; otherwise nothing happens and nobody hears.
    void setFlipX(Flip f);
    void setFlipY(Flip f);
    void setSkew(const Pt& k);
    void translateBy(const Pt& p);
    void rotateBy(double d) { setRotation(rotation() + d); }
    // A negative factor toggles the axis flag, a zero factor clears it.
    void scaleBy(const Pts& f);
    // Copies the 16 entries of other (not its flags or skew) and notifies.
    void setFrom(const Matrix2D& other);
    // Takes the other's entries, flags and skew (an earlier state put back exactly) and notifies,
    // unless they are all the same already.
    void setTo(const Matrix2D& other);
    void restoreFromJson(const JsonMap& map);
    void restoreFromJson(const JsonRecord& record);

    // --- new matrices ---
    Matrix2D clone() const { return *this; }
    // this * other; each flag is the exclusive or of both; the skew is this one's.
    Matrix2D multiplied(const Matrix2D& other) const;
    Matrix2D operator*(const Matrix2D& other) const { return multiplied(other); }
    Matrix2D translated(const Pt& p) const;
    // The inverse entries with this matrix's flags and skew; a singular matrix keeps its own entries.
    Matrix2D inv() const;
    // A tenth of the way toward other, entry by entry; flags clear, no skew.
    Matrix2D lerp(const Matrix2D& other) const;
    // Every entry within 1e-4 of the other's (a NaN difference counts as equal).
    bool almostEqual(const Matrix2D& other) const;
    bool isSingular() const;
    // Whether the entries and what the record reads from them are finite numbers (the rotation of
    // a collapsed x axis is none, whatever the entries).
    bool isFinite() const;

    // --- mapping (z kept) ---
    Pt transformPoint(const Pt& p) const;
    Pt invertTransformPoint(const Pt& p) const { return inv().transformPoint(p); }
    // R(rotation) * S(scaling), no translation and no shear.
    Pt transformDirection(const Pt& d) const;
    Pt invertTransformDirection(const Pt& d) const { return inv().transformDirection(d); }

    // {"position", "rotation", "scale", "skew"}.
    JsonValue toJson() const;
    void writeJson(JsonWriter& out) const;

    // --- notification ---
    MatrixNotifier& observable();
    Subscription addListener(const VoidCallback& callback) { return observable().addListener(callback); }
    Subscription addListenerValue(const Callback<void(Matrix2D&)>& callback)
    {
        return observable().addListenerValue(callback);
    }
    void removeListener(const CallbackKey& key);
    void removeListener(const VoidCallback& callback) { removeListener(callback.key()); }
    void notifyListeners();

    // Same entries, flags and skew.
    bool operator==(const Matrix2D& other) const;
    bool entriesEqual(const Matrix2D& other) const { return m_ == other.m_; }

    std::string toString() const;

private:
    // Post-multiplies by S(a, b, c): scales columns 0, 1 and 2.
    void postScale(double a, double b, double c);
    // Post-multiplies by the shear with (0, 1) = kx and (1, 0) = ky.
    void postShear(double kx, double ky);
    void setFlags(const Pts& s);

    glm::dmat4 m_{1.0};
    Flip flipX_;
    Flip flipY_;
    Flip flipZ_;
    Pt skew_;
    std::unique_ptr<MatrixNotifier> notifier_;
};

std::ostream& operator<<(std::ostream& os, const Matrix2D& m);

} // namespace vandrel
