/*
 * Lays the header out as one row of three parts: the title, the theme switch, and a tail with the
 * settings button and divider. Title and tail come from builder functions that read texts and
 * theme from the context they receive, while the switch is one lasting widget that is updated.
 * Presses travel the other way, through callbacks into the presenter. The two finders at the end
 * look the controls up by object name, so those names must match the ones set during building.
 */
#include "presentation/components/header_bar/header_bar_component_view.h"

#include "core/views/rebuildable_view.h"
#include "core/views/simple_divider.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_button_switch.h"
#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/control_support.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vandrel {

namespace {

// The theme switch, kept across changes of theme and language so that its knob slides: each
// change updates its value (on exactly when the theme in force is dark) and its tool tip.
class ThemeSwitchView : public RebuildableView {
public:
    explicit ThemeSwitchView(std::function<void(bool)> onChanged) : onChanged_(std::move(onChanged)) {}

    // The cast holds because build() makes nothing but an AppButtonSwitch. Use it only once the
    // child exists, as updateChild() does.
    AppButtonSwitch* themeSwitch() const { return static_cast<AppButtonSwitch*>(child()); }

protected:
    std::unique_ptr<QWidget> build() override
    {
        auto themeSwitch = std::make_unique<AppButtonSwitch>(AppTheme::of(this).isDark(), onChanged_,
                                                             vandrel::tr(this).header.themeTooltip);
        themeSwitch->setObjectName(QStringLiteral("headerThemeSwitch"));
        themeSwitch->setFixedSize(44, 24);
        return themeSwitch;
    }
    bool updateChild() override
    {
        // The position is read back from the theme in force, so a theme changed elsewhere moves
        // the switch too.
        themeSwitch()->setValue(AppTheme::of(this).isDark());
        AppTooltip::attach(themeSwitch(), vandrel::tr(this).header.themeTooltip);
        return true;
    }

private:
    std::function<void(bool)> onChanged_;
};

} // namespace

void HeaderBarComponentView::init()
{
    // The callbacks below capture this reference, so the presenter must live as long as the row's
    // controls can be pressed.
    HeaderBarComponentPresenter& presenter = this->presenter();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* title = new BuilderView([](QWidget* context) -> std::unique_ptr<QWidget> {
        auto label = std::make_unique<QLabel>(vandrel::tr(context).common.appName);
        label->setObjectName(QStringLiteral("headerTitle"));
        label->setContentsMargins(8, 0, 8, 0);
        // Leading alignment is mirrored by Qt in a right-to-left layout.
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        applyTextStyle(label.get(), AppTheme::of(context).headerBarTheme.titleStyle);
        return label;
    });
    row->addWidget(title, 1);
    row->addSpacing(48);

    auto* themeSwitch = new ThemeSwitchView([&presenter](bool value) { presenter.onThemeSwitch(value); });
    themeSwitch->setContentsMargins(8, 0, 8, 0);
    row->addWidget(themeSwitch, 0, Qt::AlignVCenter);

    auto* tail = new BuilderView([&presenter](QWidget* context) -> std::unique_ptr<QWidget> {
        auto holder = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(holder.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* settings = new AppButtonIcon(AppVectorAsset::settings, 48, 24);
        settings->setObjectName(QStringLiteral("headerSettings"));
        settings->setTooltip(vandrel::tr(context).header.settingsTooltip);
        settings->setOnPressed([&presenter] { presenter.onSettingsPressed(); });
        layout->addWidget(settings, 0, Qt::AlignVCenter);
        layout->addWidget(
            new SimpleDivider(qcolor(AppTheme::of(context).layoutTheme.separatorColor), true, QMargins(6, 0, 6, 0)));
        return holder;
    });
    row->addWidget(tail);
    // Building waits until the parts sit in the row, and happens here so that the finders below
    // have widgets to find once init() ends. The list's type is spelled out because the three
    // pointers differ in type.
    for (RebuildableView* part : std::initializer_list<RebuildableView*>{title, themeSwitch, tail})
        part->ensureBuilt();
}

// Searches the widget tree on each call instead of keeping a pointer; gives null while the switch
// is not built.
AppButtonSwitch* HeaderBarComponentView::themeSwitch() const
{
    for (AppButtonSwitch* found : descendants<AppButtonSwitch>(this))
        if (found->objectName() == QLatin1String("headerThemeSwitch"))
            return found;
    return nullptr;
}

AppButtonIcon* HeaderBarComponentView::settingsButton() const
{
    for (AppButtonIcon* button : descendants<AppButtonIcon>(this))
        if (button->objectName() == QLatin1String("headerSettings"))
            return button;
    return nullptr;
}

} // namespace vandrel
