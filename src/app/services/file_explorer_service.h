#pragma once

#include "app/services/file_manager_launcher.h"
#include "core/except.h"
#include "core/result.h"

#include <memory>

namespace vandrel {

// The failures of opening the file manager; each one's code and message are its class name.
class FileExplorerServiceExcept : public Except {
protected:
    using Except::Except;
};

class FileNotFoundExcept : public FileExplorerServiceExcept {
public:
    FileNotFoundExcept() : FileExplorerServiceExcept(Expected{}, "FileNotFoundExcept", "FileNotFoundExcept") {}
};

class DirectoryNotFoundExcept : public FileExplorerServiceExcept {
public:
    DirectoryNotFoundExcept()
        : FileExplorerServiceExcept(Expected{}, "DirectoryNotFoundExcept", "DirectoryNotFoundExcept")
    {
    }
};

// Carries the failure and its stack trace.
class UnknownExcept : public FileExplorerServiceExcept {
public:
    explicit UnknownExcept(std::exception_ptr source);
};

// Opens the system file manager on a file (shown selected) or on a folder. Failures come back as
// error results, never as exceptions.
class FileExplorerService {
public:
    explicit FileExplorerService(std::shared_ptr<IFileManagerLauncher> launcher =
                                     std::make_shared<SystemFileManagerLauncher>());

    QCoro::Task<Result<Unit>> openExplorerFile(QString path);
    QCoro::Task<Result<Unit>> openExplorerDirectory(QString path);

private:
    std::shared_ptr<IFileManagerLauncher> launcher_;
};

} // namespace vandrel
