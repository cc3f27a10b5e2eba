/*
 * Makes the names and paths of screenshot and preview files, and the text chunk that marks a
 * drawing's picture.
 */
#include "domain/screenshot/screenshot_files.h"

#include <QCryptographicHash>
#include <QUuid>

#include <algorithm>

namespace vandrel {

QString ScreenshotFiles::newFileName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + ".png";
}

QString ScreenshotFiles::join(const QString& folder, const QString& name)
{
    // Both "/shots" and "/shots/" with "a.png" give "/shots/a.png"; an empty folder gives
    // "/a.png".
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString ScreenshotFiles::previewFileName(const QString& sourcePath)
{
    // The path is hashed as spelled, so one file reached by two spellings gets two preview names.
    return QString::fromLatin1(QCryptographicHash::hash(sourcePath.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           ".jpg";
}

QString ScreenshotFiles::previewPath(const QString& tempDirectory, const QString& appName, const QString& sourcePath)
{
    return join(join(tempDirectory, appName), previewFileName(sourcePath));
}

PngText ScreenshotFiles::drawingPictureMark()
{
    // Changing either text would leave pictures already marked unrecognised by isDrawingPicture.
    return PngText{QByteArrayLiteral("Vandrel"), QByteArrayLiteral("picture of its drawing")};
}

bool ScreenshotFiles::isDrawingPicture(const std::vector<PngText>& texts)
{
    return std::find(texts.begin(), texts.end(), drawingPictureMark()) != texts.end();
}

} // namespace vandrel
