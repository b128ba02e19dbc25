#pragma once
// Gets the pictures that the results view found missing: each is read from the cache, or
// fetched into it, and decoded to the size its slot shows, on a thread of its own, so that
// drawing a page never waits on the network, the page downloader or a decoder. What is asked
// for in one call is fetched side by side, over the connections the loads keep.

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/stopflag.h"

class TThumbnailPictures;

struct TThumbnailRequest {
    std::string Code;
    std::string Url;
    QSize Size;   // of the slot it is shown in
};

class TThumbnailLoader {
public:
    // `arrived` runs on the loader's thread with what was asked for and the picture decoded to
    // that size (null when none could be had).
    using TArrived = std::function<void(const std::string& code, QSize size, const QImage& picture)>;

    // Decoded pictures are kept in `pictures` whenever their cache file could be written.
    TThumbnailLoader(std::shared_ptr<TThumbnailPictures> pictures, TArrived arrived);
    ~TThumbnailLoader();   // drops what is queued, aborts a running fetch, joins
    TThumbnailLoader(const TThumbnailLoader&) = delete;
    TThumbnailLoader& operator=(const TThumbnailLoader&) = delete;

    // From the thread that made the loader (the user-interface thread), as the destructor.
    void Request(std::vector<TThumbnailRequest> requests);

private:
    void Run();

    const std::shared_ptr<TThumbnailPictures> Pictures;
    TArrived Arrived;
    TStopFlag Stop;
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<TThumbnailRequest> Queue;
    bool Ending = false;
    std::thread Thread;   // started by the first Request
};
