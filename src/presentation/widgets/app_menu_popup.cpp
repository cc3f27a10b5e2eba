#include "presentation/widgets/app_menu_popup.h"

#include "presentation/widgets/control_support.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vandrel {

AppMenuPopup* AppMenuPopup::open(QWidget* context, QPoint position, std::vector<QString> rows,
                                 std::optional<int> marked, const AppMenuStyle& style, Callbacks callbacks,
                                 bool alignRight)
{
    QWidget* window = context->window();
    auto* menu = new AppMenuPopup(window, std::move(rows), marked, style, std::move(callbacks));
    const QSize size = menu->sizeHint();
    QPoint place = alignRight ? QPoint(position.x() - size.width(), position.y()) : position;
    place.setX(std::clamp(place.x(), 0, std::max(0, window->width() - size.width())));
    place.setY(std::clamp(place.y(), 0, std::max(0, window->height() - size.height())));
    menu->setGeometry(QRect(place, size));
    menu->show();
    menu->raise();
    menu->setFocus(Qt::PopupFocusReason);
    return menu;
}

AppMenuPopup::AppMenuPopup(QWidget* window, std::vector<QString> rows, std::optional<int> marked, AppMenuStyle style,
                           Callbacks callbacks)
    : QWidget(window), rows_(std::move(rows)), marked_(marked), style_(std::move(style)),
      callbacks_(std::move(callbacks)), previousFocus_(QApplication::focusWidget())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(style_.textStyle.qfont());
    setCursor(Qt::PointingHandCursor);
    qApp->installEventFilter(this);
}

AppMenuPopup::~AppMenuPopup()
{
    qApp->removeEventFilter(this);
    if (!closed_) {
        closed_ = true;
        if (callbacks_.onClosed)
            callbacks_.onClosed(std::nullopt);
    }
}

QSize AppMenuPopup::sizeHint() const
{
    double width = style_.width;
    if (width <= 0) {
        const QFontMetricsF metrics(font());
        for (const QString& row : rows_)
            width = std::max(width, metrics.horizontalAdvance(row));
        width += style_.rowPadding.left() + style_.rowPadding.right();
    }
    return QSize(static_cast<int>(std::ceil(width)),
                 static_cast<int>(std::ceil(style_.rowHeight * static_cast<double>(rows_.size()))));
}

QRect AppMenuPopup::rowRect(int row) const
{
    const int top = static_cast<int>(std::round(row * style_.rowHeight));
    const int bottom = static_cast<int>(std::round((row + 1) * style_.rowHeight));
    return QRect(0, top, width(), bottom - top);
}

std::optional<int> AppMenuPopup::rowAt(QPoint position) const
{
    if (!rect().contains(position))
        return std::nullopt;
    const int row = static_cast<int>(position.y() / style_.rowHeight);
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return std::nullopt;
    return row;
}

void AppMenuPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    const double t = style_.topRadius;
    const double b = style_.bottomRadius;
    shape.moveTo(box.left() + t, box.top());
    shape.lineTo(box.right() - t, box.top());
    shape.quadTo(box.topRight(), QPointF(box.right(), box.top() + t));
    shape.lineTo(box.right(), box.bottom() - b);
    shape.quadTo(box.bottomRight(), QPointF(box.right() - b, box.bottom()));
    shape.lineTo(box.left() + b, box.bottom());
    shape.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - b));
    shape.lineTo(box.left(), box.top() + t);
    shape.quadTo(box.topLeft(), QPointF(box.left() + t, box.top()));
    painter.fillPath(shape, qcolor(style_.background));
    painter.setClipPath(shape);
    painter.setFont(font());
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const QRect r = rowRect(i);
        if (marked_ == i && style_.markedColor)
            painter.fillRect(r, qcolor(*style_.markedColor));
        if (hovered_ == i && style_.hoverColor)
            painter.fillRect(r, qcolor(*style_.hoverColor));
        painter.setPen(qcolor(style_.textStyle.color));
        const QRectF area = QRectF(r).marginsRemoved(style_.rowPadding);
        if (callbacks_.paintRow) {
            painter.save();
            callbacks_.paintRow(painter, i, area);
            painter.restore();
            continue;
        }
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, rows_[static_cast<std::size_t>(i)]);
    }
    painter.setClipping(false);
    if (style_.borderColor && style_.borderWidth > 0)
        painter.strokePath(shape, QPen(qcolor(*style_.borderColor), style_.borderWidth));
}

void AppMenuPopup::setHovered(std::optional<int> row)
{
    if (row == hovered_)
        return;
    hovered_ = row;
    update();
    if (callbacks_.onHover)
        callbacks_.onHover(row);
}

void AppMenuPopup::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(rowAt(event->position().toPoint()));
}

void AppMenuPopup::leaveEvent(QEvent*)
{
    if (!closed_)
        setHovered(std::nullopt);
}

void AppMenuPopup::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void AppMenuPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<int> row = rowAt(event->position().toPoint()))
        choose(*row);
}

void AppMenuPopup::keyPressEvent(QKeyEvent* event)
{
    const int count = static_cast<int>(rows_.size());
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        return;
    case Qt::Key_Down:
        if (count > 0)
            setHovered(hovered_ ? (*hovered_ + 1) % count : 0);
        return;
    case Qt::Key_Up:
        if (count > 0)
            setHovered(hovered_ ? (*hovered_ + count - 1) % count : count - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (hovered_)
            choose(*hovered_);
        return;
    default:
        event->accept();
    }
}

bool AppMenuPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (closed_)
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != this && !isAncestorOf(widget)) {
            // A press outside only closes the menu, as a modal barrier would: it reaches nothing
            // beneath.
            dismiss();
            return true;
        }
    }
    return false;
}

void AppMenuPopup::choose(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    close(row);
}

void AppMenuPopup::dismiss()
{
    close(std::nullopt);
}

void AppMenuPopup::close(std::optional<int> chosen)
{
    if (closed_)
        return;
    closed_ = true;
    qApp->removeEventFilter(this);
    hide();
    if (previousFocus_ && previousFocus_->isVisible())
        previousFocus_->setFocus(Qt::PopupFocusReason);
    deleteLater();
    if (callbacks_.onClosed)
        callbacks_.onClosed(chosen);
}

} // namespace vandrel
