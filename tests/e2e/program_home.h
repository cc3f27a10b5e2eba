#pragma once

#include "support/test_support.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <optional>
#include <string>

namespace vandrel::test {

// The home folder a test gives the program: its folders and the program's database in it.
class ProgramHome {
public:
    explicit ProgramHome(QString path) : path_(std::move(path)) {}

    // The value the program is given for an XDG folder variable ("XDG_DOCUMENTS_DIR").
    QString folder(const char* variable) const
    {
        for (const auto& [name, value] : privateHomeVariables(path_)) {
            if (QByteArray(name) == variable)
                return value;
        }
        return {};
    }
    QString databasePath() const
    {
        const QString documents = folder("XDG_DOCUMENTS_DIR");
        return QDir(documents.isEmpty() ? QDir(path_).filePath("Documents") : documents).filePath("app.sqlite");
    }
    // The program's temporary folder ($TMPDIR), where its previews go.
    QString temporaryFolder() const { return folder("TMPDIR"); }
    // The program's data folder: its screenshots go there unless another folder is chosen.
    QString dataFolder() const
    {
        const QString data = folder("XDG_DATA_HOME");
        return QDir(data.isEmpty() ? QDir(path_).filePath(".local/share") : data).filePath("vandrel/vandrel");
    }
    // Where the program keeps its copies of pasted images.
    QString pastedCopiesFolder() const { return QDir(dataFolder()).filePath("temp"); }
    // A stored setting as the program wrote it; none while it has not been written.
    std::optional<std::string> setting(const std::string& key) const
    {
        if (!QFile::exists(databasePath()))
            return std::nullopt;
        try {
            SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement query(db, "SELECT value FROM settings_table WHERE key = ?");
            query.bind(1, key);
            if (query.executeStep())
                return query.getColumn(0).getString();
        } catch (const std::exception&) {
            // Not created yet.
        }
        return std::nullopt;
    }

private:
    QString path_;
};

} // namespace vandrel::test
