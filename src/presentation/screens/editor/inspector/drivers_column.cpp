#include "presentation/screens/editor/inspector/drivers_column.h"

#include "presentation/common/translation.h"
#include "presentation/screens/editor/inspector/driver_widget.h"
#include "presentation/screens/editor/inspector/field_row.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/driver_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <set>

namespace vandrel {

namespace {

// The number box a view shows alone, none for another view (a row of boxes finds its own lines).
DriverFieldBase* loneBox(QWidget* view)
{
    const std::vector<DriverFieldBase*> boxes = descendants<DriverFieldBase>(view);
    return boxes.size() == 1 && descendants<FieldRow>(view).empty() ? boxes.front() : nullptr;
}

// The width a view needs to show its values whole: a list's longest name, or the number of its
// lone box.
int neededWidthOf(QWidget* view)
{
    if (const auto* needing = dynamic_cast<const WidthNeedingView*>(view))
        return needing->neededWidth();
    const DriverFieldBase* box = loneBox(view);
    return box ? box->neededWidth() : 0;
}

constexpr int kRowSpacing = 8;

// The widths of a row's views side by side in `width`: equal shares where every value fits its
// share; else the views whose value does not fit (a rotation of six characters) take what they need
// and the others share the rest, each keeping what it needs itself. None where they do not fit a
// line.
std::optional<std::vector<int>> sideBySide(const std::vector<QWidget*>& views, int width)
{
    const int count = static_cast<int>(views.size());
    const int room = width - kRowSpacing * (count - 1);
    std::vector<int> widths(views.size(), room / count);
    int rest = room;
    int sharing = count;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (const int needed = neededWidthOf(views[i]); needed > widths[i]) {
            widths[i] = needed;
            rest -= needed;
            --sharing;
        }
    }
    if (rest < 0)
        return std::nullopt;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const int needed = neededWidthOf(views[i]);
        if (sharing < count && needed <= room / count)
            widths[i] = rest / sharing;
        if (widths[i] < std::max(needed, views[i]->minimumSizeHint().width()))
            return std::nullopt;
    }
    return widths;
}

} // namespace

DriverSectionPart::DriverSectionPart(const PickedSection& picked, const ViewOf& viewOf, QWidget* parent)
    : QWidget(parent), section_(picked.section), drivers_(picked.drivers()), title_(new QLabel(this))
{
    const AppTheme& theme = themeOf(this);
    title_->setText(section_->title(textsOf(this)));
    applyTextStyle(title_, theme.toolOptionsTheme.titleStyle);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    column->addSpacing(4);
    column->addWidget(title_);
    column->addSpacing(8);
    for (const auto& row : picked.rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(kRowSpacing);
        std::vector<QWidget*> views;
        for (const DriverPtr& driver : row) {
            QWidget* view = viewOf(driver);
            line->addWidget(view, 1);
            views.push_back(view);
            // A longer number may no longer fit its share of the row.
            if (DriverFieldBase* box = row.size() > 1 ? loneBox(view) : nullptr)
                connect(box->lineEdit(), &QLineEdit::textChanged, this, [this] { arrangeRows(); });
        }
        column->addLayout(line);
        rowViews_.push_back(std::move(views));
        rowLayouts_.push_back(line);
    }

    for (const DriverPtr& driver : drivers_)
        watches_.emplace_back(driver->activeObs().addListener(VoidCallback([this] { refresh(); })));
    refresh();
}

bool DriverSectionPart::anyActive() const
{
    return std::any_of(drivers_.begin(), drivers_.end(), [](const DriverPtr& d) { return d->isActive(); });
}

void DriverSectionPart::refresh()
{
    setVisible(anyActive());
}

void DriverSectionPart::resizeEvent(QResizeEvent* event)
{
    arrangeRows();
    QWidget::resizeEvent(event);
}

void DriverSectionPart::arrangeRows()
{
    const QMargins margins = layout()->contentsMargins();
    const int inner = width() - margins.left() - margins.right();
    for (std::size_t i = 0; i < rowLayouts_.size(); ++i) {
        const std::vector<QWidget*>& views = rowViews_[i];
        if (views.size() < 2)
            continue;
        const std::optional<std::vector<int>> widths = sideBySide(views, inner);
        QBoxLayout* line = rowLayouts_[i];
        // Stacked, the views lie as close as the rows of the section do.
        line->setDirection(widths ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        line->setSpacing(widths ? kRowSpacing : 0);
        for (std::size_t k = 0; k < views.size(); ++k)
            line->setStretch(static_cast<int>(k), widths ? std::max(1, (*widths)[k]) : 1);
    }
}

void DriverSectionPart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), qcolor(themeOf(this).toolOptionsTheme.separatorColor));
}

DriversColumn::DriversColumn(std::vector<DriverPtr> drivers, DrawController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    setDrivers(std::move(drivers));
}

void DriversColumn::setDrivers(std::vector<DriverPtr> drivers)
{
    drivers_ = std::move(drivers);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    std::vector<DriverSectionPart*> old = std::move(parts_);
    parts_.clear();
    std::set<Key> kept;
    for (const PickedSection& picked : pickSections(drivers_)) {
        const DriverSectionPart::ViewOf viewOf = [&](const DriverPtr& driver) -> QWidget* {
            const Key key{picked.section, driver.get()};
            kept.insert(key);
            auto found = views_.find(key);
            if (found != views_.end() && found->second)
                return found->second.data();
            QWidget* view = buildDriverView(driver, controller_, this);
            views_[key] = view;
            return view;
        };
        auto* part = new DriverSectionPart(picked, viewOf, this);
        layout->addWidget(part);
        parts_.push_back(part);
    }
    for (auto it = views_.begin(); it != views_.end();)
        it = kept.count(it->first) ? std::next(it) : views_.erase(it);
    // Later: the list may change while an observable is still delivering to the old parts.
    for (DriverSectionPart* part : old) {
        part->hide();
        part->deleteLater();
    }
}

std::vector<DriverSectionPart*> DriversColumn::visibleSections() const
{
    std::vector<DriverSectionPart*> shown;
    for (DriverSectionPart* part : parts_)
        if (!part->isHidden())
            shown.push_back(part);
    return shown;
}

} // namespace vandrel
