// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and exit of `mewlin --agent-hook claude working` writing one spool event, with 0 B, 64 KiB and
// 512 KiB of hook input, against a bare C program that exits at once (and, for reference, a program that
// only loads QtCore). The programs take turns, so a change in the machine's load touches all alike;
// medians over 40 runs each.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::string input;
    std::vector<double> wall;
    std::vector<double> cpu; // user and system time of the child
};

bool runOnce(Program& program, bool keep)
{
    std::vector<char*> args;
    for (auto& a : program.argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, program.input.c_str(), O_RDONLY, 0);
    const double start = seconds();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::perror(args[0]);
        return false;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double elapsed = seconds() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (keep) {
        program.wall.push_back(elapsed);
        program.cpu.push_back(usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                              usage.ru_stime.tv_usec / 1e6);
    }
    return true;
}

std::string besideMe(const char* name)
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path(buffer, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

// A hook payload of `size` bytes: a JSON object with a session id, padded with spaces.
std::string payloadFile(const std::string& folder, size_t size)
{
    const std::string path = folder + "/payload-" + std::to_string(size);
    std::string text;
    if (size > 0) {
        text = R"({"session_id": "bench", "hook_event_name": "PreToolUse", "cwd": "/home/me/project")";
        text += std::string(size - text.size() - 1, ' ') + "}";
    }
    FILE* file = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

} // namespace

int main()
{
    const int runs = 40;
    // A private spool: every hook run writes one event file there.
    char folder[] = "/tmp/bench_hook_startup.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    setenv("XDG_DATA_HOME", folder, 1);
    unsetenv("DISPLAY");

    std::vector<Program> programs{
        {"bare program", {besideMe("bare_exit")}, "/dev/null", {}, {}},
        {"bare QtCore program", {besideMe("bare_qtcore_exit")}, "/dev/null", {}, {}}};
    for (const size_t size : {size_t(0), size_t(64 * 1024), size_t(512 * 1024)}) {
        programs.push_back({"mewlin --agent-hook, " + std::to_string(size / 1024) + " KiB in",
                            {besideMe("mewlin"), "--agent-hook", "claude", "working", "--orvo-settings"},
                            payloadFile(folder, size),
                            {},
                            {}});
    }
    for (int i = 0; i < runs + 2; ++i) {
        for (Program& program : programs) {
            if (!runOnce(program, i >= 2)) // the first two rounds warm the caches
                return 1;
        }
    }

    const double bare = median(programs[0].wall);
    std::printf("medians of %d runs: wall time (CPU time), ratio of wall times to the bare program\n", runs);
    for (const Program& program : programs) {
        const double wall = median(program.wall);
        std::printf("%-32s %8.3f ms (%8.3f ms)  ratio %.2f\n", program.label.c_str(), wall * 1000,
                    median(program.cpu) * 1000, wall / bare);
    }
    std::printf("goal: the hook at most 3.5 times the bare program\n");
    const std::string clean = std::string("rm -rf ") + folder;
    return std::system(clean.c_str()) == 0 ? 0 : 1;
}
