#pragma once

#include "data/settings_dao.h"

#include <memory>

namespace vandrel {

// Stores one setting and logs a failure, so a write nobody awaits never fails unnoticed; the error
// still reaches whoever awaits it.
ThreadReply<void> storeSetting(SettingsDAO& dao, AppSettings key, QString value);
// The same, last value wins (SettingsDAO::setSettingsLatest); a failure is logged once per write.
ThreadReply<void> storeLatestSetting(SettingsDAO& dao, AppSettings key, QString value);

} // namespace vandrel
