#pragma once

#include "data/settings_dao.h"

#include <memory>

namespace vandrel {

// Stores one setting and logs a failure, so a write nobody awaits never fails unnoticed; the error
// still reaches whoever awaits it.
ThreadReply<void> storeSetting(SettingsDAO& dao, AppSettings key, QString value);

} // namespace vandrel
