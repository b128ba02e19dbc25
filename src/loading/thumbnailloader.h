#pragma once
// Fetches thumbnails that the results view found missing from the cache, on a thread of its
// own, so that drawing a page never waits on the network or the page downloader. What is
// asked for together is fetched side by side, over the connections the loads keep.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/stopflag.h"

class TThumbnailLoader {
public:
    // `arrived` runs on the loader's thread with the code and the picture bytes (empty when
    // none could be had).
    using TArrived = std::function<void(const std::string& code, const std::string& bytes)>;

    explicit TThumbnailLoader(TArrived arrived);
    ~TThumbnailLoader();   // drops what is queued, aborts a running fetch, joins
    TThumbnailLoader(const TThumbnailLoader&) = delete;
    TThumbnailLoader& operator=(const TThumbnailLoader&) = delete;

    void Request(const std::string& code, const std::string& url);

private:
    void Run();

    TArrived Arrived;
    TStopFlag Stop;
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::pair<std::string, std::string>> Queue;
    bool Ending = false;
    std::thread Thread;
};
