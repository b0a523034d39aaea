#include "service/MemorySettings.h"
#include "service/ServiceHost.h"

#include <sys/stat.h>

int main(int argc, char** argv)
{
    // The files and folders the server makes are its own and its group's,
    // never readable by every local user. Set before anything is read or
    // written (the libraries' static start touches no file); what nginx's
    // workers read (reports) or others must read (the systemd unit) gets its
    // bits explicitly.
    ::umask(027);
    service::applyMemorySettings();
    return service::runHost(argc, argv);
}
