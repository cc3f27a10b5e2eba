#pragma once

#include <QByteArray>
#include <QString>

namespace vandrel {

// Makes the compiled-in assets (icons, cursors, images) and the interface fonts available: registers
// the resources and hands the font files to Qt's font database, once per program (both registries
// are the process's). Needs the application object for the fonts; answers whether every font loaded.
bool loadAppAssets();

// The two halves, for a program that waits with the fonts until a window is shown: the resources
// (cheap), and the fonts (several hundred kilobytes each, parsed by the font database).
void loadAppResources();
bool loadAppFonts();

// The bytes of a compiled-in font, without a copy (they live in the program's image); empty when
// the resource is missing or stored compressed.
QByteArray fontDataInPlace(const QString& path);

} // namespace vandrel
