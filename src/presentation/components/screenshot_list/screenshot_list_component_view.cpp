#include "presentation/components/screenshot_list/screenshot_list_component_view.h"

#include "core/async/run_unawaited.h"
#include "core/views/inherited_value.h"
#include "core/views/rebuildable_view.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/common/shortcuts.h"
#include "presentation/components/screenshot_list/screenshot_list_component_grid.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_empty_panel.h"
#include "presentation/widgets/app_scrollbar.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/footer_panel.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <optional>

namespace vandrel {

namespace {

// Holds the grid in its scrollbar frame and keeps it across changes of theme and language (so
// the scroll position and the read previews stay): the grid only takes the new ones.
class ScreenshotGridHost : public RebuildableView {
public:
    explicit ScreenshotGridHost(ScreenshotListComponentPresenter& presenter) : presenter_(presenter) {}

    ScreenshotListComponentGrid* grid() const { return grid_; }

protected:
    std::unique_ptr<QWidget> build() override
    {
        grid_ = new ScreenshotListComponentGrid(presenter_);
        return std::make_unique<AppScrollbar>(grid_);
    }
    bool updateChild() override
    {
        grid_->restyle();
        return true;
    }

private:
    ScreenshotListComponentPresenter& presenter_;
    ScreenshotListComponentGrid* grid_ = nullptr;
};

// The list's frame while it has the keyboard that Tab or Shift+Tab brought it: the user sees where
// Ctrl+A and Delete go. A press or the pointer over the list gives it the keyboard where the user
// looks already, and shows none.
class KeyboardFrame : public QWidget {
public:
    explicit KeyboardFrame(QWidget* list) : QWidget(list), list_(list)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != list_)
            return false;
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                setGeometry(list_->rect());
                raise();
                show();
            }
        } else if (event->type() == QEvent::FocusOut) {
            hide();
        } else if (event->type() == QEvent::Resize) {
            setGeometry(list_->rect());
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        const std::optional<Color> colour = AppTheme::of(this).baseFieldTheme.borderColor.focused;
        if (!colour)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(qcolor(*colour), kWidth));
        painter.setBrush(Qt::NoBrush);
        const double inset = kWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    }

private:
    static constexpr double kWidth = 2.0;
    static constexpr double kRadius = 4.0;
    QWidget* list_;
};

AppButtonIcon* footerButton(QWidget* context, AppVectorAsset icon, const QString& hint, bool enabled,
                            std::function<void()> onPressed)
{
    auto* button = new AppButtonIcon(icon, 24, 24);
    button->setIconTheme(AppTheme::of(context).buttonIconSmallStyle);
    button->setTooltip(hint);
    button->setEnabled(enabled);
    button->setOnPressed(std::move(onPressed));
    return button;
}

} // namespace

ScreenshotListComponentView::~ScreenshotListComponentView()
{
    recordsWatch_ = ScopedSubscription();
    selectionWatch_ = ScopedSubscription();
    // The grid and the footer work on the presenter and its state: they go before the base
    // disposes them.
    delete detector_;
    detector_ = nullptr;
    pages_ = nullptr;
    footer_ = nullptr;
}

void ScreenshotListComponentView::init()
{
    if (InheritedValue<AppLocalization>::of(this) && InheritedValue<const AppTheme>::of(this))
        buildContent();
}

void ScreenshotListComponentView::showEvent(QShowEvent* event)
{
    SviperView::showEvent(event);
    if (!detector_ && presenterBase())
        buildContent();
}

void ScreenshotListComponentView::buildContent()
{
    ScreenshotListComponentPresenter& presenter = this->presenter();
    ScreenshotListComponentState& state = *presenter.state;

    ActionMap actions{
        actionFor<SelectAllIntent>(std::function<void(const SelectAllIntent&)>(
            [&presenter](const SelectAllIntent&) { presenter.onSelectAll(); })),
        actionFor<DeleteIntent>(std::function<void(const DeleteIntent&)>([this, &presenter](const DeleteIntent&) {
            runUnawaited(presenter.onTrashPressed(textsOf(this)), "ScreenshotList.onTrashPressed");
        })),
    };
    ShortcutMap shortcuts{
        {std::make_shared<SingleActivatorDeprecated>(Qt::Key_A, true), std::make_shared<SelectAllIntent>()},
        {std::make_shared<SingleActivatorDeprecated>(Qt::Key_Delete), std::make_shared<DeleteIntent>()},
    };

    // The frame first: the pages build their content as soon as they show, under the window's
    // theme and texts.
    auto ownBody = std::make_unique<QWidget>();
    QWidget* body = ownBody.get();
    detector_ = new FocusableActionDetectorDeprecated(std::move(actions), std::move(shortcuts), std::move(ownBody));
    detector_->setObjectName(QStringLiteral("ScreenshotListComponent"));
    new KeyboardFrame(detector_);
    // A press on the grid gives the list the keyboard (the grid hands it on); a press on a button of
    // its bar leaves the keyboard where it is, with the text being typed on the canvas.
    detector_->setFocusPolicy(Qt::TabFocus);
    // The list takes the keyboard while the pointer is over it, unless something else in the window
    // holds it, and gives it back when the pointer leaves.
    detector_->setOnShowHoverHighlight([detector = detector_](bool hovering) {
        if (hovering) {
            if (!detector->window()->focusWidget())
                detector->setFocus(Qt::MouseFocusReason);
        } else if (detector->hasFocus()) {
            detector->clearFocus();
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(detector_);

    pages_ = new QStackedLayout(body);
    pages_->addWidget(new BuilderView([](QWidget* context) -> std::unique_ptr<QWidget> {
        return std::make_unique<AppEmptyPanel>(vandrel::tr(context).editor.history.empty);
    }));

    listPage_ = new QWidget;
    auto* column = new QVBoxLayout(listPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* host = new ScreenshotGridHost(presenter);
    column->addWidget(host, 1);
    footer_ = new BuilderView([&presenter, &state](QWidget* context) -> std::unique_ptr<QWidget> {
        const auto& texts = vandrel::tr(context).editor.history;
        const bool any = !state.selection.peek().items().empty();
        std::vector<QWidget*> buttons{
            footerButton(context, AppVectorAsset::folder, texts.screenshotFolderHint, true,
                         [&presenter] { presenter.onFolderPressed(); }),
            footerButton(context, AppVectorAsset::copy, texts.duplicateScreenshotHint, any,
                         [&presenter] {
                             runUnawaited(presenter.onDuplicatePressed(), "ScreenshotList.onDuplicatePressed");
                         }),
            footerButton(context, AppVectorAsset::trash, texts.deleteScreenshotHint, any,
                         [&presenter, context] {
                             runUnawaited(presenter.onTrashPressed(textsOf(context)), "ScreenshotList.onTrashPressed");
                         }),
        };
        // The bar's height is the same in both themes; its colours are read when it paints.
        auto footer = std::make_unique<FooterPanel>(buttons, Qt::AlignRight);
        footer->setContentsMargins(3, 3, 3, 3);
        return footer;
    });
    column->addWidget(footer_);
    pages_->addWidget(listPage_);

    host->ensureBuilt();
    // A press on the grid gives the keyboard to the list as a whole.
    host->grid()->setFocusProxy(detector_);
    footer_->ensureBuilt();

    recordsWatch_ = ScopedSubscription(state.items.addListener(VoidCallback([this] { followRecords(); })));
    selectionWatch_ =
        ScopedSubscription(state.selection.addListener(VoidCallback([this] { footer_->markNeedsBuild(); })));
    followRecords();
}

void ScreenshotListComponentView::followRecords()
{
    pages_->setCurrentIndex(presenter().state->items.peek().empty() ? 0 : 1);
}

ScreenshotListComponentGrid* ScreenshotListComponentView::grid() const
{
    const std::vector<ScreenshotListComponentGrid*> found = descendants<ScreenshotListComponentGrid>(this);
    return found.empty() ? nullptr : found.front();
}

bool ScreenshotListComponentView::showsEmptyState() const
{
    return pages_ && pages_->currentIndex() == 0;
}

std::vector<AppButtonIcon*> ScreenshotListComponentView::footerButtons() const
{
    if (!footer_ || showsEmptyState())
        return {};
    return descendants<AppButtonIcon>(footer_);
}

} // namespace vandrel
