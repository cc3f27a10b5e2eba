#pragma once

#include "core/json.h"
#include "core/observable.h"
#include "entities/number_text.h"

#include <QPointF>

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>

namespace vandrel {

template <class T>
class PointNum;

using PointInt = PointNum<std::int64_t>;
using PointReal = PointNum<double>;

// An observable point in screen pixels, integer or real; listeners receive the point itself.
// Points are shared by reference (the capture screen's handles move them in place); `copy` makes
// an independent one.
template <class T>
class PointNum : public ObservableModel<PointNum<T>> {
    static_assert(std::same_as<T, std::int64_t> || std::same_as<T, double>);

public:
    explicit PointNum(T x = T(0), T y = T(0)) : x_(x), y_(y) {}

    T x() const { return x_; }
    T y() const { return y_; }

    // Takes the other point's coordinates; notifies only when one of them changes.
    void set(const PointNum& other) { set(other.x_, other.y_); }
    void set(T x, T y)
    {
        if (x == x_ && y == y_)
            return;
        x_ = x;
        y_ = y;
        this->notifyListeners();
    }

    PointNum operator-(const PointNum& other) const { return PointNum(x_ - other.x_, y_ - other.y_); }

    // The length of other minus this point.
    double distance(const PointNum& other) const { return (other - *this).magnitude(); }
    double magnitudeSqr() const
    {
        const auto x = static_cast<double>(x_), y = static_cast<double>(y_);
        return x * x + y * y;
    }
    double magnitude() const { return std::sqrt(magnitudeSqr()); }

    // The direction from other to this point, y growing downwards. Points straight above or below
    // (equal x) give pi/2 when other lies above, else -pi/2 (also when the points coincide).
    double angle(const PointNum& other) const
    {
        if (x_ == other.x_)
            return other.y_ < y_ ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        return std::atan2(static_cast<double>(y_ - other.y_), static_cast<double>(x_ - other.x_));
    }

    // A new point with the same coordinates and no listeners.
    PointNum copy() const { return PointNum(x_, y_); }

    // The point moved t of the way toward other, as a real point.
    PointReal lerp(const PointNum& other, double t) const
        requires std::same_as<T, std::int64_t>
    {
        return PointReal(static_cast<double>(x_) + static_cast<double>(other.x_ - x_) * t,
                         static_cast<double>(y_) + static_cast<double>(other.y_ - y_) * t);
    }

    QPointF toOffset() const { return QPointF(static_cast<double>(x_), static_cast<double>(y_)); }

    // {"x": x, "y": y}: integers for an integer point, reals for a real one.
    JsonValue toJson() const
    {
        JsonValue json = JsonValue::object();
        if constexpr (std::same_as<T, double>) {
            putReal(json, "x", x_);
            putReal(json, "y", y_);
        } else {
            json["x"] = x_;
            json["y"] = y_;
        }
        return json;
    }
    // Both members are required and must be of the point's number kind.
    static PointNum fromJson(const JsonMap& map)
    {
        if constexpr (std::same_as<T, double>)
            return PointNum(map.getDouble("x"), map.getDouble("y"));
        else
            return PointNum(map.getInt("x"), map.getInt("y"));
    }

    bool operator==(const PointNum& other) const { return x_ == other.x_ && y_ == other.y_; }
    std::size_t hash() const { return std::hash<T>{}(x_) ^ std::hash<T>{}(y_); }

    // "Position{x: 3, y: 4}"
    std::string toString() const override { return "Position{x: " + text(x_) + ", y: " + text(y_) + "}"; }

private:
    static std::string text(T value)
    {
        if constexpr (std::same_as<T, double>)
            return realText(value);
        else
            return std::to_string(value);
    }

    T x_;
    T y_;
};

} // namespace vandrel

template <class T>
struct std::hash<vandrel::PointNum<T>> {
    std::size_t operator()(const vandrel::PointNum<T>& p) const { return p.hash(); }
};
