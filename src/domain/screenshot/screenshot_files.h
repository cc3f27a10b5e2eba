#pragma once

#include "data/png_writer.h"

#include <QString>

#include <vector>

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
    // The text chunk of a picture painted of a drawing that lies on no screenshot (a start page kept
    // as a record of its own): the picture is painted again whenever its drawing is stored. Any other
    // picture (a capture, an imported file, this one rewritten by another program) has none.
    static PngText drawingPictureMark();
    static bool isDrawingPicture(const std::vector<PngText>& texts);
};

} // namespace vandrel
