/*
 * Keeps the window options in an observable and, as JSON text, in one settings row.
 */
#include "data/window_repository.h"

#include "core/logger.h"
#include "data/setting_writer.h"

namespace vandrel {

QCoro::Task<void> WindowRepository::load()
{
    const auto text = co_await dao_->getSettings(AppSettings::windowOptions);
    std::optional<WinOptions> options;
    if (text) {
        try {
            options = WinOptions::fromString(text->toStdString());
        } catch (const std::exception& error) {
            Logger::w(std::string("The stored window options are not readable, the defaults are used: ") + error.what());
        }
    }
    // Set in every case that gets here: a missing or unreadable row replaces what the observable
    // held with none.
    winOptionsObs.setValue(std::move(options));
}

ThreadReply<void> WindowRepository::setWinOptions(WinOptions options)
{
    // The text must be made first, because the next line moves the options away.
    const QString text = QString::fromStdString(options.toJson().dump());
    winOptionsObs.setValue(std::move(options));
    return storeSetting(*dao_, AppSettings::windowOptions, text);
}

} // namespace vandrel
