/*
 * Starts a program as the leader of its own process group, tells whether it still runs, and ends
 * it together with what it spawned in that group. Child holds the pid from a successful start
 * until the process is reaped, and a value of zero or below means there is nothing to signal or
 * wait for. Starting again first stops the earlier child, so one object has at most one running.
 */
#include "childprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace {

// Set entries are NAME=value and Unset entries bare names. With HOME=/a inherited and HOME=/b in
// Set, the inherited entry is dropped and HOME=/b appended, so the name does not appear twice.
std::vector<std::string> ChildEnvironment(const TChildProcess::TOptions& options)
{
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string name = nameOf(*entry);
        bool replaced = false;
        for (const std::string& set : options.Set)
            replaced = replaced || nameOf(set) == name;
        for (const std::string& unset : options.Unset)
            replaced = replaced || unset == name;
        if (!replaced)
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), options.Set.begin(), options.Set.end());
    return environment;
}

// The pointers lead into the strings themselves, so texts must stay alive and unchanged while they
// are used. The closing null marks the end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

bool TChildProcess::Start(const std::string& program, const TOptions& options)
{
    Stop();
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), options.Arguments.begin(), options.Arguments.end());
    std::vector<std::string> environment = ChildEnvironment(options);
    std::vector<char*> argv = Pointers(arguments), envp = Pointers(environment);

    // The descriptors handed over are first moved out of the way of the numbers the child sees
    // them under, so that one dup2 never overwrites another's source.
    std::vector<int> moved;
    // For the pairs 5 to 3 and 3 to 4, copying 5 onto 3 directly would lose the old 3 before it
    // reached 4. The copies, numbered 100 or higher, close on exec; their dup2 targets stay open.
    for (const auto& [ours, theirs] : options.Descriptors)
        moved.push_back(fcntl(ours, F_DUPFD_CLOEXEC, 100));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // File actions run in the order added, so a descriptor handed over as 0, 1 or 2 replaces
    // /dev/null there.
    for (size_t i = 0; i < moved.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions, moved[i], options.Descriptors[i].second);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's pid, which is what lets kill(-Child)
    // reach it.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : moved)
        if (fd >= 0)
            close(fd);
    if (failed != 0)
        return false;
    Child = pid;
    return true;
}

// Not a pure query: finding the child ended also reaps it and clears Child.
bool TChildProcess::Running()
{
    if (Child <= 0)
        return false;
    int status = 0;
    if (waitpid(Child, &status, WNOHANG) == Child) {
        kill(-Child, SIGKILL);   // whatever it left behind in its group
        Child = -1;
        return false;
    }
    return true;
}

void TChildProcess::Stop(std::chrono::milliseconds grace)
{
    if (Child <= 0)
        return;
    kill(-Child, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    int status = 0;
    // Zero means still running, so the loop ends once the child is reaped, or by force after the
    // grace period.
    while (waitpid(Child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-Child, SIGKILL);
            waitpid(Child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(-Child, SIGKILL);   // the program's own children, should any be left
    Child = -1;
}
