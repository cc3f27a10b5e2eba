/*
 * Checks the wording a user meets when the screenshot history database cannot be opened, in
 * English and in Russian. A table pairs a language, a cause and a blocking path with a piece of
 * the expected message. The loop turns a row into a DatabaseUnavailable, asks one AppLocalization
 * for the translation and searches the built message for that piece. The window titles are plain
 * strings of the translations and are compared directly at the end.
 */
#include "presentation/common/app_localization.h"
#include "presentation/common/database_unavailable_text.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

// Path, folder and detail are the same in every row, so two messages in one language differ
// through the cause and the blocking path alone.
DatabaseUnavailable unavailable(FileRefusal cause, const char* refusing)
{
    DatabaseUnavailable found;
    found.filePath = "/home/ann/Documents/app.sqlite";
    found.folder = "/home/ann/Documents";
    found.cause = cause;
    found.blockingPath = refusing;
    // Filled in for every cause, though only the "other" rows expect it. The expected pieces run
    // up to the full stop, so a detail slipped in before it would fail the readOnlyFile row, for
    // example.
    found.detail = "disk I/O error";
    return found;
}

// The file's name, its folder and the reason, in the words of the user's language: plain words for
// every cause something explains, SQLite's own only for what nothing else does.
TEST(DatabaseUnavailableText, NamesTheFileItsFolderAndWhyInEachLanguage)
{
    using Cause = FileRefusal;
    struct Case {
        const char* language;
        Cause cause;
        // Empty for inUse and other, whose sentences name no path.
        const char* refusing;
        const char* message;
    };
    // Lies beside the database under another name, so these rows fail if the message names
    // filePath instead of the blocking path: the sentence must say app.sqlite-wal, not app.sqlite.
    const char* const wal = "/home/ann/Documents/app.sqlite-wal";
    const char* const file = "/home/ann/Documents/app.sqlite";
    // The first row of a language holds the whole text with its opening and closing sentences; the
    // later rows hold just the clause that the cause changes.
    const Case cases[] = {
        {"en", Cause::readOnlyFolder, "/home/ann/Documents",
         "Vandrel keeps its screenshot history in the file app.sqlite in the folder /home/ann/Documents and cannot "
         "open it there: the folder is read-only. Vandrel quits and leaves everything on disk as it was."},
        {"en", Cause::readOnlyFile, wal, "cannot open it there: the file app.sqlite-wal is read-only."},
        {"en", Cause::unreadableFile, file, "cannot open it there: you may not read the file app.sqlite."},
        {"en", Cause::noPermission, "/home/ann/Documents", "cannot open it there: you may not write in that folder."},
        {"en", Cause::notAFolder, "/home/ann/notes", "cannot open it there: /home/ann/notes is a file, not a folder."},
        {"en", Cause::notAFile, file, "cannot open it there: app.sqlite is a folder, not a file."},
        {"en", Cause::notAPlainFile, file, "cannot open it there: app.sqlite is a pipe or a device, not an ordinary file."},
        {"en", Cause::missingFolder, "/home/ann/Documents", "cannot open it there: the folder does not exist."},
        {"en", Cause::inUse, "", "cannot open it there: another program is using it."},
        {"en", Cause::notEnoughSpace, "/home/ann/Documents",
         "cannot open it there: there is not enough free space on the disk."},
        {"en", Cause::other, "", "cannot open it there: disk I/O error."},
        {"ru", Cause::readOnlyFolder, "/home/ann/Documents",
         "Vandrel хранит историю скриншотов в файле app.sqlite в папке /home/ann/Documents и не может открыть его: "
         "папка доступна только для чтения. Vandrel закроется, ничего не изменив на диске."},
        {"ru", Cause::readOnlyFile, wal, "не может открыть его: файл app.sqlite-wal доступен только для чтения."},
        {"ru", Cause::unreadableFile, file, "не может открыть его: нет прав на чтение файла app.sqlite."},
        {"ru", Cause::noPermission, "/home/ann/Documents", "не может открыть его: нет прав на запись в эту папку."},
        {"ru", Cause::notAFolder, "/home/ann/notes", "не может открыть его: /home/ann/notes — это файл, а не папка."},
        {"ru", Cause::notAFile, file, "не может открыть его: app.sqlite — это папка, а не файл."},
        {"ru", Cause::notAPlainFile, file,
         "не может открыть его: app.sqlite — это канал или устройство, а не обычный файл."},
        {"ru", Cause::missingFolder, "/home/ann/Documents", "не может открыть его: такой папки нет."},
        {"ru", Cause::inUse, "", "не может открыть его: файл занят другой программой."},
        {"ru", Cause::notEnoughSpace, "/home/ann/Documents",
         "не может открыть его: на диске недостаточно свободного места."},
        {"ru", Cause::other, "", "не может открыть его: disk I/O error."},
    };
    AppLocalization localization;
    for (const Case& c : cases) {
        const Translation& translation = localization.translationOf(Locale::deserialize(c.language));
        const QString message =
            databaseUnavailableMessage(translation, unavailable(c.cause, c.refusing));
        // A search, not an equality, because a row may hold a fragment. The streamed text shows
        // the full message when a row fails.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.language << ": " << message.toStdString();
    }
    EXPECT_EQ(localization.translationOf(Locale::deserialize("en")).database.unavailable.title,
              "The screenshot history cannot be opened");
    EXPECT_EQ(localization.translationOf(Locale::deserialize("ru")).database.unavailable.title,
              QString::fromUtf8("Не удаётся открыть историю скриншотов"));
}

} // namespace
} // namespace vandrel
