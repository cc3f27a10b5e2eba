#pragma once

#include <QString>

#include <string>

namespace vandrel {

// What every report of this process carries.
struct CrashHandlerSettings {
    QString folder;          // where reports are kept; made when missing
    std::string release;     // "vandrel@1.0.0+1"
    std::string environment; // "production" or "development"
};

// The process's last words. Fatal signals (SEGV, ABRT, BUS, FPE, ILL) and std::terminate write a
// report with a backtrace into a file opened in advance, since a crashing process can no longer
// be trusted to allocate or open anything; the process then dies as it would have. Signal handlers
// have no context to carry, so this state is the process's, not a window's: the first window that
// installs it wins, later installs only share it.
class CrashHandler {
public:
    // Answers false when it is already installed (or the report file cannot be opened).
    static bool install(const CrashHandlerSettings& settings);
    // Restores the earlier handlers and removes the report file when nothing was written to it.
    static void uninstall();
    static bool isInstalled();
    // The file this process writes its report into.
    static QString reportPath();

    // Report files are named "crash-<pid>-<time>.report".
    static QString reportSuffix() { return QStringLiteral(".report"); }
};

} // namespace vandrel
