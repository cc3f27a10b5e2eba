/*
 * Starts a settings write through the DAO and attaches a failure logger to its reply before
 * handing that same reply to the caller.
 */
#include "data/setting_writer.h"

#include "core/logger.h"

namespace vandrel {

namespace {

void logFailure(const ThreadReply<void>& write, AppSettings key)
{
    write.onDone([key](const ThreadReply<void>& done) {
        if (done.isFailed())
            Logger::e("The setting \"" + std::string(name(key)) +
                      "\" was not stored: " + describeException(done.error()));
    });
}

} // namespace

ThreadReply<void> storeSetting(SettingsDAO& dao, AppSettings key, QString value)
{
    ThreadReply<void> write = dao.setSettings(key, std::move(value));
    logFailure(write, key);
    return write;
}

ThreadReply<void> storeLatestSetting(SettingsDAO& dao, AppSettings key, QString value)
{
    bool joined = false;
    ThreadReply<void> write = dao.setSettingsLatest(key, std::move(value), &joined);
    // A joined value shares the reply of a write that is already queued, and that reply got its
    // logger when the write was made.
    if (!joined)
        logFailure(write, key);
    return write;
}

} // namespace vandrel
