/*
 * Runs the host and passes its exit code to endProcess.
 */
#include "host/host_entry.h"
#include "platform/work_left_running.h"

int main(int argc, char** argv)
{
    return vandrel::endProcess(vandrel::runHost(argc, argv));
}
