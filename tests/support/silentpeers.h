#pragma once
// Local peers that hold a client in one phase of its connection: a port whose listen backlog
// is full (the connect never completes) and a server that accepts and then says nothing (a
// TLS handshake never completes).

#include <atomic>
#include <string>
#include <thread>

class TFullBacklogPort {
public:
    TFullBacklogPort();    // a listener with a backlog of one, filled by a connection of its own
    ~TFullBacklogPort();
    TFullBacklogPort(const TFullBacklogPort&) = delete;
    TFullBacklogPort& operator=(const TFullBacklogPort&) = delete;

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(Port); }
    // True once the kernel has dropped a connection attempt since this port was made (read
    // from the system's ListenOverflows count).
    bool DroppedAConnection() const;

private:
    int Listener = -1;
    int Filler = -1;
    int Port = 0;
    long OverflowsAtStart = 0;
};

class TSilentServer {
public:
    TSilentServer();       // accepts connections, reads what they send, never answers
    ~TSilentServer();
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    std::string HttpsOrigin() const { return "https://127.0.0.1:" + std::to_string(Port); }
    long BytesReceived() const { return Received.load(); }

private:
    int Listener = -1;
    int Port = 0;
    std::atomic<long> Received{0};
    std::atomic<bool> Ending{false};
    std::thread Thread;
};
