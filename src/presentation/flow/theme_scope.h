#pragma once

#include "core/observable_core.h"
#include "core/views/inherited_value.h"
#include "presentation/common/app_theme.h"

#include <QPointer>

#include <memory>

namespace vandrel {

class AppRepository;
class SystemColorScheme;

// Offers the theme of the theme setting to the views below (AppTheme::of) and dresses Qt's own
// controls in its palette and body text. A change of the setting cross-fades from the old look to
// the new one over 200 ms, linearly. "system" asks the desktop's preference when the setting is
// read; a later change of the desktop alone switches nothing until the setting is read again.
class ThemeScope : public InheritedValue<const AppTheme> {
public:
    static constexpr int kChangeMs = 200;

    ThemeScope(AppRepository& settings, std::shared_ptr<const SystemColorScheme> scheme,
               std::unique_ptr<QWidget> child = nullptr, QWidget* parent = nullptr);

    // The cover that fades out while the look changes; none otherwise.
    QWidget* fadingCover() const { return cover_; }

private:
    void follow(AppThemeType type, bool animate);
    void apply(const AppTheme& theme);

    std::shared_ptr<const SystemColorScheme> scheme_;
    ScopedSubscription subscription_;
    QPointer<QWidget> cover_;
};

} // namespace vandrel
