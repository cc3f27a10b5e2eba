#pragma once

#include "data/settings_dao.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace vandrel {

// Stores one setting and logs a failure, so a write nobody awaits never fails unnoticed; the error
// still reaches whoever awaits it.
QCoro::Task<void> storeSetting(std::shared_ptr<SettingsDAO> dao, AppSettings key, QString value);

} // namespace vandrel
