/*
 * Opens loopback sockets that leave a client stuck at a chosen point. The first class parks one
 * connection of its own in the listener's queue, never accepts it, and notices later drops by
 * comparing a kernel counter with its value at the start. The second runs a thread that polls the
 * listener and the accepted sockets, counts and discards what arrives and writes nothing back; its
 * destructor sets a flag, joins the thread and only then closes the listener.
 */
#include "support/silentpeers.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

int ListenOnLoopback(int backlog, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address still has port 0, so the kernel picks a free one at bind and getsockname reads
    // it back.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, backlog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// The "TcpExt: ... ListenOverflows ..." pair of lines in /proc/net/netstat.
long ListenOverflows()
{
    std::ifstream in("/proc/net/netstat");
    std::string names, values;
    // Each group is a line of names followed by a line of values in the same order, so both are
    // read word by word in step.
    while (std::getline(in, names) && std::getline(in, values)) {
        if (names.rfind("TcpExt:", 0) != 0)
            continue;
        std::istringstream n(names), v(values);
        std::string name, value;
        while (n >> name && v >> value)
            if (name == "ListenOverflows")
                return std::stol(value);
    }
    return -1;
}

} // namespace

TFullBacklogPort::TFullBacklogPort()
{
    // Linux still queues one finished connection with a backlog of 0, and Filler takes that place.
    Listener = ListenOnLoopback(0, Port);
    OverflowsAtStart = ListenOverflows();
    Filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(Port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (Filler < 0 || ::connect(Filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot fill the backlog");
}

TFullBacklogPort::~TFullBacklogPort()
{
    ::close(Filler);
    ::close(Listener);
}

bool TFullBacklogPort::DroppedAConnection() const
{
    return ListenOverflows() > OverflowsAtStart;
}

TSilentServer::TSilentServer()
{
    Listener = ListenOnLoopback(16, Port);
    Thread = std::thread([this] {
        std::vector<pollfd> fds{{Listener, POLLIN, 0}};
        while (!Ending.load()) {
            // The 20 ms limit lets the loop notice Ending when no traffic arrives.
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            // Going backwards, erasing entry i moves only entries already handled, and the
            // listener at 0 comes last, so a newly added socket waits for the next poll.
            for (size_t i = fds.size(); i-- > 0;) {
                if (!fds[i].revents)
                    continue;
                if (i == 0) {
                    const int fd = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd >= 0)
                        fds.push_back({fd, POLLIN, 0});
                    continue;
                }
                char buffer[4096];
                const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    Received += n;
                } else {
                    ::close(fds[i].fd);
                    fds.erase(fds.begin() + long(i));
                }
            }
        }
        for (size_t i = 1; i < fds.size(); ++i)
            ::close(fds[i].fd);
    });
}

TSilentServer::~TSilentServer()
{
    Ending.store(true);
    Thread.join();
    ::close(Listener);
}
