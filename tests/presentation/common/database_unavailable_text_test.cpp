#include "presentation/common/app_localization.h"
#include "presentation/common/database_unavailable_text.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

DatabaseUnavailable unavailable(DatabaseUnavailableCause cause)
{
    DatabaseUnavailable found;
    found.filePath = "/home/ann/Documents/app.sqlite";
    found.folder = "/home/ann/Documents";
    found.cause = cause;
    found.blockingPath = "/home/ann/notes";
    found.detail = "database is locked";
    return found;
}

// The file's name, its folder and the reason, in the words of the user's language.
TEST(DatabaseUnavailableText, NamesTheFileItsFolderAndWhyInEachLanguage)
{
    using Cause = DatabaseUnavailableCause;
    struct Case {
        const char* language;
        Cause cause;
        const char* message;
    };
    const Case cases[] = {
        {"en", Cause::readOnlyFolder,
         "Vandrel keeps its screenshot history in the file app.sqlite in the folder /home/ann/Documents and cannot "
         "open it there: the folder is read-only. Vandrel quits and leaves everything on disk as it was."},
        {"en", Cause::readOnlyFile, "cannot open it there: the file is read-only."},
        {"en", Cause::noPermission, "cannot open it there: you may not write in that folder."},
        {"en", Cause::notAFolder, "cannot open it there: /home/ann/notes is a file, not a folder."},
        {"en", Cause::diskFull, "cannot open it there: the disk is full."},
        {"en", Cause::other, "cannot open it there: database is locked."},
        {"ru", Cause::readOnlyFolder,
         "Vandrel хранит историю скриншотов в файле app.sqlite в папке /home/ann/Documents и не может открыть его: "
         "папка доступна только для чтения. Vandrel закроется, ничего не изменив на диске."},
        {"ru", Cause::readOnlyFile, "не может открыть его: файл доступен только для чтения."},
        {"ru", Cause::noPermission, "не может открыть его: нет прав на запись в эту папку."},
        {"ru", Cause::notAFolder, "не может открыть его: /home/ann/notes — это файл, а не папка."},
        {"ru", Cause::diskFull, "не может открыть его: на диске не осталось места."},
        {"ru", Cause::other, "не может открыть его: database is locked."},
    };
    AppLocalization localization;
    for (const Case& c : cases) {
        const Translation& translation = localization.translationOf(Locale::deserialize(c.language));
        const QString message = databaseUnavailableMessage(translation.database.unavailable, unavailable(c.cause));
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.language << ": " << message.toStdString();
    }
    EXPECT_EQ(localization.translationOf(Locale::deserialize("en")).database.unavailable.title,
              "The screenshot history cannot be opened");
    EXPECT_EQ(localization.translationOf(Locale::deserialize("ru")).database.unavailable.title,
              QString::fromUtf8("Не удаётся открыть историю скриншотов"));
}

} // namespace
} // namespace vandrel
