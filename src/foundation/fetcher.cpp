#include "foundation/fetcher.h"

#include "foundation/cachedirectory.h"
#include "foundation/httpclient.h"
#include "foundation/textroutines.h"

#include <QCryptographicHash>

#include <atomic>
#include <chrono>
#include <deque>
#include <optional>
#include <set>

namespace {

// A cache file counts only as a regular file within the client's body cap: a directory or
// FIFO planted under the name would otherwise fail the read or block it, and a larger file
// (left by a page downloader, say) would be read whole each time.
bool ReadCacheFile(const std::string& cacheDir, const std::string& name, std::string& bytes)
{
    TFileRead file = TCacheDirectory(cacheDir).Read(name, THttpClient::MaxBodyBytes);
    bytes = std::move(file.Bytes);
    return file.Read();
}

// A thumbnail file counts the same way within the thumbnail cap.
bool IsThumbnailFile(const std::string& cacheDir, const std::string& name)
{
    return TCacheDirectory(cacheDir).RegularFile(name, TFetcher::MaxThumbnailBytes).has_value();
}

bool ReadThumbnailFile(const std::string& cacheDir, const std::string& name, std::string& bytes)
{
    TFileRead file = TCacheDirectory(cacheDir).Read(name, TFetcher::MaxThumbnailBytes);
    bytes = std::move(file.Bytes);
    return file.Read();
}

THttpRequest ThumbnailRequest(const std::string& url)
{
    THttpRequest request;
    request.Url = url;
    request.MaxBodyBytes = TFetcher::MaxThumbnailBytes;
    return request;
}

// Page requests give up on a silent or trickling site after THttpRequest's SlowSeconds; tests
// of a hung site shorten it.
std::atomic<long> PageSlowSeconds{THttpRequest{}.SlowSeconds};

THttpRequest PageRequest(const std::string& url)
{
    THttpRequest request;
    request.Url = url;
    request.Headers = {ConsentCookieHeader};
    request.SlowSeconds = PageSlowSeconds.load(std::memory_order_relaxed);
    return request;
}

void StoreInCache(const std::string& cacheDir, const std::string& name, const std::string& bytes)
{
    TCacheDirectory::ForWriting(cacheDir).Replace(name, bytes);
}

} // namespace

std::string CacheFileName(const std::string& url)
{
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(url.data(), qsizetype(url.size())), QCryptographicHash::Md5);
    return digest.toHex().toStdString();   // lower case
}

std::string ThumbnailFileName(const std::string& code)
{
    const std::string decoded = DecodeEntities(code);
    // "%" is encoded too, so that no code can spell another code's encoded name.
    if (decoded == ".")
        return "%2E";
    if (decoded == "..")
        return "%2E%2E";
    // Names the cache gives other files (the directory check's ".test", the pages' 32
    // lower-case hexadecimal digits) start with an escaped byte instead, so that no
    // thumbnail can overwrite them.
    const bool pageName = decoded.size() == 32 && decoded.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (decoded == ".test" || pageName) {
        static constexpr char Hex[] = "0123456789ABCDEF";
        const unsigned char first = static_cast<unsigned char>(decoded[0]);
        std::string escaped;
        escaped.reserve(decoded.size() + 2);
        escaped.push_back('%');
        escaped.push_back(Hex[first >> 4]);
        escaped.push_back(Hex[first & 15]);
        escaped.append(decoded, 1, std::string::npos);
        return escaped;
    }
    std::string name;
    name.reserve(decoded.size());
    for (const char c : decoded) {
        switch (c) {
        case '%': name += "%25"; break;
        case '/': name += "%2F"; break;
        case '\0': name += "%00"; break;
        default: name.push_back(c); break;
        }
    }
    return name;
}

bool IsFetchableURL(const std::string& url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

std::string ReadCachedThumbnail(const std::string& cacheDir, const std::string& code)
{
    std::string bytes;
    if (!code.empty())
        ReadThumbnailFile(cacheDir, ThumbnailFileName(code), bytes);
    return bytes;
}

std::optional<struct stat> CachedThumbnailStatus(const std::string& cacheDir, const std::string& code)
{
    if (code.empty())
        return std::nullopt;
    return TCacheDirectory(cacheDir).RegularFile(ThumbnailFileName(code), TFetcher::MaxThumbnailBytes);
}

void TrustCertificateFileForTests(const std::string& pemFile)
{
    SetTrustedCertificateFile(pemFile);
}

void LimitSlowPagesForTests(std::chrono::seconds limit)
{
    PageSlowSeconds.store(long(limit.count()), std::memory_order_relaxed);
}

struct TFetcher::TImpl {
    struct TThumbnailJob {
        std::string CacheDir;
        std::string Name;   // in CacheDir
        std::string Url;
        TThumbnailArrived Arrived;
    };

    explicit TImpl(TStopFlag* stop) : Stop(stop), Http(stop) {}

    bool Stopped() const { return Stop && Stop->IsRequested(); }

    // A page's request; a 200 answer is kept in the cache file `name`.
    TFetched Fetch(const THttpRequest& request, const std::string& cacheDir, const std::string& name)
    {
        return PageAnswer(Http.Send(request), cacheDir, name);
    }

    static TFetched PageAnswer(THttpResult&& result, const std::string& cacheDir, const std::string& name)
    {
        TFetched fetched;
        fetched.Status = result.Status;
        fetched.Location = std::move(result.Location);
        if (result.Responded && result.Status == 200) {
            StoreInCache(cacheDir, name, result.Body);
            fetched.Body = std::move(result.Body);
        }
        return fetched;
    }

    void StartWaitingThumbnails()
    {
        while (!Waiting.empty() && Running < MaxParallelThumbnails && !Stopped()) {
            TThumbnailJob job = std::move(Waiting.front());
            Waiting.pop_front();
            ++Running;
            THttpRequest request = ThumbnailRequest(job.Url);
            Http.Start(std::move(request), [this, job = std::move(job)](THttpResult&& result) {
                --Running;
                // Whatever response came back is the thumbnail, error pages included; a
                // transfer without a response keeps the older copy.
                if (result.Responded)
                    StoreInCache(job.CacheDir, job.Name, result.Body);
                if (job.Arrived && !Stopped())
                    job.Arrived(result.Responded ? result.Body : std::string());
                StartWaitingThumbnails();
            });
        }
    }

    TStopFlag* Stop;
    std::deque<TThumbnailJob> Waiting;    // HTTP thumbnails beyond the parallel limit
    std::set<std::string> BatchFiles;     // paths of cache files queued since the last FinishThumbnails
    int Running = 0;
    std::optional<std::chrono::milliseconds> ThumbnailWait;
    std::optional<std::chrono::steady_clock::time_point> BatchStarted;   // first thumbnail queued
    THttpClient Http;                     // last: its destructor runs before the rest goes
};

TFetcher::TFetcher(TStopFlag* stop) : Impl(std::make_unique<TImpl>(stop)) {}

TFetcher::~TFetcher() = default;

TFetched TFetcher::FetchPage(const std::string& url, bool refresh)
{
    TFetched fetched;
    if (url.empty()) {
        fetched.Status = 404;
        return fetched;
    }
    const TSettings settings = CurrentSettings();
    const std::string name = CacheFileName(url);
    if (!refresh && ReadCacheFile(settings.TMP, name, fetched.Body)) {
        fetched.Status = 200;
        return fetched;
    }
    if (UseExternalDownloader.load()) {
        fetched.Status = -5;
        if (IsFetchableURL(url))
            RunPageDownloader(settings, url, name, Impl->Stop);
        if (ReadCacheFile(settings.TMP, name, fetched.Body))
            fetched.Status = 200;
        return fetched;
    }
    if (!IsFetchableURL(url)) {
        fetched.Status = UnsupportedSchemeStatus;
        return fetched;
    }
    if (Impl->Stopped()) {
        fetched.Status = TransferStoppedStatus;
        return fetched;
    }
    return Impl->Fetch(PageRequest(url), settings.TMP, name);
}

TFetched TFetcher::FetchPosted(const std::string& cacheKey, const TPostRequest& request, bool refresh)
{
    TFetched fetched;
    if (cacheKey.empty() || request.URL.empty()) {
        fetched.Status = 404;
        return fetched;
    }
    const TSettings settings = CurrentSettings();
    const std::string name = CacheFileName(cacheKey);
    if (!refresh && ReadCacheFile(settings.TMP, name, fetched.Body)) {
        fetched.Status = 200;
        return fetched;
    }
    if (!IsFetchableURL(request.URL)) {
        fetched.Status = UnsupportedSchemeStatus;
        return fetched;
    }
    if (Impl->Stopped()) {
        fetched.Status = TransferStoppedStatus;
        return fetched;
    }
    THttpRequest post = PageRequest(request.URL);
    post.Method = "POST";
    post.Body = request.Body;
    post.Headers.insert(post.Headers.begin(), "Content-Type: application/json");
    return Impl->Fetch(post, settings.TMP, name);
}

void TFetcher::QueuePage(const std::string& url, bool refresh, TPageArrived arrived)
{
    // The cache, the page downloader and every refusal answer at once, as FetchPage does.
    if (url.empty() || UseExternalDownloader.load() || !IsFetchableURL(url) || Impl->Stopped()) {
        arrived(FetchPage(url, refresh));
        return;
    }
    const TSettings settings = CurrentSettings();
    std::string name = CacheFileName(url);
    TFetched cached;
    if (!refresh && ReadCacheFile(settings.TMP, name, cached.Body)) {
        cached.Status = 200;
        arrived(std::move(cached));
        return;
    }
    Impl->Http.Start(PageRequest(url), [cacheDir = settings.TMP, name = std::move(name),
                                          arrived = std::move(arrived)](THttpResult&& result) {
        arrived(TImpl::PageAnswer(std::move(result), cacheDir, name));
    });
}

bool TFetcher::WaitForPages()
{
    return Impl->Http.RunUntilIdle() != THttpClient::TRunEnd::Stopped && !Impl->Stopped();
}

void TFetcher::ForgetPage(const std::string& url)
{
    if (url.empty())
        return;
    const TCacheDirectory cache(CurrentSettings().TMP);
    const std::string name = CacheFileName(url);
    if (cache.RegularFile(name, SIZE_MAX))
        cache.Remove(name);
}

void TFetcher::FetchThumbnail(const std::string& code, const std::string& url, std::string* target,
                              bool refresh)
{
    std::string scratch;
    std::string& bytes = target ? *target : scratch;
    bytes.clear();
    if (code.empty() || url.empty())
        return;
    const TSettings settings = CurrentSettings();
    const std::string name = ThumbnailFileName(code);
    if (!refresh && (target ? ReadThumbnailFile(settings.TMP, name, bytes) : IsThumbnailFile(settings.TMP, name)))
        return;
    const std::string decodedUrl = DecodeEntities(url);
    if (!IsFetchableURL(decodedUrl))
        return;
    if (UseExternalDownloader.load()) {
        RunPageDownloader(settings, decodedUrl, name, Impl->Stop);
        if (target)
            ReadThumbnailFile(settings.TMP, name, bytes);
        return;
    }
    if (Impl->Stopped())
        return;
    THttpResult result = Impl->Http.Send(ThumbnailRequest(decodedUrl));
    if (!result.Responded)
        return;
    StoreInCache(settings.TMP, name, result.Body);
    if (target)
        bytes = std::move(result.Body);
}

void TFetcher::QueueThumbnail(const std::string& code, const std::string& url, bool refresh)
{
    QueueThumbnail(code, url, refresh, {});
}

void TFetcher::QueueThumbnail(const std::string& code, const std::string& url, bool refresh, TThumbnailArrived arrived)
{
    if (code.empty() || url.empty() || Impl->Stopped())
        return;
    if (!Impl->BatchStarted)
        Impl->BatchStarted = std::chrono::steady_clock::now();
    const TSettings settings = CurrentSettings();
    std::string name = ThumbnailFileName(code);
    // A file already on its way is not fetched again for the cache alone; whoever waits for
    // the picture gets a fetch of its own.
    if (!arrived && !Impl->BatchFiles.insert(settings.TMP + name).second)
        return;
    if (!refresh) {
        std::string cached;
        if (arrived ? ReadThumbnailFile(settings.TMP, name, cached) : IsThumbnailFile(settings.TMP, name)) {
            if (arrived)
                arrived(cached);
            return;
        }
    }
    std::string decodedUrl = DecodeEntities(url);
    if (!IsFetchableURL(decodedUrl)) {
        if (arrived)
            arrived({});
        return;
    }
    if (UseExternalDownloader.load()) {
        // The page downloader runs one thumbnail after another, here on the caller's thread.
        const bool completed = RunPageDownloader(settings, decodedUrl, name, Impl->Stop);
        if (arrived && completed) {
            std::string bytes;
            ReadThumbnailFile(settings.TMP, name, bytes);
            arrived(bytes);
        }
        return;
    }
    Impl->Waiting.push_back({settings.TMP, std::move(name), std::move(decodedUrl), std::move(arrived)});
    Impl->StartWaitingThumbnails();
}

void TFetcher::LimitThumbnailWait(std::chrono::milliseconds wait)
{
    Impl->ThumbnailWait = wait;
}

bool TFetcher::FinishThumbnails()
{
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (Impl->ThumbnailWait && Impl->BatchStarted)
        deadline = *Impl->BatchStarted + *Impl->ThumbnailWait;
    const THttpClient::TRunEnd end = Impl->Http.RunUntilIdle(deadline);
    Impl->Waiting.clear();
    if (end == THttpClient::TRunEnd::DeadlinePassed)
        Impl->Http.Abandon();   // left to whoever shows them; nothing of theirs is kept
    Impl->Running = 0;
    Impl->BatchFiles.clear();
    Impl->BatchStarted.reset();
    // A stop may also have come between two transfers, or before a thumbnail was queued.
    return end != THttpClient::TRunEnd::Stopped && !Impl->Stopped();
}
