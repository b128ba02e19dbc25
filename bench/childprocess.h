#pragma once
// A program the bench starts in a process group of its own, its output thrown away, and ends
// (with everything it started) once the bench is done with it.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class TChildProcess {
public:
    struct TOptions {
        std::vector<std::string> Arguments;
        // "NAME=value" set in the child (replacing the bench's own), and names taken away.
        std::vector<std::string> Set;
        std::vector<std::string> Unset;
        // {descriptor of the bench, number the child sees it under}.
        std::vector<std::pair<int, int>> Descriptors;
    };

    TChildProcess() = default;
    ~TChildProcess() { Stop(); }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    bool Start(const std::string& program, const TOptions& options);
    bool Running();
    // The group gets SIGTERM, then SIGKILL when the program has not ended within `grace`.
    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
    pid_t Pid() const { return Child; }

private:
    pid_t Child = -1;
};
