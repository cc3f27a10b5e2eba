/*
 * Applies the theme setting to the widget tree below. The constructor resolves and applies the
 * first theme directly; each later change runs through follow(), which covers the window with a
 * picture of the old look, switches the theme underneath and lets the picture fade.
 */
#include "presentation/flow/theme_scope.h"

#include "data/app_repository.h"
#include "platform/system_color_scheme.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>

namespace vandrel {

ThemeScope::ThemeScope(AppRepository& settings, std::shared_ptr<const SystemColorScheme> scheme,
                       std::unique_ptr<QWidget> child, QWidget* parent)
    : InheritedValue<const AppTheme>(themeFor(settings.themeObs.peek(), scheme.get()), std::move(child), parent),
      scheme_(std::move(scheme))
{
    apply(value());
    subscription_ = ScopedSubscription(
        settings.themeObs.addListenerValue([this](const AppThemeType& type) { follow(type, true); }));
}

void ThemeScope::follow(AppThemeType type, bool animate)
{
    const std::shared_ptr<const AppTheme>& next = themeFor(type, scheme_.get());
    // Themes are compared by address. If "system" resolves to the theme already shown, nothing is
    // repainted and no fade starts.
    if (next.get() == &value())
        return;
    if (animate && isVisible() && width() > 0 && height() > 0) {
        // The old look on top, fading out over the new one.
        delete cover_.data();
        auto* cover = new QLabel(this);
        // The picture must be taken before setValue() and apply() below, while the old look is
        // still in place. An earlier cover is deleted first so that it doesn't end up in the
        // picture.
        cover->setPixmap(grab());
        cover->setGeometry(rect());
        cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* opacity = new QGraphicsOpacityEffect(cover);
        cover->setGraphicsEffect(opacity);
        cover->show();
        cover->raise();
        auto* fade = new QPropertyAnimation(opacity, "opacity", cover);
        fade->setDuration(kChangeMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->setEasingCurve(QEasingCurve::Linear);
        // The effect and the animation are children of the cover, so deleting it frees them too,
        // and cover_ then becomes null by itself.
        connect(fade, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
        fade->start();
        cover_ = cover;
    }
    setValue(next);
    apply(*next);
}

void ThemeScope::apply(const AppTheme& theme)
{
    setPalette(theme.palette());
    // The default text of every view: the body style, aligned left, never scaled by the desktop.
    setFont(theme.textTheme.body.qfont());
}

} // namespace vandrel
