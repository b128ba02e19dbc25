#include "foundation/processgroup.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace {

// The keeper reads lines "+ID" (a group to end should this program die) and "-ID" (a group
// that has gone). At the end of its input, when every copy of this program's end of the
// connection has closed, it ends what is still registered as a tab's close would.
constexpr char KeeperScript[] = R"(groups=
while IFS= read -r line; do
    id=${line#?}
    case $id in ''|*[!0-9]*) continue ;; esac
    case $line in
    +*) groups="$groups $id" ;;
    -*) left=; for g in $groups; do [ "$g" = "$id" ] || left="$left $g"; done; groups=$left ;;
    esac
done
[ -n "$groups" ] || exit 0
for g in $groups; do kill -TERM -"$g"; kill -CONT -"$g"; done
sleep 1
for g in $groups; do kill -KILL -"$g"; done
)";

// This program's end of the connection to the keeper, non-blocking and closed on exec; -1
// when no keeper could be started (groups then still end with their tab and this program).
int StartKeeper()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addchdir_np(&actions, "/");   // holds no folder of ours busy
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    // A session of its own: a Ctrl-C or hang-up meant for this program does not reach it.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    char name[] = "qubo-keeper";
    char option[] = "-c";
    char script[sizeof KeeperScript];
    std::copy(std::begin(KeeperScript), std::end(KeeperScript), script);
    char* arguments[] = {name, option, script, nullptr};
    pid_t keeper = 0;
    const int failed = ::posix_spawn(&keeper, "/bin/sh", &actions, &attributes, arguments, environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return -1;
    }
    // A keeper that stopped reading never holds up a start.
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    return ends[0];
}

int KeeperConnection()
{
    static const int connection = StartKeeper();
    return connection;
}

// "+ID\n" or "-ID\n" to the keeper. Async-signal-safe: also called between fork and exec.
void TellKeeper(int connection, char sign, pid_t group)
{
    if (connection < 0 || group <= 0)
        return;
    char digits[16];
    int count = 0;
    for (unsigned long value = static_cast<unsigned long>(group); value > 0 && count < 16; value /= 10)
        digits[count++] = char('0' + value % 10);
    char line[20];
    int size = 0;
    line[size++] = sign;
    while (count > 0)
        line[size++] = digits[--count];
    line[size++] = '\n';
    // A keeper that has gone must not kill us with SIGPIPE.
    (void)::send(connection, line, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
void LeadSessionOfItsOwn(int keeper, pid_t parent)
{
    const pid_t group = ::setsid();
    // Until it is registered with the keeper, the leader alone stands for the group: it ends
    // when we do, and at once if we already have.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(127);
    TellKeeper(keeper, '+', group);
}

// Whether a process of `group` is left that has not ended. kill(-group, 0) alone also counts
// zombies, which stay until their new parent reaps them (some inits take a second), so the
// processes are looked at one by one: only while a group outlives its leader.
bool GroupHasLiveProcess(pid_t group)
{
    if (::kill(-group, 0) != 0 && errno != EPERM)
        return false;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return true;
    bool live = false;
    while (const dirent* entry = ::readdir(processes)) {
        const std::string_view name(entry->d_name);
        if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        char text[512];
        const std::string path = "/proc/" + std::string(name) + "/stat";
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        const ssize_t size = ::read(file, text, sizeof text);
        ::close(file);
        // "PID (NAME) STATE PPID PGRP ...", where NAME may hold blanks and parentheses.
        const std::string_view stat(text, size_t(std::max<ssize_t>(size, 0)));
        const size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string_view::npos || nameEnd + 2 >= stat.size())
            continue;
        const char state = stat[nameEnd + 2];
        std::string_view rest = stat.substr(nameEnd + 3);
        for (int skip = 0; skip < 2 && !rest.empty(); ++skip) {
            rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
            rest.remove_prefix(std::min(rest.find(' '), rest.size()));
        }
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        pid_t member = 0;
        std::from_chars(rest.data(), rest.data() + rest.size(), member);
        if (member == group && state != 'Z' && state != 'X') {
            live = true;
            break;
        }
    }
    ::closedir(processes);
    return live;
}

} // namespace

TGroupProcess::TGroupProcess(QObject* parent) : QProcess(parent)
{
    KillTimer.setSingleShot(true);
    KillTimer.setInterval(TerminateGrace);
    connect(&KillTimer, &QTimer::timeout, this, [this] {
        if (IsRunning())
            Signal(SIGKILL);
    });
    connect(this, &QProcess::readyReadStandardOutput, this, [this] {
        if (DroppingOutput)
            readAllStandardOutput();
        else if (UnreadOutputLimit > 0 && bytesAvailable() > UnreadOutputLimit)
            skip(bytesAvailable() - UnreadOutputLimit);
    });
    connect(this, &QProcess::readyReadStandardError, this, [this] {
        if (DroppingOutput)
            readAllStandardError();
    });
}

TGroupProcess::~TGroupProcess()
{
    EndAndWait({this}, TerminateGrace);
}

void TGroupProcess::StartLeader(const QString& program, const QStringList& arguments, OpenMode mode)
{
    KillTimer.stop();
    DroppingOutput = false;
    const int keeper = KeeperConnection();
    const pid_t self = ::getpid();
    setChildProcessModifier([keeper, self] { LeadSessionOfItsOwn(keeper, self); });
    start(program, arguments, mode);
    Group = pid_t(processId());
}

bool TGroupProcess::IsRunning() const
{
    if (state() != NotRunning)
        return true;
    if (!DroppingOutput && bytesAvailable() > 0)
        return true;
    return GroupAlive();
}

bool TGroupProcess::GroupAlive() const
{
    if (Group <= 0)
        return false;
    // A leader not yet reaped may still be on its way to making the group.
    if (state() != NotRunning || GroupHasLiveProcess(Group))
        return true;
    TellKeeper(KeeperConnection(), '-', Group);
    Group = 0;
    return false;
}

void TGroupProcess::Terminate()
{
    DropOutput();
    if (!IsRunning())
        return;
    Signal(SIGTERM);
    Signal(SIGCONT);   // a stopped process acts on SIGTERM only once it runs
    if (!KillTimer.isActive())   // a second Stop does not put the kill off
        KillTimer.start();
}

void TGroupProcess::EndAndWait(const std::vector<TGroupProcess*>& processes, std::chrono::milliseconds grace)
{
    std::vector<TGroupProcess*> left;
    for (TGroupProcess* process : processes) {
        process->KillTimer.stop();
        process->DropOutput();
        if (process->IsRunning())
            left.push_back(process);
    }
    const auto endLeft = [&left](int signal, std::chrono::milliseconds limit) {
        for (TGroupProcess* process : left) {
            process->Signal(signal);
            if (signal == SIGTERM)
                process->Signal(SIGCONT);
        }
        const QDeadlineTimer deadline(limit);
        for (;;) {
            std::erase_if(left, [](const TGroupProcess* process) { return !process->IsRunning(); });
            if (left.empty() || deadline.hasExpired())
                return;
            // A leader is waited for (which also reaps it); a group that has lost its leader
            // can only be looked at again.
            const auto leader = std::find_if(left.begin(), left.end(), [](const TGroupProcess* process) {
                return process->state() != NotRunning;
            });
            if (leader != left.end())
                (*leader)->waitForFinished(10);
            else
                QThread::msleep(10);
        }
    };
    if (grace > std::chrono::milliseconds(0))
        endLeft(SIGTERM, grace);
    if (!left.empty())
        endLeft(SIGKILL, KillWaitLimit);
}

void TGroupProcess::Signal(int signal) const
{
    // The leader by its own id too: it may not have made its group yet.
    if (state() != NotRunning && processId() > 0)
        ::kill(pid_t(processId()), signal);
    if (GroupAlive() && Group > 0)
        ::kill(-Group, signal);
}

void TGroupProcess::DropOutput()
{
    DroppingOutput = true;
    if (isOpen()) {
        readAllStandardOutput();
        readAllStandardError();
    }
}
