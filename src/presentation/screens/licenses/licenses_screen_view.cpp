/*
 * Builds the Licenses dialog as a pager with the package list on one page and the chosen package's
 * texts on the other. A press on a row goes to the presenter, which sets selectedPackage; the
 * listener on that value builds the details and slides to them, and the back button takes the same
 * way with no package. Rebuilding the dialog reads the state again instead of relying on the old
 * widgets, so the choice outlives them. Pages and rows are built from the data in the presenter's
 * input.
 */
#include "presentation/screens/licenses/licenses_screen_view.h"

#include "core/views/rebuildable_view.h"
#include "core/views/simple_list_view.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/screens/licenses/license_text_view.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_scrollbar.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/scaffold_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vandrel {

namespace {

// A one-pixel line across.
std::unique_ptr<QWidget> divider(const Color& color)
{
    auto line = std::make_unique<QWidget>();
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, qcolor(color));
    line->setPalette(palette);
    return line;
}

// A dense list row: the package name, 8 pixels in from either side, at least 32 high; a press
// and release on it chooses it.
class PackageRow : public QWidget {
public:
    PackageRow(const QString& name, const TextStyle& style, std::function<void()> onPressed)
        : onPressed_(std::move(onPressed))
    {
        setObjectName(QStringLiteral("licensesPackageRow"));
        setMinimumHeight(32);
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 0, 8, 0);
        auto* label = new QLabel(name);
        applyTextStyle(label, style);
        layout->addWidget(label);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the row cancels the choice, as with a button. pressed_ is set only by
        // the left button, so a right click does nothing.
        const bool inside = rect().contains(event->position().toPoint());
        if (pressed_ && inside && onPressed_)
            onPressed_();
        pressed_ = false;
    }

private:
    std::function<void()> onPressed_;
    bool pressed_ = false;
};

} // namespace

// The pager takes over the first page as its child. position_ is what is really in view and
// follows the animation, while page_ is the target and changes at once.
LicensesPager::LicensesPager(QWidget* first, QWidget* parent) : QWidget(parent), first_(first)
{
    first_->setParent(this);
    slide_.setDuration(kSlideMs);
    slide_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        position_ = value.toDouble();
        place();
    });
    place();
}

void LicensesPager::setSecond(QWidget* second)
{
    // The old page is deleted from the event loop, not here, so an event handler of it that is
    // still running can finish.
    if (second_)
        second_->deleteLater();
    second_ = second;
    if (second_) {
        second_->setParent(this);
        // setParent() hides a widget, so the new page has to be shown explicitly.
        second_->show();
    }
    place();
}

void LicensesPager::showPage(int page, bool animate)
{
    page_ = page;
    // Stopped first, so that a running slide cannot move the pages after a jump.
    slide_.stop();
    if (!animate) {
        position_ = page;
        place();
        return;
    }
    // Starts from the current position, not from the old page: a slide reversed at 0.4 runs back
    // from 0.4 without a jump.
    slide_.setStartValue(position_);
    slide_.setEndValue(static_cast<double>(page));
    slide_.start();
}

void LicensesPager::resizeEvent(QResizeEvent*)
{
    place();
}

void LicensesPager::place()
{
    const int w = width();
    // At width 600 and position 0.25 the offset is 150: the first page stands at -150 and the
    // second at 450. Both use the same rounded offset, so no gap opens between them.
    const int offset = static_cast<int>(std::lround(position_ * w));
    if (first_)
        first_->setGeometry(-offset, 0, w, height());
    if (second_)
        second_->setGeometry(w - offset, 0, w, height());
}

void LicensesScreenView::init()
{
    // The builder can run again later, so whatever must outlive a rebuild is kept in the state or
    // in this view, not in the widgets it returns.
    fillWithBuilder(this, [this](QWidget* context) { return buildDialog(context); });
    selection_ = ScopedSubscription(presenter().state->selectedPackage.addListenerValue(
        [this](const std::optional<int>& package) { onSelectedPackageChanged(package); }));
}

std::unique_ptr<QWidget> LicensesScreenView::buildDialog(QWidget* context)
{
    ScaffoldDialog::Options options;
    options.title = vandrel::tr(context).licenses.title;
    options.width = kWidth;
    options.scrollable = false; // each page scrolls by itself
    options.outerMargin = QMargins(0, kVerticalInset, 0, kVerticalInset);

    auto* pager = new LicensesPager(buildPackageList(context));
    pager->setObjectName(QStringLiteral("licensesPager"));
    // A rebuild (language, theme) shows what was shown, without sliding.
    const std::optional<int> selected = presenter().state->selectedPackage.peek();
    // With the list in view, the package shown last is still built on the second page, so a
    // rebuild in the middle of sliding back does not leave that page empty.
    const std::optional<int> details = selected ? selected : shownPackage_;
    if (details)
        pager->setSecond(buildDetails(context, *details));
    pager->showPage(selected ? 1 : 0, false);
    pager_ = pager;
    auto dialog = std::make_unique<ScaffoldDialog>(pager, options, [this] { presenter().close(); }, context);
    dialog_ = dialog.get();
    // The new card has no fixed height yet, and a rebuild need not come with a resize. It needs
    // dialog_ to be set.
    fitHeight();
    return dialog;
}

QWidget* LicensesScreenView::buildPackageList(QWidget* context)
{
    const LicensesScreenTheme theme = AppTheme::of(context).licensesTheme;
    const LicenseData& data = presenter().input.data;
    const std::vector<QString> packages = data.packages();
    // The row builder owns copies of the names and the theme, so it does not depend on this
    // function's locals when a row is made. The row's index is the package index the presenter
    // expects.
    auto* list = new SimpleListView(
        [this, packages, theme](QWidget*, int index) -> std::unique_ptr<QWidget> {
            return std::make_unique<PackageRow>(packages[static_cast<std::size_t>(index)], theme.textStyle,
                                                [this, index] { presenter().onPackagePressed(index); });
        },
        static_cast<int>(packages.size()),
        [theme](QWidget*, int) { return divider(theme.separatorColor); });
    list->setObjectName(QStringLiteral("licensesPackageList"));
    list->viewport()->setAutoFillBackground(false);
    list->widget()->setAutoFillBackground(false);
    return new AppScrollbar(list);
}

QWidget* LicensesScreenView::buildDetails(QWidget* context, int package)
{
    const LicensesScreenTheme theme = AppTheme::of(context).licensesTheme;
    const LicenseData& data = presenter().input.data;
    shownPackage_ = package;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("licensesDetails"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The index is checked before it is used to look up the name; one out of range gets an empty
    // page.
    if (package < 0 || package >= static_cast<int>(data.packages().size()))
        return page;
    const QString name = data.packages()[static_cast<std::size_t>(package)];

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(8, 12, 8, 12);
    heading->setSpacing(8);
    auto* back = new AppButtonIcon(AppVectorAsset::arrowBack, 32, 32);
    back->setObjectName(QStringLiteral("licensesBack"));
    back->setOnPressed([this] { presenter().onPackagePressed(std::nullopt); });
    heading->addWidget(back);
    auto* title = new QLabel(name);
    title->setObjectName(QStringLiteral("licensesPackageName"));
    applyTextStyle(title, theme.textStyle);
    heading->addWidget(title, 1);
    column->addLayout(heading);
    column->addWidget(divider(theme.separatorColor).release());

    // One item per paragraph, so that opening a package lays out only the paragraphs that come into
    // view: a large text (Qt's runs to hundreds of kilobytes) laid out whole took a second, once for
    // every width the layouts asked about. Each paragraph shows the gap above it as it does inside a
    // text; a divider stands between two licences.
    std::vector<LicenseParagraph> paragraphs;
    std::vector<bool> lastOfText;
    for (int index : data.licenseIndices(name)) {
        const std::vector<LicenseParagraph>& text = data.licenses()[static_cast<std::size_t>(index)];
        paragraphs.insert(paragraphs.end(), text.begin(), text.end());
        // Flags stay parallel to the paragraphs, with true on the last of each licence: texts of 2
        // and 3 paragraphs give false, true, false, false, true. The check for empty protects
        // back() when the first text has no paragraphs.
        lastOfText.resize(paragraphs.size(), false);
        if (!lastOfText.empty())
            lastOfText.back() = true;
    }
    // Counted before the vector is moved into the row builder: the order in which the arguments
    // below are evaluated is not fixed, so size() there could read an emptied vector.
    const int count = static_cast<int>(paragraphs.size());
    auto* list = new SimpleListView(
        [paragraphs = std::move(paragraphs), theme](QWidget*, int index) -> std::unique_ptr<QWidget> {
            auto text = std::make_unique<LicenseTextView>(
                std::vector<LicenseParagraph>{paragraphs[static_cast<std::size_t>(index)]}, theme.licenseTextStyle);
            text->setObjectName(QStringLiteral("licensesText"));
            return text;
        },
        count,
        [lastOfText = std::move(lastOfText), theme](QWidget*, int index) -> std::unique_ptr<QWidget> {
            if (lastOfText[static_cast<std::size_t>(index)])
                return divider(theme.separatorColor);
            // Between paragraphs of the same licence the separator takes no height, as each text
            // view already brings its own gap.
            auto none = std::make_unique<QWidget>();
            none->setFixedHeight(0);
            return none;
        },
        QMargins(8, 0, 8, 0));
    list->viewport()->setAutoFillBackground(false);
    list->widget()->setAutoFillBackground(false);
    column->addWidget(new AppScrollbar(list), 1);
    return page;
}

void LicensesScreenView::onSelectedPackageChanged(const std::optional<int>& package)
{
    // pager_ is a QPointer and turns null when the dialog is destroyed; a change arriving then is
    // left to the next build, which reads the state.
    if (!pager_)
        return;
    // Going back keeps the details as they are while they slide out of view.
    if (package)
        pager_->setSecond(buildDetails(pager_, *package));
    // The details are in place before the slide starts, so the page coming into view is already
    // the new one.
    pager_->showPage(package ? 1 : 0);
}

void LicensesScreenView::resizeEvent(QResizeEvent* event)
{
    SviperView::resizeEvent(event);
    fitHeight();
}

void LicensesScreenView::fitHeight()
{
    // Leaves the inset free above and below: a height of 800 gives a card of 720. A window lower
    // than 80 gives 0, not a negative height.
    if (dialog_ && height() > 0)
        dialog_->card()->setFixedHeight(std::max(0, height() - 2 * kVerticalInset));
}

} // namespace vandrel
