#include "loading/thumbnailloader.h"

#include "browser/thumbnailpictures.h"
#include "foundation/fetcher.h"
#include "foundation/settings.h"

TThumbnailLoader::TThumbnailLoader(std::shared_ptr<TThumbnailPictures> pictures, TArrived arrived)
    : Pictures(std::move(pictures)), Arrived(std::move(arrived))
{
}

TThumbnailLoader::~TThumbnailLoader()
{
    {
        std::lock_guard<std::mutex> lock(Lock);
        Ending = true;
        Queue.clear();
    }
    Wake.notify_all();
    Stop.Request();
    if (Thread.joinable())
        Thread.join();
}

void TThumbnailLoader::Request(std::vector<TThumbnailRequest> requests)
{
    if (requests.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(Lock);
        Queue.insert(Queue.end(), std::make_move_iterator(requests.begin()), std::make_move_iterator(requests.end()));
    }
    if (!Thread.joinable())   // started by the first request: a start that shows no page needs none
        Thread = std::thread([this] { Run(); });
    Wake.notify_all();
}

void TThumbnailLoader::Run()
{
    TFetcher fetcher(&Stop);
    for (;;) {
        std::deque<TThumbnailRequest> batch;
        {
            std::unique_lock<std::mutex> lock(Lock);
            Wake.wait(lock, [this] { return Ending || !Queue.empty(); });
            if (Ending)
                return;
            batch.swap(Queue);
        }
        // Everything asked for so far goes out at once; what is asked for meanwhile waits for
        // the next round.
        const std::string cacheDir = CurrentSettings().TMP;
        for (const TThumbnailRequest& request : batch) {
            if (Stop.IsRequested())
                return;
            if (const std::optional<QImage> cached = Pictures->Load(cacheDir, request.Code, request.Size)) {
                Arrived(request.Code, request.Size, *cached);
                continue;
            }
            fetcher.QueueThumbnail(request.Code, request.Url, false, [this, cacheDir, request](const std::string& bytes) {
                // Decoded from the cache file it was just put into, so that it is kept; from
                // the bytes when the cache cannot be written.
                std::optional<QImage> picture = Pictures->Load(cacheDir, request.Code, request.Size);
                Arrived(request.Code, request.Size, picture ? *picture : DecodeThumbnail(bytes, request.Size));
            });
        }
        fetcher.FinishThumbnails();
    }
}
