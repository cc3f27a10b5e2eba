#include "app/services/file_explorer_service.h"

#include <QFileInfo>

namespace vandrel {

namespace {

StackTrace traceOf(const std::exception_ptr& source)
{
    try {
        std::rethrow_exception(source);
    } catch (const Except& e) {
        if (e.stackTrace())
            return *e.stackTrace();
    } catch (...) {
    }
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

QCoro::Task<Result<Unit>> FileExplorerService::openExplorerFile(QString path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        co_return Result<Unit>::error(FileNotFoundExcept());
    std::exception_ptr failure;
    try {
        co_await launcher_->showFile(path);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return Result<Unit>::error(UnknownExcept(failure));
    co_return Result<Unit>::success(Unit{});
}

QCoro::Task<Result<Unit>> FileExplorerService::openExplorerDirectory(QString path)
{
    if (!QFileInfo(path).isDir())
        co_return Result<Unit>::error(DirectoryNotFoundExcept());
    std::exception_ptr failure;
    try {
        co_await launcher_->showFolder(path);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return Result<Unit>::error(UnknownExcept(failure));
    co_return Result<Unit>::success(Unit{});
}

} // namespace vandrel
