#pragma once

#include <QImage>

namespace vandrel::bench {

// A desktop-like picture: a gradient wallpaper, a task bar, an editor with rows of text, a window
// with buttons, a noisy photo and a dialog. Screen content compresses like this, unlike noise.
QImage syntheticScreen(int width, int height);

} // namespace vandrel::bench
