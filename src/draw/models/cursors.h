#pragma once

#include "draw/common/cursor_painter.h"
#include "draw/common/matrix2d.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace vandrel {

// The cursor images of the canvas.
enum class CursorType { normal, rotate, scale, move, cross, picker };

// The six cursor images, decoded once per program from their SVG texts and never changed after.
class CursorLoader {
public:
    // The decoded image (device pixel ratio 2, so it stays sharp on dense screens), or a null image
    // when its text could not be decoded.
    static const QImage& image(CursorType type);
    // The image's size in view pixels.
    static QSizeF size(CursorType type);
    // The SVG text of a cursor.
    static QByteArray svg(CursorType type);
};

// Draws one image centred on the pointer, optionally turned and mirrored.
class CursorImagePainter : public ICursorPainter {
public:
    explicit CursorImagePainter(CursorType type) : type_(type) {}
    void paint(QPainter& painter, const QPointF& position) override;
    QRectF bounds(const QPointF& position) const override;
    CursorType type() const { return type_; }

protected:
    // How the image is turned (radians) and mirrored about the pointer; none by default.
    virtual double angle() const { return 0.0; }
    virtual QPointF mirror() const { return {1.0, 1.0}; }
    // Whether the centring shift is rounded to whole pixels (a crosshair stays crisp).
    virtual bool snapped() const { return false; }

private:
    CursorType type_;
};

// The ordinary arrow.
class CursorPainterNormal final : public CursorImagePainter {
public:
    CursorPainterNormal() : CursorImagePainter(CursorType::normal) {}
};

// The crosshair of the create modes, drawn on whole pixels.
class CursorPainterCross final : public CursorImagePainter {
public:
    CursorPainterCross() : CursorImagePainter(CursorType::cross) {}

protected:
    bool snapped() const override { return true; }
};

class CursorPainterPicker final : public CursorImagePainter {
public:
    CursorPainterPicker() : CursorImagePainter(CursorType::picker) {}
};

class CursorPainterMove final : public CursorImagePainter {
public:
    CursorPainterMove() : CursorImagePainter(CursorType::move) {}
    // The one instance every move handle shares.
    static const std::shared_ptr<CursorPainterMove>& shared();
};

// The cursors of handles that follow the edited drawable: they read its global matrix at every
// paint, so they turn and mirror with it while it is dragged.
using MatrixSource = std::function<Matrix2D()>;

// A resize arrow along the direction a handle resizes: turned by the matrix's rotation plus the
// base angle when the signs of its x and y scale agree, minus it when they differ.
class CursorPainterScale final : public CursorImagePainter {
public:
    CursorPainterScale(MatrixSource matrix, double baseAngle)
        : CursorImagePainter(CursorType::scale), matrix_(std::move(matrix)), baseAngle_(baseAngle)
    {
    }
    double angle() const override;
    double baseAngle() const { return baseAngle_; }

private:
    MatrixSource matrix_;
    double baseAngle_;
};

// A rotation arrow at a corner: turned by the matrix's rotation minus the base angle times the signs
// of both scales, and mirrored by those signs.
class CursorPainterRotate final : public CursorImagePainter {
public:
    CursorPainterRotate(MatrixSource matrix, double baseAngle)
        : CursorImagePainter(CursorType::rotate), matrix_(std::move(matrix)), baseAngle_(baseAngle)
    {
    }
    double angle() const override;
    QPointF mirror() const override;

private:
    MatrixSource matrix_;
    double baseAngle_;
};

// The painter a cursor type stands for by itself (the handles bring their own for rotate and scale).
std::shared_ptr<ICursorPainter> cursorPainterFor(CursorType type);

} // namespace vandrel
