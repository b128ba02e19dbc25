#pragma once
// A load's stop request. The user-interface thread requests; the worker polls at its stop
// checks, and whatever waits on the worker's thread (a transfer, a page downloader run, the
// pause before a load) registers a std::stop_callback on Token() or waits on it, so that it
// is woken at once.

#include <stop_token>

class TStopFlag {
public:
    void Request() { Source.request_stop(); }
    bool IsRequested() const { return Source.stop_requested(); }
    std::stop_token Token() const { return Source.get_token(); }

private:
    std::stop_source Source;
};
