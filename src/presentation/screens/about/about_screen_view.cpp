#include "presentation/screens/about/about_screen_view.h"

#include "core/views/observer.h"
#include "core/views/rebuildable_view.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/app_theme.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/html_text.h"
#include "presentation/widgets/scaffold_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vandrel {

namespace {

QLabel* styledLabel(const QString& text, const TextStyle& style)
{
    auto* label = new QLabel(text);
    applyTextStyle(label, style);
    return label;
}

// The page's own wrapping: a view that only holds its one child.
std::unique_ptr<QWidget> wrapped(QWidget* child)
{
    auto holder = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(holder.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return holder;
}

} // namespace

void AboutScreenView::init()
{
    fillWithBuilder(this, [this](QWidget* context) { return buildDialog(context); });
}

std::unique_ptr<QWidget> AboutScreenView::buildDialog(QWidget* context)
{
    const AboutTranslation& texts = vandrel::tr(context).about;
    ScaffoldDialog::Options options;
    options.title = texts.title;
    options.width = kWidth;
    options.height = kHeight;
    options.scrollable = true;
    options.outerMargin = QMargins(8, 8, 8, 8);
    QWidget* body = buildBody(context).release();
    return std::make_unique<ScaffoldDialog>(body, options, [this] { presenter().close(); }, context);
}

std::unique_ptr<QWidget> AboutScreenView::buildBody(QWidget* context)
{
    // Read once per build (the builder view rebuilds on a change of language or theme): the
    // observers below copy what they show, so they never look anything up themselves.
    const AboutTranslation texts = vandrel::tr(context).about;
    const AboutScreenTheme theme = AppTheme::of(context).aboutTheme;
    AboutScreenPresenter& presenter = this->presenter();
    AboutScreenState& state = *presenter.state;

    auto body = std::make_unique<QWidget>();
    auto* row = new QHBoxLayout(body.get());
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(16);
    row->setAlignment(Qt::AlignTop);

    auto* logo = new AppVector(AppVectorAsset::logo, std::nullopt, 100.0, 100.0);
    logo->setFixedSize(100, 100);
    row->addWidget(logo, 0, Qt::AlignTop);

    auto* lines = new QWidget;
    lines->setMinimumHeight(140); // taller only when a language's texts need it: the body scrolls
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addWidget(lines, 1, Qt::AlignTop);

    // The name, and the site link at the end of the same line.
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(0);
    nameLine->addWidget(styledLabel(vandrel::tr(context).common.appName, theme.titleStyle), 1);
    auto* site = new HtmlText(texts.site, theme.linkStyle, theme.linkStyle,
                              [&presenter](const QString& target) { presenter.openLink(target); });
    site->setObjectName(QStringLiteral("aboutSite"));
    site->setWordWrap(false);
    nameLine->addWidget(site, 0, Qt::AlignVCenter);
    column->addLayout(nameLine);
    column->addSpacing(4);

    auto* version = new Observer<std::optional<PackageInfo>>(
        state.packageInfo, [texts, theme](QWidget*, const std::optional<PackageInfo>& info) {
            QLabel* line = styledLabel(AboutScreenPresenter::versionText(texts, info), theme.secondaryStyle);
            line->setObjectName(QStringLiteral("aboutVersion"));
            return wrapped(line);
        });
    column->addWidget(version);
    column->addStretch(1);

    column->addWidget(styledLabel(texts.feedback, theme.bodyStyle));
    auto* email = new HtmlText(texts.email, theme.linkStyle, theme.linkStyle,
                               [&presenter](const QString& target) { presenter.openLink(target); });
    email->setObjectName(QStringLiteral("aboutEmail"));
    column->addWidget(email);
    column->addStretch(1);

    // The link of the built-on line opens the licences once they are read; before, it does nothing.
    // It reads them when pressed: the line shown before the rebuild that follows their arrival works
    // as well.
    auto* poweredBy = new Observer<std::optional<LicenseData>>(
        state.licenseData, [texts, theme, &presenter](QWidget*, const std::optional<LicenseData>&) {
            std::function<void(const QString&)> onLink = [&presenter](const QString&) {
                if (const std::optional<LicenseData> data = presenter.state->licenseData.peek())
                    presenter.navigateLicenses(*data);
            };
            auto* line = new HtmlText(texts.poweredBy, theme.bodyStyle, theme.linkStyle, std::move(onLink));
            line->setObjectName(QStringLiteral("aboutPoweredBy"));
            return wrapped(line);
        });
    column->addWidget(poweredBy);
    column->addSpacing(4);
    column->addWidget(styledLabel(texts.author, theme.bodyStyle));
    return body;
}

} // namespace vandrel
