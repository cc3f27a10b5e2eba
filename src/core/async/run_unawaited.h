#pragma once

#include <qcoro/qcorotask.h>

#include <string>

namespace vandrel {

// Runs a task that nobody waits for; a failure is logged (naming `what`) rather than lost.
void runUnawaited(QCoro::Task<void> task, std::string what);

} // namespace vandrel
