// Start-up and exit of `mewlin --agent-hook` with empty input, against a bare
// C program that exits at once. Medians over 20 runs each.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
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

double medianRun(std::vector<std::string> argv, int runs)
{
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<double> times;
    for (int i = 0; i < runs + 2; ++i) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const double start = seconds();
        pid_t pid = 0;
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
            std::perror(args[0]);
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const double elapsed = seconds() - start;
        posix_spawn_file_actions_destroy(&actions);
        if (i >= 2)  // the first two warm the caches
            times.push_back(elapsed);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string besideMe(const char* name)
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path(buffer, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

}  // namespace

int main()
{
    const int runs = 20;
    const double bare = medianRun({besideMe("bare_exit")}, runs);
    const double hook = medianRun({besideMe("mewlin"), "--agent-hook"}, runs);
    std::printf("bare program:        %.3f ms (median of %d)\n", bare * 1000, runs);
    std::printf("mewlin --agent-hook: %.3f ms (median of %d)\n", hook * 1000, runs);
    std::printf("ratio: %.2f (goal: at most 3.5)\n", hook / bare);
    return 0;
}
