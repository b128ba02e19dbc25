#include "foundation/singleinstance.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The one byte the running QUBO sends back: it raises its window.
constexpr char RaiseAnswer = 'r';
// Later starts answered per wake-up; more wait for the next one.
constexpr int AnswersPerWakeUp = 16;

// The socket's address. A path too long for a socket address (about 107 bytes) is reached
// through the opened directory instead.
sockaddr_un SocketAddress(const std::string& dirPath, int dirFd)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::string path = dirPath + TSingleInstance::SocketName;
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(dirFd) + "/" + TSingleInstance::SocketName;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool SameFile(const struct stat& info, ino_t inode, dev_t device)
{
    return info.st_ino == inode && info.st_dev == device;
}

} // namespace

TSingleInstance::TSingleInstance(const std::string& dir, std::chrono::milliseconds patience) : DirPath(dir)
{
    if (!DirPath.empty() && DirPath.back() != '/')
        DirPath += '/';
    Dir = TFileDescriptor(::open(DirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!Dir.IsOpen())
        return;   // nothing to lock: the files cannot be opened there either

    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        switch (TryLock()) {
        case TLock::Taken:
            Listen();
            return;
        case TLock::CannotTell:
            // As a save's temporaries on such a file system: unlocked. A running QUBO that
            // answers still keeps this start from touching its files.
            First = !AskRunningOne(deadline);
            Answered = !First;
            if (First)
                Listen();
            return;
        case TLock::HeldElsewhere:
            break;
        }
        // The holder listens right after it took the lock; it may not have got so far, or be
        // closing (its socket gone, its lock about to be released).
        if (AskRunningOne(deadline)) {
            First = false;
            Answered = true;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            First = false;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TSingleInstance::~TSingleInstance()
{
    Notifier.reset();
    if (Listener.IsOpen()) {
        struct stat named {};
        if (::fstatat(Dir.Get(), SocketName, &named, AT_SYMLINK_NOFOLLOW) == 0
            && SameFile(named, SocketInode, SocketDevice))
            ::unlinkat(Dir.Get(), SocketName, 0);
    }
}

TSingleInstance::TLock TSingleInstance::TryLock()
{
    if (!LockFile.IsOpen()) {
        // Opened for writing where that is allowed: a file system that emulates the lock
        // with record locks (NFS) takes an exclusive one only on such a file.
        constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        LockFile = TFileDescriptor(::openat(Dir.Get(), LockName, O_RDWR | O_CREAT | flags, 0600));
        if (!LockFile.IsOpen())
            LockFile = TFileDescriptor(::openat(Dir.Get(), LockName, O_RDONLY | flags));
        struct stat info {};
        if (!LockFile.IsOpen() || ::fstat(LockFile.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            LockFile.Close();
            return TLock::CannotTell;
        }
    }
    if (::flock(LockFile.Get(), LOCK_EX | LOCK_NB) == 0)
        return TLock::Taken;
    return errno == EWOULDBLOCK ? TLock::HeldElsewhere : TLock::CannotTell;
}

bool TSingleInstance::AskRunningOne(std::chrono::steady_clock::time_point deadline) const
{
    const TFileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!connection.IsOpen())
        return false;
    const sockaddr_un address = SocketAddress(DirPath, Dir.Get());
    // A full queue of waiting starts (EAGAIN) counts as no answer yet, as does no socket.
    if (::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait {connection.Get(), POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char answer = 0;
        const ssize_t n = ::read(connection.Get(), &answer, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Closed without an answer: the running one is ending.
        return n == 1 && answer == RaiseAnswer;
    }
}

void TSingleInstance::Listen()
{
    // Only the lock's holder gets here: a socket file left by a killed run is nobody's.
    struct stat named {};
    if (::fstatat(Dir.Get(), SocketName, &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(named.st_mode))
        ::unlinkat(Dir.Get(), SocketName, 0);
    TFileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const sockaddr_un address = SocketAddress(DirPath, Dir.Get());
    if (!listener.IsOpen()
        || ::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return;   // later starts find the lock held and end without an answer
    if (::fstatat(Dir.Get(), SocketName, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    SocketInode = named.st_ino;
    SocketDevice = named.st_dev;
    ::fchmodat(Dir.Get(), SocketName, 0600, 0);
    Listener = std::move(listener);   // from here on the destructor removes the file
    ::listen(Listener.Get(), AnswersPerWakeUp);
}

void TSingleInstance::OnLaterStart(std::function<void()> raise)
{
    Raise = std::move(raise);
    if (!Raise) {
        Notifier.reset();
        return;
    }
    if (!First || !Listener.IsOpen() || Notifier)
        return;
    Notifier = std::make_unique<QSocketNotifier>(Listener.Get(), QSocketNotifier::Read);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, Notifier.get(), [this] { AnswerLaterStarts(); });
}

void TSingleInstance::AnswerLaterStarts()
{
    int answered = 0;
    while (answered < AnswersPerWakeUp) {
        const TFileDescriptor connection(::accept4(Listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection.IsOpen()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;   // none left (EAGAIN), or out of descriptors for now
        }
        ::send(connection.Get(), &RaiseAnswer, 1, MSG_NOSIGNAL);
        ++answered;
    }
    if (answered > 0 && Raise)
        Raise();
}
