#include "domain/screenshot/screenshot_files.h"

#include <QCryptographicHash>
#include <QUuid>

namespace vandrel {

QString ScreenshotFiles::newFileName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + ".png";
}

QString ScreenshotFiles::join(const QString& folder, const QString& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString ScreenshotFiles::previewFileName(const QString& sourcePath)
{
    return QString::fromLatin1(QCryptographicHash::hash(sourcePath.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           ".jpg";
}

QString ScreenshotFiles::previewPath(const QString& tempDirectory, const QString& appName, const QString& sourcePath)
{
    return join(join(tempDirectory, appName), previewFileName(sourcePath));
}

} // namespace vandrel
