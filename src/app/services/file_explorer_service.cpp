/*
 * Checks that a path is of the right kind, hands it to the launcher and turns whatever the
 * launcher throws into an error result. A path that fails the check never reaches the launcher.
 * Both public calls send the launcher's task through outcomeOf, the one place where its exceptions
 * are caught.
 */
#include "app/services/file_explorer_service.h"

#include <QFileInfo>

namespace vandrel {

namespace {

// An exception_ptr can be looked into only by rethrowing it, so `source` must not be null.
StackTrace traceOf(const std::exception_ptr& source)
{
    try {
        std::rethrow_exception(source);
    } catch (const Except& e) {
        if (e.stackTrace())
            return *e.stackTrace();
    } catch (...) {
    }
    // Reached for a foreign exception and for an Except without a trace; the trace then shows this
    // spot, not the original throw.
    return StackTrace::capture();
}

} // namespace

UnknownExcept::UnknownExcept(std::exception_ptr source)
    : FileExplorerServiceExcept("UnknownExcept", describeException(source), source, traceOf(source), "UnknownExcept")
{
}

FileExplorerService::FileExplorerService(std::shared_ptr<IFileManagerLauncher> launcher)
    : launcher_(std::move(launcher))
{
}

namespace {

// What a start of the file manager comes to: success, or its failure as an UnknownExcept.
QCoro::Task<Result<Unit>> outcomeOf(QCoro::Task<void> launch)
{
    std::exception_ptr failure;
    try {
        co_await launch;
    } catch (...) {
        failure = std::current_exception();
    }
    // Still null when the launch ended without throwing.
    if (failure)
        co_return Result<Unit>::error(UnknownExcept(failure));
    co_return Result<Unit>::success(Unit{});
}

} // namespace

QCoro::Task<Result<Unit>> FileExplorerService::openExplorerFile(QString path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        co_return Result<Unit>::error(FileNotFoundExcept());
    QCoro::Task<void> launch = launcher_->showFile(path);
    Result<Unit> result = co_await outcomeOf(std::move(launch));
    co_return result;
}

QCoro::Task<Result<Unit>> FileExplorerService::openExplorerDirectory(QString path)
{
    if (!QFileInfo(path).isDir())
        co_return Result<Unit>::error(DirectoryNotFoundExcept());
    QCoro::Task<void> launch = launcher_->showFolder(path);
    Result<Unit> result = co_await outcomeOf(std::move(launch));
    co_return result;
}

} // namespace vandrel
