#pragma once

#include <QString>

namespace vandrel {

// Names and places of the files the screenshot actions make.
class ScreenshotFiles {
public:
    // A fresh random (version 4) UUID in lower case, then ".png".
    static QString newFileName();
    // The folder and the name joined by the separator.
    static QString join(const QString& folder, const QString& name);
    // A preview is named by a hash of the full source path, so two sources that share a file name
    // never share a preview.
    static QString previewFileName(const QString& sourcePath);
    // <temporary folder>/<application name>/<preview file name>
    static QString previewPath(const QString& tempDirectory, const QString& appName, const QString& sourcePath);
};

} // namespace vandrel
