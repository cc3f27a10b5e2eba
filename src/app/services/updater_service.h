#pragma once

#include "analytics_base/http_client.h"
#include "app/services/i_updater_service.h"
#include "core/callback.h"
#include "entities/package_info.h"

#include <QDateTime>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QSettings;

namespace vandrel {

// Tells whether a newer release was published: fetches the appcast feed, picks the newest item
// for our platform and hands it to the callback when its version is higher than ours. It never
// downloads or runs anything.
class UpdaterService : public IUpdaterService, public LifeTracked {
public:
    using Clock = std::function<QDateTime()>;

    static QCoro::Task<std::shared_ptr<UpdaterService>> build(int intervalSeconds, PackageInfo packageInfo,
                                                              QUrl feedUrl);
    // `deadline`: how long a check may take in all before it fails.
    UpdaterService(int intervalSeconds, PackageInfo packageInfo, QUrl feedUrl,
                   Clock clock = [] { return QDateTime::currentDateTime(); },
                   std::chrono::milliseconds deadline = std::chrono::seconds(30));

    void setUpdateAvailableCallback(UpdateCallback callback) override;
    bool itsTimeToCheckForUpdate() override;
    QCoro::Task<void> checkForUpdates(bool silent) override;

    const std::optional<QDateTime>& lastCheck() const { return lastCheck_; }

    // The feed address: the "updates/feedUrl" setting, by default the flavour's file on our host.
    static QUrl feedUrlFromSettings(const QSettings& settings, bool production);

private:
    QCoro::Task<std::optional<UpdateInfo>> fetchNewest();

    int interval_;
    PackageInfo packageInfo_;
    QUrl feedUrl_;
    Clock clock_;
    // The whole check, from the request to the last byte of the feed: a feed that keeps coming
    // slowly never trips the transfer's stall timeout, and a check the user started must end.
    std::chrono::milliseconds deadline_;
    std::optional<QDateTime> lastCheck_;
    UpdateCallback callback_;
    // Opened at the first check: a window that never checks never loads the network stack.
    HttpClient http_;
};

} // namespace vandrel
