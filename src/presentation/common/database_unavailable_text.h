#pragma once

#include "data/database_unavailable.h"
#include "presentation/common/translation.h"

#include <QString>

namespace vandrel {

// What the user is told of a database that cannot be opened: the file, its folder and why, in the
// translation's words (the system's own words where no plainer ones fit).
QString databaseUnavailableMessage(const UnavailableTranslation& texts, const DatabaseUnavailable& unavailable);
// Why the file refuses, in the same words: a phrase that follows a colon.
QString databaseUnavailableReason(const UnavailableTranslation& texts, const DatabaseUnavailable& unavailable);

} // namespace vandrel
