#include "data/setting_writer.h"

#include "core/logger.h"

namespace vandrel {

QCoro::Task<void> storeSetting(std::shared_ptr<SettingsDAO> dao, AppSettings key, QString value)
{
    try {
        co_await dao->setSettings(key, std::move(value));
    } catch (...) {
        Logger::e("The setting \"" + std::string(name(key)) +
                  "\" was not stored: " + describeException(std::current_exception()));
        throw;
    }
}

} // namespace vandrel
