// SPDX-License-Identifier: GPL-3.0-or-later
// Process entry: the agent hook branch, the command line's own options, else the desktop from its own
// library.
#include "agents/hook/DeskAgentHook.h"
#include "platform/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// Resolves the /proc/self/exe link and cuts the path at its last slash, so /opt/app/bin/mewlin
// gives /opt/app/bin. A failed or empty read gives ".", the working directory.
std::string executableFolder()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    // readlink writes no terminating zero, which is why the read above leaves one byte of the
    // buffer free for it.
    buffer[n] = 0;
    std::string path(buffer);
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Only an unreadable candidate leads on to the next one. A library that can be read but does not
// load, or lacks the entry point, ends the start with status 1.
int startDesktop(int argc, char** argv)
{
    const std::string folder = executableFolder();
    const std::string candidates[] = {folder + "/libmewlin_desktop.so",
                                      folder + "/../lib/mewlin/libmewlin_desktop.so"};
    for (const std::string& path : candidates) {
        if (access(path.c_str(), R_OK) != 0)
            continue;
        // RTLD_NOW resolves the library's symbols here, so a missing one is reported below instead
        // of stopping the desktop later in its run.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "mewlin: %s\n", dlerror());
            return 1;
        }
        using Entry = int (*)(int, char**);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "mewlin_desktop_main"));
        if (!entry) {
            std::fprintf(stderr, "mewlin: %s\n", dlerror());
            return 1;
        }
        return entry(argc, argv);
    }
    std::fprintf(stderr, "mewlin: the desktop library libmewlin_desktop.so was not found\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // This test comes before the option parsing, so CommandLine never sees the hook's arguments.
    // With argc above 1, argc - 2 cannot be negative.
    if (argc > 1 && std::strcmp(argv[1], "--agent-hook") == 0) {
        DeskAgentHook::run(argc - 2, argv + 2);
        return 0;
    }
    // --help, --version and bad options are answered without a display.
    if (const std::optional<int> status = CommandLine::answer(argc, argv))
        return *status;
    return startDesktop(argc, argv);
}
