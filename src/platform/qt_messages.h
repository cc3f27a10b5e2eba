#pragma once

#include <QtGlobal>

namespace vandrel {

// The process's one handler of Qt's messages (its own warnings, and qWarning and the like). It is
// installed at the first call of either function below, and never removed:
// - the output takes each message; without one (before the program's log starts) Qt's own output
//   writes it to standard error. A fatal message also goes to Qt's own output, as Qt ends the
//   process right after it;
// - the watcher hears of each message after the output, on the thread that wrote it.
// Null clears either.
void setQtMessageOutput(QtMessageHandler output);
void setQtMessageWatcher(QtMessageHandler watcher);

} // namespace vandrel
