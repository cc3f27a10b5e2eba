#include "data/setting_writer.h"

#include "core/logger.h"

namespace vandrel {

ThreadReply<void> storeSetting(SettingsDAO& dao, AppSettings key, QString value)
{
    ThreadReply<void> write = dao.setSettings(key, std::move(value));
    write.onDone([key](const ThreadReply<void>& done) {
        if (done.isFailed())
            Logger::e("The setting \"" + std::string(name(key)) +
                      "\" was not stored: " + describeException(done.error()));
    });
    return write;
}

} // namespace vandrel
