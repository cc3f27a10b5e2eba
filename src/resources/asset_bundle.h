#pragma once

namespace vandrel {

// Makes the compiled-in assets (icons, cursors, images) and the interface fonts available: registers
// the resources and hands the font files to Qt's font database, once per program (both registries
// are the process's). Needs the application object for the fonts; answers whether every font loaded.
bool loadAppAssets();

} // namespace vandrel
