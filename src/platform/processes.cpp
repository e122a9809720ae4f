#include "platform/processes.h"

#include <unistd.h>

namespace tarvello::processes {

bool isSuperuser()
{
    return ::geteuid() == 0;
}

} // namespace tarvello::processes
