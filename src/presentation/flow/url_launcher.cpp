/*
 * Hands a link to the desktop only if its scheme and form pass canLaunch().
 */
#include "presentation/flow/url_launcher.h"

#include <QDesktopServices>

namespace vandrel {

bool DesktopUrlLauncher::canLaunch(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // A mail address sits in the path, not the host: "mailto:?subject=x" is refused.
    if (scheme == "mailto")
        return !url.path().isEmpty();
    return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool DesktopUrlLauncher::launch(const QUrl& url)
{
    return canLaunch(url) && QDesktopServices::openUrl(url);
}

} // namespace vandrel
