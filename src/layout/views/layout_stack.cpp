#include "layout/views/layout_stack.h"

#include "core/logger.h"
#include "layout/views/layout_drag_overlay.h"
#include "layout/views/layout_resize_band.h"
#include "layout/views/layout_separator_overlay.h"
#include "layout/views/layout_widget.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QPropertyAnimation>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vandrel {

namespace {

constexpr int kGlideMs = 200;

int toInt(std::int64_t value)
{
    // Places beyond what a widget can hold are clipped; the tree keeps its own numbers.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN / 4, INT_MAX / 4));
}

QRect toQRect(const LayoutRect& rect)
{
    return QRect(toInt(rect.left), toInt(rect.top), toInt(rect.width), toInt(rect.height));
}

QRect toQRect(const QRectF& rect)
{
    return QRect(static_cast<int>(std::floor(rect.left())), static_cast<int>(std::floor(rect.top())),
                 static_cast<int>(std::ceil(rect.width())), static_cast<int>(std::ceil(rect.height())));
}

// The first pass of a stack just shown, posted behind the layout requests of the widgets above it.
QEvent::Type placedEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void reportFailure(const char* what, const std::exception& error)
{
    Logger::w(std::string(what) + ": " + error.what());
}

} // namespace

LayoutStack::LayoutStack(LayoutConfigurationPtr configuration, const std::vector<LayoutWidget*>& panels,
                         ChangeCallback onChange, LayoutWidgetTheme theme, QWidget* parent)
    : QWidget(parent), configuration_(std::move(configuration)), onChange_(std::move(onChange)),
      theme_(std::move(theme))
{
    if (!configuration_)
        configuration_ = LayoutConfiguration::defaultConfiguration();
    for (LayoutWidget* panel : panels) {
        if (!panel)
            continue;
        // A later panel with the same id replaces an earlier one.
        if (const auto earlier = panels_.find(panel->id()); earlier != panels_.end() && earlier->second.widget)
            earlier->second.widget->hide();
        panels_[panel->id()] = PanelEntry{panel, panel};
        math_.panels()[panel->id()] = panel;
        panel->setParent(this);
        connect(panel, &QObject::destroyed, this, [this](QObject* gone) { forgetPanel(gone); });
    }
    separators_ = new LayoutSeparatorOverlay(this);
    separators_->setColor(theme_.separatorColor);
    dragOverlay_ = new LayoutDragOverlay(this);
    dragOverlay_->setTheme(theme_);
    dragOverlay_->onActivationChanged = [this] { updateBandVisibility(); };
    dragOverlay_->onCancel = [this] { endPanelDrag(false); };
}

LayoutStack::~LayoutStack()
{
    // The panels go with the stack; their ends must not reach a half-destroyed stack.
    for (auto& [id, entry] : panels_)
        if (entry.widget)
            entry.widget->disconnect(this);
}

LayoutStack* LayoutStack::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* stack = dynamic_cast<const LayoutStack*>(w))
            return const_cast<LayoutStack*>(stack);
    return nullptr;
}

void LayoutStack::setConfiguration(LayoutConfigurationPtr configuration)
{
    if (!configuration || configuration == configuration_)
        return;
    endPanelDrag(false);
    configuration_ = std::move(configuration);
    relayout();
}

void LayoutStack::setTheme(const LayoutWidgetTheme& theme)
{
    theme_ = theme;
    separators_->setColor(theme_.separatorColor);
    dragOverlay_->setTheme(theme_);
    relayout();
}

LayoutWidget* LayoutStack::panel(const std::string& id) const
{
    const auto found = panels_.find(id);
    return found == panels_.end() ? nullptr : found->second.widget.data();
}

QSize LayoutStack::minimumLayoutSize() const
{
    const auto least = [this](Axis axis) {
        const double min = math_.calcConstraints(*configuration_, axis).min;
        return std::isfinite(min) && min > 0.0 ? toInt(static_cast<std::int64_t>(std::ceil(min))) : 0;
    };
    return QSize(least(Axis::horizontal), least(Axis::vertical));
}

void LayoutStack::forgetPanel(const QObject* panel)
{
    for (auto it = panels_.begin(); it != panels_.end(); ++it) {
        if (it->second.object == panel) {
            math_.panels().erase(it->first);
            panels_.erase(it);
            break;
        }
    }
}

void LayoutStack::onConfigurationChange(const std::function<void()>& edit)
{
    try {
        if (edit)
            edit();
    } catch (const std::exception& error) {
        reportFailure("A layout edit failed", error);
    }
    relayout();
    if (!onChange_)
        return;
    try {
        onChange_(configuration_);
    } catch (const std::exception& error) {
        reportFailure("The layout change was not taken", error);
    }
}

void LayoutStack::resizeEvent(QResizeEvent*)
{
    relayout();
}

void LayoutStack::showEvent(QShowEvent*)
{
    // A pass writes the extents it gives into the tree. A stack shown in a box that the layouts
    // above have not placed yet has that box's passing size (a new widget's default) until they
    // run, and a pass in it would shrink every stored size toward its minimum for good. Their
    // requests are posted already: the first pass comes after them, in the place they give.
    if (awaitingPlace_)
        return;
    awaitingPlace_ = true;
    QCoreApplication::postEvent(this, new QEvent(placedEventType()), Qt::LowEventPriority);
}

bool LayoutStack::event(QEvent* event)
{
    if (event->type() != placedEventType())
        return QWidget::event(event);
    awaitingPlace_ = false;
    relayout();
    return true;
}

void LayoutStack::relayout()
{
    separators_->setGeometry(rect());
    dragOverlay_->setGeometry(rect());
    // A hidden stack, or one not yet placed, has no real size; laying out in it would overwrite the
    // stored sizes.
    if (!isVisible() || awaitingPlace_)
        return;
    try {
        math_.calcPositions(configuration_, LayoutRect(0, 0, width(), height()));
        targets_ = buildDragTargets(math_, configuration_);
    } catch (const std::exception& error) {
        reportFailure("The layout could not be laid out", error);
        targets_.clear();
    }
    placePanels();
    placeSeparators();
    placeBands();
    separators_->raise();
    for (LayoutResizeBand* band : bands_)
        band->raise();
    dragOverlay_->raise();
    if (onLaidOut)
        onLaidOut();
}

void LayoutStack::placePanels()
{
    std::vector<LayoutWidget*> placed;
    for (const LayoutItemPtr& item : layoutItems(configuration_)) {
        LayoutWidget* widget = panel(item->id());
        const std::optional<LayoutRect> place = math_.positionOf(*item);
        if (!widget || !place)
            continue;
        widget->setLayoutPlacement(item, toQRect(*place));
        // Where the minimums overrun the stack, a panel runs past its far edge: it lays its content
        // out in the part the stack shows, so what lies at its end (the history's buttons under its
        // list) stays in sight.
        const QRect target = toQRect(*place) & rect();
        if (animate.peek() && widget->isVisible() && widget->geometry() != target) {
            auto* glide = new QPropertyAnimation(widget, "geometry", widget);
            glide->setDuration(kGlideMs);
            glide->setEasingCurve(QEasingCurve::InOutCubic);
            glide->setEndValue(target);
            glide->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            widget->setGeometry(target);
        }
        widget->show();
        placed.push_back(widget);
    }
    for (auto& [id, entry] : panels_) {
        LayoutWidget* widget = entry.widget.data();
        if (widget && std::find(placed.begin(), placed.end(), widget) == placed.end()) {
            widget->setLayoutPlacement(nullptr, QRect());
            widget->hide();
        }
    }
}

void LayoutStack::placeSeparators()
{
    // A line along the leading edge of every child but the first, over its first column or row.
    std::vector<QRect> lines;
    std::function<void(const LayoutNodePtr&)> visit = [&](const LayoutNodePtr& node) {
        const LayoutConfigurationGroup* group = node->asGroup();
        if (!group)
            return;
        const Axis axis = group->axis();
        const auto& children = group->children().peek();
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i > 0) {
                if (const std::optional<LayoutRect> place = math_.positionOf(*children[i])) {
                    const QRect r = toQRect(*place);
                    lines.push_back(axis == Axis::horizontal ? QRect(r.left(), r.top(), 1, r.height())
                                                             : QRect(r.left(), r.top(), r.width(), 1));
                }
            }
            visit(children[i]);
        }
    };
    visit(configuration_);
    separators_->setLines(std::move(lines));
}

void LayoutStack::placeBands()
{
    // Bands are kept in order and reused, so the one under a dragging pointer stays the same widget
    // while each step relays the stack out.
    bandTargets_.clear();
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].onDrag)
            bandTargets_.push_back(i);
    while (bands_.size() < bandTargets_.size())
        bands_.push_back(new LayoutResizeBand(this));
    while (bands_.size() > bandTargets_.size()) {
        LayoutResizeBand* band = bands_.back();
        bands_.pop_back();
        if (band->isDragging())
            band->hide(); // let the ongoing press end on a living widget
        band->deleteLater();
    }
    for (std::size_t k = 0; k < bands_.size(); ++k) {
        const LayoutDragTarget& target = targets_[bandTargets_[k]];
        LayoutResizeBand* band = bands_[k];
        band->setLineAxis(target.lineAxis());
        band->setGeometry(toQRect(target.bandRect(theme_.separatorSize)));
        auto move = target.onDrag;
        band->setOnDrag([this, move](double delta) { onConfigurationChange([&] { move(delta); }); });
    }
    updateBandVisibility();
}

void LayoutStack::updateBandVisibility()
{
    for (std::size_t k = 0; k < bands_.size() && k < bandTargets_.size(); ++k) {
        // A band shows only while its zone's highlight is fully off.
        const bool lit = dragOverlay_->isActive() && dragOverlay_->activation(bandTargets_[k]) > 0.0;
        bands_[k]->setVisible(!lit);
    }
}

// --- moving a panel --------------------------------------------------------------------------

bool LayoutStack::beginPanelDrag(LayoutWidget* panel, QPoint grabPosition)
{
    if (drag_ || !panel || !panel->layoutItem() || LayoutStack::of(panel) != this)
        return false;
    drag_ = PanelDrag{panel, panel->layoutItem(), grabPosition - panel->geometry().topLeft()};
    dragOverlay_->start(&targets_, panel->geometry());
    updatePanelDrag(grabPosition);
    return true;
}

void LayoutStack::updatePanelDrag(QPoint position)
{
    if (!drag_)
        return;
    const QSize size = drag_->panel ? drag_->panel->size() : QSize();
    // The outline keeps the panel's size, up to a handy one, with the pointer where it took hold.
    const QSize ghost(std::min(size.width(), 240), std::min(size.height(), 160));
    const QPoint offset(std::min(drag_->grabOffset.x(), ghost.width() - 1),
                        std::min(drag_->grabOffset.y(), ghost.height() - 1));
    dragOverlay_->setGhost(QRect(position - offset, ghost));
    dragOverlay_->setHovered(findDragTarget(targets_, QPointF(position), *drag_->item));
}

void LayoutStack::endPanelDrag(bool drop)
{
    if (!drag_)
        return;
    const PanelDrag ending = *drag_;
    const std::optional<std::size_t> zone = dragOverlay_->hovered();
    drag_.reset();
    // Copies: the drop lays the stack out again, which rebuilds the zones.
    std::function<bool(const LayoutConfigurationItem&)> canAccept;
    std::function<void(const LayoutItemPtr&, MainAxisAlignment)> accept;
    if (zone && *zone < targets_.size()) {
        canAccept = targets_[*zone].canAccept;
        accept = targets_[*zone].accept;
    }
    dragOverlay_->stop();
    if (drop && accept && canAccept && canAccept(*ending.item))
        onConfigurationChange([&] { accept(ending.item, MainAxisAlignment::start); });
}

bool LayoutStack::isDraggingPanel() const
{
    return drag_.has_value();
}

std::optional<std::size_t> LayoutStack::hoveredDragTarget() const
{
    return drag_ ? dragOverlay_->hovered() : std::nullopt;
}

} // namespace vandrel
