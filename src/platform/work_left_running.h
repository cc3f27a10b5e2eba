#pragma once

namespace vandrel {

// Work of the program's own threads that its end left running: told to stop, nobody waits for what
// it makes, but it is still inside a step that cannot stop (the parse of a large drawing). The
// process must not destroy its statics under it, so the host ends it at once instead.

// Any thread: the end left such work running.
void noteWorkLeftRunning();

// The host's last step, once the application object has gone: returns `status` for main to return,
// or, when the end left work running, flushes the standard streams and ends the process with
// `status` at once.
int endProcess(int status);

} // namespace vandrel
