#pragma once

#include <QDateTime>
#include <QString>

#include <string>

namespace vandrel {

// One entry of the update feed.
struct UpdateInfo {
    // The feed's machine version.
    QString version;
    // The version shown to users.
    QString shortVersionString;
    QDateTime pubDate;
    // Where the installer is.
    QString downloadUrl;
    // The platform the entry is for.
    QString operatingSystem;

    // "UpdateInfo{version: …, shortVersionString: …, pubDate: …, downloadUrl: …, operatingSystem: …}"
    std::string toString() const
    {
        return "UpdateInfo{version: " + version.toStdString() + ", shortVersionString: " +
               shortVersionString.toStdString() + ", pubDate: " + pubDate.toString(Qt::ISODateWithMs).toStdString() +
               ", downloadUrl: " + downloadUrl.toStdString() + ", operatingSystem: " + operatingSystem.toStdString() +
               "}";
    }

    bool operator==(const UpdateInfo&) const = default;
};

} // namespace vandrel
