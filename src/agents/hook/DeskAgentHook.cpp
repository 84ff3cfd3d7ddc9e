#include "agents/hook/DeskAgentHook.h"

#include <cerrno>
#include <unistd.h>

namespace DeskAgentHook {

int run(int, char**)
{
    // Agent events are not handled yet: take the hook input and drop it, so
    // the client never blocks on a full pipe.
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    return 0;
}

}  // namespace DeskAgentHook
