/*
 * Shows a list of rows as a menu laid over the window that holds its context widget. open()
 * builds, places and focuses the popup; an inner scrolling view paints the rows through
 * paintRows() and turns pointer events into hover and choice, while the popup handles the keys. An
 * application-wide event filter catches presses outside. Choosing and dismissing both end in
 * close(), and the destructor covers a popup destroyed without it; closed_ makes sure that
 * onClosed runs at most once.
 */
#include "presentation/widgets/app_menu_popup.h"

#include "presentation/widgets/app_scrollbar.h"
#include "presentation/widgets/control_support.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>
#include <memory>

namespace vandrel {

// The rows' scrolling view: it paints the rows of its menu, scrolled, and tells the menu where the
// pointer is.
class MenuRows : public QAbstractScrollArea {
public:
    explicit MenuRows(AppMenuPopup* menu) : QAbstractScrollArea(menu), menu_(menu)
    {
        // Focus has to stay on the popup, whose keyPressEvent() moves through the rows.
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        // Without tracking, moves would arrive just while a button is held, and hovering would do
        // nothing.
        viewport()->setMouseTracking(true);
        verticalScrollBar()->setSingleStep(static_cast<int>(std::ceil(menu->style_.rowHeight)));
    }

protected:
    bool viewportEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(viewport());
            // The painter starts at the viewport's corner, but paintRows() works in the popup's
            // coordinates; shifting by the viewport's offset makes them agree.
            painter.translate(-viewport()->mapTo(menu_, QPoint(0, 0)));
            menu_->paintRows(painter);
            return true;
        }
        case QEvent::MouseMove:
            menu_->setHovered(menu_->rowAt(inMenu(event)));
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press is consumed here; the choice is made on release, so a press may be dragged
            // to another row before letting go.
            event->accept();
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                if (const std::optional<int> row = menu_->rowAt(inMenu(event)))
                    menu_->choose(*row);
            return true;
        case QEvent::Leave:
            // Hiding the popup can bring a Leave after closing has begun. Reporting it would make
            // the owner revert a live preview before onClosed delivers the choice.
            if (!menu_->closed_)
                menu_->setHovered(std::nullopt);
            return true;
        default:
            return QAbstractScrollArea::viewportEvent(event);
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        QScrollBar* bar = verticalScrollBar();
        const int total = menu_->sizeHint().height();
        bar->setPageStep(viewport()->height());
        // The range is the height that does not fit: 10 rows of 32 in a viewport 200 high give 0
        // to 120. When all rows fit it is 0 to 0.
        bar->setRange(0, std::max(0, total - viewport()->height()));
    }

    // Row positions are computed from the scroll bar's value at each paint, so a repaint is all
    // that scrolling needs.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    QPoint inMenu(QEvent* event) const
    {
        return viewport()->mapTo(menu_, static_cast<QMouseEvent*>(event)->position().toPoint());
    }

    AppMenuPopup* menu_;
};

AppMenuPopup* AppMenuPopup::open(QWidget* context, const PopupAnchor& anchor, std::vector<QString> rows,
                                 std::optional<int> marked, const AppMenuStyle& style, Callbacks callbacks)
{
    QWidget* window = context->window();
    auto* menu = new AppMenuPopup(context, std::move(rows), marked, style, std::move(callbacks));
    menu->setGeometry(placePopup(anchor, menu->sizeHint(), window->rect(), AppScrollbar::barWidth(menu)));
    menu->show();
    menu->raise();
    // The constructor has already recorded which widget had the focus, so taking it here loses
    // nothing.
    menu->setFocus(Qt::PopupFocusReason);
    return menu;
}

namespace {

std::shared_ptr<const AppTheme> themeSharedBy(QWidget* context)
{
    // The popup's parent is the window, not the context, so the theme in force at the context is
    // carried over; the light theme serves when no provider is found.
    auto* provider = InheritedValue<const AppTheme>::of(context);
    return provider ? provider->shared() : AppTheme::light();
}

} // namespace

AppMenuPopup::AppMenuPopup(QWidget* context, std::vector<QString> rows, std::optional<int> marked, AppMenuStyle style,
                           Callbacks callbacks)
    : InheritedValue<const AppTheme>(themeSharedBy(context), nullptr, context->window()), rows_(std::move(rows)),
      marked_(marked), style_(std::move(style)), callbacks_(std::move(callbacks)),
      previousFocus_(QApplication::focusWidget())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setFont(style_.textStyle.qfont());
    setCursor(Qt::PointingHandCursor);
    // The view's constructor reads style_.rowHeight, so style_ must be initialised before this.
    rowsView_ = new MenuRows(this);
    scrollbar_ = new AppScrollbar(rowsView_, this);
    setChild(std::unique_ptr<QWidget>(scrollbar_));
    qApp->installEventFilter(this);
}

AppMenuPopup::~AppMenuPopup()
{
    qApp->removeEventFilter(this);
    // Reached when the popup is destroyed without close(), for instance along with its window: the
    // owner still hears of a closing without a choice.
    if (!closed_) {
        closed_ = true;
        if (callbacks_.onClosed)
            callbacks_.onClosed(std::nullopt);
    }
}

QSize AppMenuPopup::sizeHint() const
{
    double width = style_.width;
    // Without a set width the widest text decides: 90.4 plus padding of 8 on each side gives
    // 106.4, rounded up to 107.
    if (width <= 0) {
        const QFontMetricsF metrics(font());
        for (const QString& row : rows_)
            width = std::max(width, metrics.horizontalAdvance(row));
        width += style_.rowPadding.left() + style_.rowPadding.right();
    }
    return QSize(static_cast<int>(std::ceil(width)),
                 static_cast<int>(std::ceil(style_.rowHeight * static_cast<double>(rows_.size()))));
}

int AppMenuPopup::scrolled() const
{
    return rowsView_->verticalScrollBar()->value();
}

QRect AppMenuPopup::rowRect(int row) const
{
    // Both edges are rounded from the exact position rather than the height alone, so neighbouring
    // rows meet without gap or overlap: at a row height of 30.5, row 0 covers 0 to 31 and row 1
    // covers 31 to 61.
    const int top = static_cast<int>(std::round(row * style_.rowHeight));
    const int bottom = static_cast<int>(std::round((row + 1) * style_.rowHeight));
    const QPoint origin = rowsView_->viewport()->mapTo(this, QPoint(0, 0));
    return QRect(origin.x(), origin.y() + top - scrolled(), rowsView_->viewport()->width(), bottom - top);
}

std::optional<int> AppMenuPopup::rowAt(QPoint position) const
{
    const QWidget* viewport = rowsView_->viewport();
    const QRect shown(viewport->mapTo(this, QPoint(0, 0)), viewport->size());
    if (!shown.contains(position))
        return std::nullopt;
    // The inverse of rowRect(): 50 pixels below the viewport's top, scrolled by 40, is 90 / 32,
    // hence row 2. The check that follows rejects the space below the last row.
    const int row = static_cast<int>((position.y() - shown.top() + scrolled()) / style_.rowHeight);
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return std::nullopt;
    return row;
}

namespace {

// The outline runs clockwise from the top left, with t as the radius of the upper corners and b of
// the lower ones. Each corner is a quadratic curve pulled towards the box's corner; a radius of 0
// leaves it square.
QPainterPath menuShape(const QRectF& box, double t, double b)
{
    QPainterPath shape;
    shape.moveTo(box.left() + t, box.top());
    shape.lineTo(box.right() - t, box.top());
    shape.quadTo(box.topRight(), QPointF(box.right(), box.top() + t));
    shape.lineTo(box.right(), box.bottom() - b);
    shape.quadTo(box.bottomRight(), QPointF(box.right() - b, box.bottom()));
    shape.lineTo(box.left() + b, box.bottom());
    shape.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - b));
    shape.lineTo(box.left(), box.top() + t);
    shape.quadTo(box.topLeft(), QPointF(box.left() + t, box.top()));
    return shape;
}

} // namespace

void AppMenuPopup::paintEvent(QPaintEvent*)
{
    // The background and the border; the rows' view paints the rows and the border again over them.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = menuShape(QRectF(rect()), style_.topRadius, style_.bottomRadius);
    painter.fillPath(shape, qcolor(style_.background));
    if (style_.borderColor && style_.borderWidth > 0)
        painter.strokePath(shape, QPen(qcolor(*style_.borderColor), style_.borderWidth));
}

void AppMenuPopup::paintRows(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = menuShape(QRectF(rect()), style_.topRadius, style_.bottomRadius);
    // Keeps the row fills from spilling over the rounded corners.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setFont(font());
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const QRect r = rowRect(i);
        if (r.bottom() < 0 || r.top() > height())
            continue;
        if (marked_ == i && style_.markedColor)
            painter.fillRect(r, qcolor(*style_.markedColor));
        // Painted after the mark, so an opaque hover colour covers it on a row that is both.
        if (hovered_ == i && style_.hoverColor)
            painter.fillRect(r, qcolor(*style_.hoverColor));
        painter.setPen(qcolor(style_.textStyle.color));
        const QRectF area = QRectF(r).marginsRemoved(style_.rowPadding);
        if (callbacks_.paintRow) {
            // Whatever pen, font or clip the callback sets must not carry over to the next row.
            painter.save();
            callbacks_.paintRow(painter, i, area);
            painter.restore();
            continue;
        }
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, rows_[static_cast<std::size_t>(i)]);
    }
    // A stroke lies half on each side of its path; under the clip the rounded corners would lose
    // the outer half.
    painter.setClipping(false);
    if (style_.borderColor && style_.borderWidth > 0)
        painter.strokePath(shape, QPen(qcolor(*style_.borderColor), style_.borderWidth));
}

void AppMenuPopup::reveal(int row)
{
    // Scrolls no further than needed to show the whole row. In a viewport 100 high, row 3 of
    // height 32 ends at 127 against 99, so the bar moves by 28.
    const QRect r = rowRect(row);
    const QRect shown(rowsView_->viewport()->mapTo(this, QPoint(0, 0)), rowsView_->viewport()->size());
    QScrollBar* bar = rowsView_->verticalScrollBar();
    if (r.top() < shown.top())
        bar->setValue(bar->value() - (shown.top() - r.top()));
    else if (r.bottom() > shown.bottom())
        bar->setValue(bar->value() + (r.bottom() - shown.bottom()));
}

void AppMenuPopup::setHovered(std::optional<int> row)
{
    // Moves within one row stop here, so onHover reports real changes and not each mouse move.
    if (row == hovered_)
        return;
    hovered_ = row;
    rowsView_->viewport()->update();
    if (callbacks_.onHover)
        callbacks_.onHover(row);
}

void AppMenuPopup::keyPressEvent(QKeyEvent* event)
{
    const int count = static_cast<int>(rows_.size());
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        return;
    case Qt::Key_Down:
        if (count > 0) {
            // Wraps past the end: with 5 rows, Down from row 4 gives (4 + 1) % 5 = 0. With nothing
            // hovered, Down starts at the first row and Up at the last.
            setHovered(hovered_ ? (*hovered_ + 1) % count : 0);
            reveal(*hovered_);
        }
        return;
    case Qt::Key_Up:
        if (count > 0) {
            // Adding count - 1 steps back without going negative: from row 0 of 5 it gives 4.
            setHovered(hovered_ ? (*hovered_ + count - 1) % count : count - 1);
            reveal(*hovered_);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (hovered_)
            choose(*hovered_);
        return;
    default:
        // Other keys are consumed, so they do not travel on to the window while the menu is open.
        event->accept();
    }
}

bool AppMenuPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (closed_)
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Presses on the rows or the scroll bar pass, as these are descendants. Objects that are
        // not widgets, such as the native window object, pass too; the press is judged once it
        // reaches a widget.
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
    // Set before anything else, because hiding and moving the focus can send events back into this
    // popup, which must then neither report a hover nor close again.
    closed_ = true;
    qApp->removeEventFilter(this);
    hide();
    // The focus returns before onClosed runs, so the callback can still send it elsewhere.
    if (previousFocus_ && previousFocus_->isVisible())
        previousFocus_->setFocus(Qt::PopupFocusReason);
    // close() is often called from the popup's or its view's own event handlers, which must finish
    // before the object goes away.
    deleteLater();
    if (callbacks_.onClosed)
        callbacks_.onClosed(chosen);
}

} // namespace vandrel
