#pragma once

#include "data/file_refusal.h"
#include "presentation/common/translation.h"

#include <QString>

#include <string>

namespace vandrel {

// Why the system refused a file, in the translation's words (the system's own words, `detail`,
// where no plainer ones fit). A file that refuses is named by its name alone, a file in the way of
// a folder by its whole path.
QString fileRefusalText(const FileRefusalTranslation& texts, FileRefusal cause, const QString& blockingPath,
                        const std::string& detail);

} // namespace vandrel
