#include "presentation/widgets/floating_panel.h"

#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_scrollbar.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/popup_placement.h"
#include "presentation/widgets/window_scaffold.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vandrel {

namespace {

// The header: the title on the header colour with rounded top corners.
class PanelHeader : public QWidget {
public:
    PanelHeader(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title))
    {
        setFixedHeight(FloatingPanel::kHeaderHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const FloatingPanelTheme& theme = themeOf(this).floatingPanel;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        const double radius = 4.0;
        QPainterPath top;
        top.moveTo(r.bottomLeft());
        top.lineTo(r.left(), r.top() + radius);
        top.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
        top.lineTo(r.right() - radius, r.top());
        top.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
        top.lineTo(r.bottomRight());
        top.closeSubpath();
        painter.fillPath(top, qcolor(theme.headerColor));
        painter.fillRect(QRectF(0, height() - 1, width(), 1), qcolor(theme.dividerColor));
        painter.setFont(theme.titleStyle.qfont());
        painter.setPen(qcolor(theme.titleStyle.color));
        painter.drawText(r.adjusted(FloatingPanel::kTitleInset, 0, 0, -1), Qt::AlignLeft | Qt::AlignVCenter, title_);
    }

private:
    QString title_;
};

bool insideMenu(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (dynamic_cast<AppMenuPopup*>(w))
            return true;
    return false;
}

} // namespace

FloatingPanel::FloatingPanel(QWidget* anchor) : anchor_(anchor)
{
    layout_ = new QVBoxLayout(this);
    // The panel takes the size fit() gives it.
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    layout_->setContentsMargins(1, 1, 1, 1 + kBottomSpacing);
    layout_->setSpacing(0);
    hide();
}

FloatingPanel::~FloatingPanel()
{
    qApp->removeEventFilter(this);
}

void FloatingPanel::start(WindowScaffold* scaffold)
{
    scaffold_ = scaffold;
    QWidget* layer = scaffold->floatingPanelLayer();
    setParent(layer);
    if (anchor_ && anchor_->isVisible()) {
        const QPoint topLeft =
            anchor_->mapTo(layer->window(), QPoint(0, 0)) - layer->mapTo(layer->window(), QPoint(0, 0));
        buttonRect_ = QRectF(topLeft, anchor_->size());
    } else {
        buttonRect_ = QRectF(-QPointF(layer->mapTo(layer->window(), QPoint(0, 0))), QSizeF(0, 0));
    }
    rebuild();
    fit();
    placed_ = true;
    show();
    raise();
    qApp->installEventFilter(this);
}

void FloatingPanel::rebuild()
{
    if (header_)
        header_->deleteLater();
    // The old parts leave the layout now and die later (a press in them may be what rebuilds).
    while (layout_->count() > 0)
        delete layout_->takeAt(0);
    if (scrollbar_) {
        scrollbar_->hide();
        scrollbar_->deleteLater();
        scrollbar_ = nullptr;
    }
    header_ = new PanelHeader(title(), this);
    layout_->addWidget(header_);
    // Made under the panel, so that what is built in it finds the window's theme from the start.
    padded_ = new QWidget(this);
    auto* inner = new QVBoxLayout(padded_);
    inner->setContentsMargins(kContentSpacing, kContentSpacing, kContentSpacing, kContentSpacing);
    inner->setSpacing(0);
    // The content keeps its size: a panel cut by the window scrolls it rather than squeezing it.
    inner->setSizeConstraint(QLayout::SetFixedSize);
    content_ = buildContent();
    if (content_)
        inner->addWidget(content_);
    frameContent();
    if (placed_)
        fit();
    header_->show();
    scrollbar_->show();
}

void FloatingPanel::frameContent()
{
    QWidget* old = scrollbar_;
    if (old) {
        static_cast<QScrollArea*>(scrollbar_->child())->takeWidget();
        layout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    // The scroll area starts as large as the content, so that the scrollbar comes only when the
    // panel is cut.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // A press in the content must not give the frame the keyboard: a choice that builds the content
    // anew hides the frame, and its focus would pass on to the next control of the window.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->resize(padded_->sizeHint());
    scroll->setWidget(padded_);
    // The panel's background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    padded_->setAutoFillBackground(false);
    padded_->show();
    scrollbar_ = new AppScrollbar(scroll, this);
    layout_->addWidget(scrollbar_, 1);
}

void FloatingPanel::fit()
{
    QWidget* layer = parentWidget();
    if (!layer || !padded_)
        return;
    const QSize content = padded_->sizeHint();
    const QMargins margins = layout_->contentsMargins();
    const QSize size(content.width() + margins.left() + margins.right(),
                     kHeaderHeight + content.height() + margins.top() + margins.bottom());
    PopupAnchor anchor;
    anchor.control = placed_ ? QRect(pos(), QSize(0, 0))
                             : QRect(buttonRect_.topLeft().toPoint(), buttonRect_.size().toSize());
    anchor.openAbove = false;
    const QRect place = placePopup(anchor, size, layer->rect(), AppScrollbar::barWidth(this));
    // The scrollbar, once shown, stays with its frame: content that grew before the panel did (a row
    // laid out anew when first shown) brings a new frame once it all fits.
    if (place.height() >= size.height() && scrollbar_->rightPadding() > 0)
        frameContent();
    setGeometry(place);
    layout_->activate();
    // Shown once it has its size.
    scrollbar_->show();
}

void FloatingPanel::close()
{
    if (scaffold_)
        scaffold_->hideFloatingPanel(this);
}

void FloatingPanel::paintEvent(QPaintEvent*)
{
    const FloatingPanelTheme& theme = themeOf(this).floatingPanel;
    QPainter painter(this);
    paintRoundedBox(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 4.0, theme.backgroundColor, theme.borderColor,
                    1.0);
}

void FloatingPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragFrom_ = event->globalPosition();
    event->accept();
}

void FloatingPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragFrom_)
        return;
    const QPointF delta = event->globalPosition() - *dragFrom_;
    dragFrom_ = event->globalPosition();
    move(pos() + delta.toPoint());
}

void FloatingPanel::mouseReleaseEvent(QMouseEvent*)
{
    dragFrom_.reset();
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The content asks for another size, or the window was resized: the panel fits itself again.
    if ((watched == padded_ && event->type() == QEvent::LayoutRequest) ||
        (watched == parentWidget() && event->type() == QEvent::Resize)) {
        fit();
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return closeOnEscape(watched, *static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isVisible() || widget == this || isAncestorOf(widget) || insideMenu(widget))
        return false;
    if (widget->window() != window())
        return false;
    // The press goes on to what it hit, after the panel has gone.
    close();
    return false;
}

bool FloatingPanel::closeOnEscape(QObject* receiver, const QKeyEvent& event)
{
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() != Qt::Key_Escape || held != Qt::NoModifier || event.isAutoRepeat() || !isVisible())
        return false;
    // Keys of this window only, and not those of a menu open over it, which closes itself first;
    // the panel shown last sees the key first.
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->window() != window() || insideMenu(widget))
        return false;
    close();
    return true;
}

} // namespace vandrel
