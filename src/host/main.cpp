#include "host/host_entry.h"

int main(int argc, char** argv)
{
    return vandrel::runHost(argc, argv);
}
