#include "loading/thumbnailloader.h"

#include "foundation/fetcher.h"

TThumbnailLoader::TThumbnailLoader(TArrived arrived) : Arrived(std::move(arrived))
{
    Thread = std::thread([this] { Run(); });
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
    Thread.join();
}

void TThumbnailLoader::Request(const std::string& code, const std::string& url)
{
    {
        std::lock_guard<std::mutex> lock(Lock);
        Queue.emplace_back(code, url);
    }
    Wake.notify_all();
}

void TThumbnailLoader::Run()
{
    TFetcher fetcher(&Stop);
    for (;;) {
        std::deque<std::pair<std::string, std::string>> batch;
        {
            std::unique_lock<std::mutex> lock(Lock);
            Wake.wait(lock, [this] { return Ending || !Queue.empty(); });
            if (Ending)
                return;
            batch.swap(Queue);
        }
        // Everything asked for so far goes out at once; what is asked for meanwhile waits for
        // the next round.
        for (const auto& [code, url] : batch)
            fetcher.QueueThumbnail(code, url, false, [this, code = code](const std::string& bytes) { Arrived(code, bytes); });
        fetcher.FinishThumbnails();
    }
}
