/*
 * Checks how a failed file write is explained to the caller. Each case runs an action that must
 * throw, failureOf turns the exception into a FileFailure, and its cause, blocking path and detail
 * are compared with the expected ones. The folder is prepared first with a plain file and with a
 * folder named like a picture, which two of the cases then run into.
 */
#include "data/atomic_file_writer.h"
#include "data/file_refusal.h"
#include "data_test_support.h"

#include <QDir>
#include <QString>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>

namespace vandrel {
namespace {

FileFailure failureOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (...) {
        // Read inside the handler, since std::current_exception gives null once the exception has
        // been handled.
        return FileFailure::of(std::current_exception());
    }
    ADD_FAILURE() << "nothing failed";
    return {};
}

// What a failed write tells: the refusal, what refused, and the system's own words.
TEST(FileFailure, TellsWhatTheSystemRefusedAndWhere)
{
    const QString folder = test::tempFolder();
    test::writeFile(folder + "/notes.txt", "a file, not a folder");
    ASSERT_TRUE(QDir().mkpath(folder + "/page.png"));
    struct Case {
        const char* name;
        std::function<void()> write;
        FileFailure told;
    };
    // 252 letters and ".png" make 256 bytes, one past the 255 that common Linux file systems
    // allow.
    const QString tooLong = folder + "/" + QString(252, 'n') + ".png";
    // The path told is the part that blocks, not always the target: for notes.txt/shots/page.png
    // it is notes.txt, and for gone/page.png it is the folder gone.
    const Case cases[] = {
        {"a name longer than the file system takes",
         [&] { AtomicFileWriter::writeFile(tooLong, "png"); },
         {FileRefusal::nameTooLong, tooLong, std::strerror(ENAMETOOLONG)}},
        {"a file where a folder should be",
         [&] { AtomicFileWriter::writeFile(folder + "/notes.txt/shots/page.png", "png"); },
         {FileRefusal::notAFolder, folder + "/notes.txt", std::strerror(ENOTDIR)}},
        {"a folder where the file should be",
         [&] { AtomicFileWriter::writeFile(folder + "/page.png", "png"); },
         {FileRefusal::notAFile, folder + "/page.png", std::strerror(EISDIR)}},
        {"a folder that is not there",
         [&] { AtomicFileWriter::writeFile(folder + "/gone/page.png", "png"); },
         {FileRefusal::missingFolder, folder + "/gone", std::strerror(ENOENT)}},
        {"no refusal of the system's", [] { throw std::runtime_error("the page is too large to draw"); },
         {FileRefusal::other, QString(), "the page is too large to draw"}},
    };
    for (const Case& c : cases) {
        const FileFailure told = failureOf(c.write);
        EXPECT_EQ(told.cause, c.told.cause) << c.name;
        EXPECT_EQ(told.blockingPath.toStdString(), c.told.blockingPath.toStdString()) << c.name;
        EXPECT_EQ(told.detail, c.told.detail) << c.name;
    }
}

} // namespace
} // namespace vandrel
