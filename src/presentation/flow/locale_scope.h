#pragma once

#include "core/observable_core.h"
#include "core/views/inherited_value.h"
#include "presentation/common/app_localization.h"

#include <memory>

namespace vandrel {

class AppRepository;

// Offers the window's texts to the views below (tr(context) reads them) in the language of the
// locale setting. When the setting changes, the texts follow and every view that read them is
// rebuilt; no setting (none) means the desktop's language.
class LocaleScope : public InheritedValue<AppLocalization> {
public:
    LocaleScope(AppRepository& settings, std::shared_ptr<AppLocalization> localization,
                std::unique_ptr<QWidget> child = nullptr, QWidget* parent = nullptr);

private:
    void follow(const std::optional<Locale>& locale);

    ScopedSubscription subscription_;
};

} // namespace vandrel
