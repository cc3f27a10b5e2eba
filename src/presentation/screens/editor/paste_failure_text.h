#pragma once

#include "presentation/common/translation.h"
#include "presentation/screens/editor/paste_failure.h"

#include <QString>

namespace vandrel {

// Why nothing was pasted, in the translation's words: a linked file by its name, and a file the
// system refuses in the words of the shared file refusals.
QString pasteFailureText(const PasteRefusalTranslation& texts, const FileRefusalTranslation& fileTexts,
                         const PasteFailure& failure);

} // namespace vandrel
