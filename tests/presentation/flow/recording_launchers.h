#pragma once

#include "app/services/file_explorer_service.h"
#include "presentation/flow/url_launcher.h"

#include <QStringList>
#include <QUrl>

namespace vandrel::test {

// Records what the file manager was asked to show (and shows nothing).
class RecordingFileManager : public IFileManagerLauncher {
public:
    QCoro::Task<void> showFile(QString filePath) override
    {
        shown.push_back("file " + filePath);
        co_return;
    }
    QCoro::Task<void> showFolder(QString folderPath) override
    {
        shown.push_back("folder " + folderPath);
        co_return;
    }
    QStringList shown;
};

// Records the links it is asked about and asked to open (and opens none). It takes web and mail
// links, as the desktop's launcher does, while `launchable` holds.
class RecordingUrlLauncher : public IUrlLauncher {
public:
    bool canLaunch(const QUrl& url) override
    {
        asked.push_back(url.toString());
        const QString scheme = url.scheme();
        return launchable && (scheme == "http" || scheme == "https" || scheme == "mailto");
    }
    bool launch(const QUrl& url) override
    {
        launched.push_back(url.toString());
        return true;
    }
    bool launchable = true;
    QStringList asked;
    QStringList launched;
};

} // namespace vandrel::test
