/*
 * Checks an appcast feed for a release newer than the running one. checkForUpdates stamps the
 * time, has fetchNewest download and parse the feed, and passes a higher version to the callback.
 * It does not consult itsTimeToCheckForUpdate itself; that question is left to the caller.
 * fetchNewest turns a refused address or a failed transfer into an UpdateCheckExcept, which
 * checkForUpdates rethrows or, for a silent check, drops. The callback has to be set before a
 * check ends, or a found update goes unreported.
 */
#include "app/services/updater_service.h"

#include "app/services/appcast.h"

#include <QSettings>
#include <QStringDecoder>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace vandrel {

namespace {

// The charset named by a Content-Type header; ISO-8859-1 when none or an unknown one is named.
QString decodeBody(const QByteArray& body, const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        // Only the key is compared in lower case; the value is cut from the untouched text after
        // the 8 characters of "charset=". From text/xml; Charset="utf-8" the name becomes utf-8.
        if (p.toLower().startsWith("charset=")) {
            QByteArray name = p.mid(8).trimmed();
            // A lone quote both starts and ends with a quote, so the length is checked before two
            // characters are cut off.
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
                name = name.mid(1, name.size() - 2);
            QStringDecoder decoder(name.constData());
            if (decoder.isValid())
                return decoder.decode(body);
        }
    }
    return QString::fromLatin1(body);
}

// A feed is a few kilobytes; a larger body is not read.
constexpr qint64 kMaxFeedBytes = qint64(1) << 20;

// A numeric address of this machine: 127.0.0.0/8, ::1, or 127.0.0.0/8 mapped into IPv6.
bool isLoopbackAddress(const QString& host)
{
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

// The feed decides what the user is told to download, so it comes over https only; plain http is
// allowed to this machine alone (a local mirror, the tests' server).
bool isAllowedFeedUrl(const QUrl& url)
{
    if (isAllowedDownloadUrl(url.toString()))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || isLoopbackAddress(host);
}

} // namespace

QCoro::Task<std::shared_ptr<UpdaterService>> UpdaterService::build(int intervalSeconds, PackageInfo packageInfo,
                                                                   QUrl feedUrl)
{
    co_return std::make_shared<UpdaterService>(intervalSeconds, std::move(packageInfo), std::move(feedUrl));
}

UpdaterService::UpdaterService(int intervalSeconds, PackageInfo packageInfo, QUrl feedUrl, Clock clock,
                               std::chrono::milliseconds deadline)
    : interval_(intervalSeconds), packageInfo_(std::move(packageInfo)), feedUrl_(std::move(feedUrl)),
      clock_(std::move(clock)), deadline_(deadline)
{
}

QUrl UpdaterService::feedUrlFromSettings(const QSettings& settings, bool production)
{
    const QString fallback = QStringLiteral("https://updates.vandrel.app/vandrel/") +
                             (production ? QStringLiteral("appcast.xml") : QStringLiteral("appcast_dev.xml"));
    return QUrl(settings.value("updates/feedUrl", fallback).toString());
}

void UpdaterService::setUpdateAvailableCallback(UpdateCallback callback)
{
    callback_ = std::move(callback);
}

bool UpdaterService::itsTimeToCheckForUpdate()
{
    if (!lastCheck_)
        return true;
    // Whole seconds, strictly more than the interval: with 3600, a check 3600 s ago is still too
    // recent and one 3601 s ago is due.
    return lastCheck_->secsTo(clock_()) > interval_;
}

QCoro::Task<std::optional<UpdateInfo>> UpdaterService::fetchNewest()
{
    if (!isAllowedFeedUrl(feedUrl_))
        throw UpdateCheckExcept("Failed to fetch appcast: the feed address is not https");
    HttpRequest request;
    request.url = feedUrl_;
    request.headers = {{"User-Agent", QByteArray("Vandrel/") + packageInfo_.version.toUtf8()}};
    request.maxBodyBytes = kMaxFeedBytes;
    request.deadlineMs = static_cast<int>(deadline_.count());
    const HttpResponse response = co_await http_.send(std::move(request));
    // The specific causes come first, so that an oversized or late feed is reported as such and
    // not by its status.
    if (response.tooLarge)
        throw UpdateCheckExcept("Failed to fetch appcast: the feed is larger than " +
                                std::to_string(kMaxFeedBytes >> 20) + " MiB");
    if (response.timedOut)
        throw UpdateCheckExcept("Failed to fetch appcast: no answer within " +
                                QString::number(static_cast<double>(deadline_.count()) / 1000.0).toStdString() + " s");
    if (response.status == 0)
        throw UpdateCheckExcept("Failed to fetch appcast: " + response.errorText.toStdString());
    if (response.status != 200)
        throw UpdateCheckExcept("Failed to fetch appcast: " + std::to_string(response.status));
    // A 200 can still carry an error text; the check then fails and the body is not parsed.
    if (!response.errorText.isEmpty())
        throw UpdateCheckExcept("Failed to fetch appcast: " + response.errorText.toStdString());
    co_return newestAppcastItem(decodeBody(response.body, response.contentType));
}

QCoro::Task<void> UpdaterService::checkForUpdates(bool silent)
{
    const std::weak_ptr<const void> alive = lifeToken();
    // Stamped before the fetch, so a failed check also uses up the interval.
    lastCheck_ = clock_();
    std::exception_ptr failure;
    std::optional<UpdateInfo> newest;
    try {
        newest = co_await fetchNewest();
    } catch (...) {
        // Kept, not handled here: the life check below comes first, so a closed window gets
        // neither an error nor a callback.
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return; // the window closed while the feed was on its way
    if (failure) {
        if (silent)
            co_return;
        std::rethrow_exception(failure);
    }
    if (newest && compareVersions(newest->shortVersionString, packageInfo_.version) == 1 && callback_)
        callback_(*newest);
}

} // namespace vandrel
