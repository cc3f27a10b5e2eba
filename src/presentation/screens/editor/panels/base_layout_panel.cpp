/*
 * Splits a panel into a title strip and a content area, both computed from the current size and
 * alignment. placeChildren applies the two rectangles to the child widgets after a resize, a
 * placement change or new content. Colours and the title text are fetched anew at each paint, from
 * the enclosing stack's theme and the title function, so neither is cached here.
 */
#include "presentation/screens/editor/panels/base_layout_panel.h"

#include "layout/views/layout_stack.h"

#include <QFontMetrics>
#include <QPainter>

namespace vandrel {

namespace {

// The layout theme of the stack that shows the panel, or a plain one outside a stack.
LayoutWidgetTheme stackTheme(const QWidget* panel)
{
    const LayoutStack* stack = LayoutStack::of(panel->parentWidget());
    return stack ? stack->theme() : LayoutWidgetTheme{};
}

} // namespace

// The coloured strip with the panel's title; pressing and dragging it picks the panel up.
class PanelTitleStrip : public QWidget {
public:
    explicit PanelTitleStrip(BaseLayoutPanel* panel) : QWidget(panel), panel_(panel) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LayoutWidgetTheme theme = stackTheme(panel_);
        QPainter painter(this);
        painter.fillRect(rect(), theme.titleColor.toQColor());
        const std::optional<QString> title = panel_->getTitle();
        if (!title || !panel_->showsTitleText())
            return;
        painter.setFont(theme.titleStyle.font);
        painter.setPen(theme.titleStyle.color.toQColor());
        // Leaves 8 pixels free at both ends, so a strip 200 wide elides its title to 184.
        const QRect text = rect().adjusted(8, 0, -8, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(theme.titleStyle.font).elidedText(*title, Qt::ElideRight, text.width()));
    }

private:
    BaseLayoutPanel* panel_;
};

BaseLayoutPanel::BaseLayoutPanel(std::string id, LayoutConstraints constraints, LayoutOrientation orientation,
                                 TitleFunction title, std::optional<Color> panelColor, QWidget* parent)
    : LayoutWidget(std::move(id), constraints, orientation, parent), title_(std::move(title)),
      panelColor_(panelColor)
{
    // Whether there is a strip is settled here: without a title function strip_ stays null and the
    // content gets the whole panel.
    if (title_) {
        strip_ = new PanelTitleStrip(this);
        setDragHandle(strip_);
    }
    // A placement change can alter the alignment without changing the size. No resize event would
    // then move the strip to the other side, so the children are placed here as well.
    connect(this, &LayoutWidget::layoutPlacementChanged, this, [this] {
        placeChildren();
        update();
    });
}

BaseLayoutPanel::~BaseLayoutPanel() = default;

LayoutConstraints BaseLayoutPanel::getConstraints(Axis axis) const
{
    const LayoutConstraints c = LayoutWidget::getConstraints(axis);
    return title_ ? c.withStrip(axis, kTitleStripSize, kTopStripMinimum) : c;
}

std::optional<QString> BaseLayoutPanel::getTitle() const
{
    if (!title_)
        return std::nullopt;
    return title_(const_cast<BaseLayoutPanel*>(this));
}

void BaseLayoutPanel::setContent(QWidget* content)
{
    // The panel owns its content, so the earlier widget is destroyed before the new one is taken.
    delete content_;
    content_ = content;
    if (content_) {
        content_->setParent(this);
        // setParent hides a widget, so it has to be shown explicitly.
        content_->show();
    }
    placeChildren();
}

QRect BaseLayoutPanel::titleStripRect() const
{
    if (!title_)
        return {};
    // The comparison is strict: a panel of 300 by 121 gets a strip of 300 by 26 on top, one of 300
    // by 120 gets a strip of 26 by 120 at the side.
    if (height() > kTopStripMinimum)
        return QRect(0, 0, width(), kTitleStripSize);
    if (alignment() == MainAxisAlignment::end)
        return QRect(width() - kTitleStripSize, 0, kTitleStripSize, height());
    return QRect(0, 0, kTitleStripSize, height());
}

QRect BaseLayoutPanel::contentRect() const
{
    const QRect strip = titleStripRect();
    if (strip.isEmpty())
        return rect();
    // Must use the same height test as titleStripRect, or strip and content would overlap. At 300
    // by 400 the content starts at y 26 and is 374 high.
    if (height() > kTopStripMinimum)
        return rect().adjusted(0, kTitleStripSize, 0, 0);
    // A side strip that does not start at 0 is the right-hand one: in a panel 300 wide it begins
    // at 274.
    if (strip.left() > 0)
        return rect().adjusted(0, 0, -kTitleStripSize, 0);
    return rect().adjusted(kTitleStripSize, 0, 0, 0);
}

bool BaseLayoutPanel::showsTitleText() const
{
    // The width limit is inclusive, unlike the height limit: 120 wide still shows text, 120 high
    // does not.
    return title_ && height() > kTopStripMinimum && width() >= kTopStripMinimum;
}

void BaseLayoutPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), panelColor_.value_or(stackTheme(this).panelColor).toQColor());
}

void BaseLayoutPanel::resizeEvent(QResizeEvent* event)
{
    LayoutWidget::resizeEvent(event);
    placeChildren();
}

void BaseLayoutPanel::placeChildren()
{
    if (strip_) {
        strip_->setGeometry(titleStripRect());
        strip_->update();
    }
    if (content_)
        content_->setGeometry(contentRect());
}

} // namespace vandrel
