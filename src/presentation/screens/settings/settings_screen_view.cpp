/*
 * Builds the Settings dialog inside a builder, so a rebuild makes the whole widget tree anew.
 * Within it, two observers rebuild just the language drop-down and the folder field when their
 * setting changes. Input runs the other way: the drop-down, the folder button and the close
 * callback call the presenter, and new values come back through the observed state. The hot-key
 * field bypasses the presenter and is given the app actions and the repository's hot keys
 * directly.
 */
#include "presentation/screens/settings/settings_screen_view.h"

#include "app/app_configuration.h"
#include "core/async/run_unawaited.h"
#include "core/views/inherited_value.h"
#include "core/views/observer.h"
#include "core/views/rebuildable_view.h"
#include "data/app_repository.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/screens/settings/hot_key_field.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_text_field.h"
#include "presentation/widgets/app_tooltip.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/scaffold_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vandrel {

namespace {

// The label has no parent yet, so the caller has to put it into a layout that adopts it.
QLabel* styledLabel(const QString& text, const TextStyle& style)
{
    auto* label = new QLabel(text);
    applyTextStyle(label, style);
    return label;
}

// The language shown: the stored one, else the system's, resolved against the languages the
// program has texts for.
Locale shownLocale(const std::optional<Locale>& stored, const std::vector<Locale>& supported)
{
    const Locale wanted = stored.value_or(AppRepository::platformLocale());
    // A stored locale is resolved too, not just the system's, because the drop-down can name only
    // the languages in the supported list.
    return AppLocalization::localeListResolutionCallback(std::vector<Locale>{wanted}, supported);
}

} // namespace

void SettingsScreenView::init()
{
    fillWithBuilder(this, [this](QWidget* context) { return buildDialog(context); });
}

std::unique_ptr<QWidget> SettingsScreenView::buildDialog(QWidget* context)
{
    ScaffoldDialog::Options options;
    options.title = vandrel::tr(context).settings.title;
    options.width = kWidth;
    options.height = kHeight;
    options.scrollable = true;
    options.outerMargin = QMargins(8, 8, 8, 8);
    // Ownership is given up here: the body has no parent, so the dialog it goes to has to take it
    // over.
    QWidget* body = buildBody(context).release();
    return std::make_unique<ScaffoldDialog>(body, options, [this] { presenter().close(); }, context);
}

std::unique_ptr<QWidget> SettingsScreenView::buildBody(QWidget* context)
{
    // Read once per build (the builder view rebuilds on a change of language or theme).
    const Translation texts = vandrel::tr(context);
    const AppTheme& theme = AppTheme::of(context);
    const TextStyle labelStyle = theme.textTheme.body;
    AppLocalization& localization = AppLocalization::of(context);
    IAppConfiguration& configuration = get<IAppConfiguration>(context);
    // The callbacks below capture this reference, so the presenter has to outlive the widgets
    // built here.
    SettingsScreenPresenter& presenter = this->presenter();
    SettingsScreenState& state = *presenter.state;

    auto body = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(body.get());
    // The card's own padding around its rows, so that no label or field touches its edges.
    const int padding = static_cast<int>(theme.dialogTheme.padding);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(4);
    column->setAlignment(Qt::AlignTop);

    column->addWidget(styledLabel(texts.settings.language, labelStyle));
    const std::vector<Locale> supported = localization.supportedLocales();
    // Runs parallel to supported: names[i] is the label of supported[i], which the lookup in
    // textOf relies on.
    std::vector<QString> names;
    for (const Locale& locale : supported)
        names.push_back(localization.translationOf(locale).common.language); // each in its own words
    // The builder runs again on later changes, after this method has returned, so it holds its own
    // copies of both lists.
    auto* language = new Observer<std::optional<Locale>>(
        state.locale, [supported, names, &presenter](QWidget*, const std::optional<Locale>& stored) {
            auto textOf = [supported, names](const Locale& locale, bool) {
                for (std::size_t i = 0; i < supported.size(); ++i)
                    if (supported[i] == locale)
                        return names[i];
                // Reached only for a locale outside the supported list, which then gets an empty
                // label.
                return QString();
            };
            auto field = std::make_unique<AppDropDownField<Locale>>(
                supported, shownLocale(stored, supported),
                [&presenter](const Locale& locale) { presenter.onLanguageChanged(locale); }, textOf);
            field->setObjectName(QStringLiteral("settingsLanguage"));
            field->setLivePreviewEnabled(false);
            field->setMenuOffset(QPointF(0, -2));
            return std::unique_ptr<QWidget>(std::move(field));
        });
    column->addWidget(language);
    // Comes on top of the column's spacing of 4, so groups stand 12 apart while a label stays 4
    // above its field.
    column->addSpacing(8);

    column->addWidget(styledLabel(texts.settings.screenshotFolder, labelStyle));
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(8);
    auto* folder = new Observer<std::optional<QString>>(
        state.screenshotDirectory, [](QWidget*, const std::optional<QString>& path) {
            auto field = std::make_unique<AppTextField>();
            field->setObjectName(QStringLiteral("settingsFolder"));
            field->setText(path.value_or(QString()));
            // The path is for reading only; it changes through the picker button, not by typing.
            field->setEnabled(false);
            return std::unique_ptr<QWidget>(std::move(field));
        });
    // Stretch 1 against the button's 0 gives the field all the spare width.
    folderRow->addWidget(folder, 1);
    auto* pick = new AppButtonIcon(AppVectorAsset::folder, 32, 32);
    pick->setObjectName(QStringLiteral("settingsPickFolder"));
    AppTooltip::attach(pick, texts.settings.selectScreenshotFolderHint);
    // texts is copied into the callback because the local is gone by the time the button is
    // pressed.
    pick->setOnPressed([&presenter, texts] {
        runUnawaited(presenter.chooseScreenshotDirectory(texts), "chooseScreenshotDirectory");
    });
    folderRow->addWidget(pick, 0, Qt::AlignVCenter);
    // The row's widgets get their parent only here: joining the column hands them to the body,
    // which then deletes them with itself.
    column->addLayout(folderRow);
    column->addSpacing(8);

    column->addWidget(styledLabel(texts.settings.hotkey.screenshot, labelStyle));
    AppRepository& settings = *configuration.repositoryProvider().app();
    HotKeyField::Texts hotKeyTexts{texts.settings.hotkey.errors.alreadyUsed, texts.settings.hotkey.errors.noModifier,
                                   theme.textTheme.body.withColor(theme.fieldTheme.errorColor)};
    // The field keeps references to the actions and the hot keys, so both have to outlive it. The
    // grab is copied from the member because each rebuild creates a new field that needs it again.
    auto* hotKey = new HotKeyField(AppHotKeyOperation::screenshot, configuration.actionProvider().app(),
                                   settings.hotKeysObs, std::move(hotKeyTexts), keyboard_);
    hotKey->setObjectName(QStringLiteral("settingsHotKey"));
    column->addWidget(hotKey);
    return body;
}

} // namespace vandrel
