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
        std::pair<std::string, std::string> next;
        {
            std::unique_lock<std::mutex> lock(Lock);
            Wake.wait(lock, [this] { return Ending || !Queue.empty(); });
            if (Ending)
                return;
            next = std::move(Queue.front());
            Queue.pop_front();
        }
        std::string bytes;
        fetcher.FetchThumbnail(next.first, next.second, &bytes, false);
        if (!Stop.IsRequested())
            Arrived(next.first, bytes);
    }
}
