#include "foundation/fetcher.h"

#include "foundation/atomicfile.h"
#include "foundation/httpclient.h"
#include "foundation/textroutines.h"

#include <openssl/evp.h>

#include <deque>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A cache file counts only as a regular file within the client's body cap: a directory or
// FIFO planted under the name would otherwise fail the read or block it, and a larger file
// (left by a page downloader, say) would be read whole at every redraw.
bool IsCacheFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
           && uint64_t(info.st_size) <= THttpClient::MaxBodyBytes;
}

bool ReadCacheFile(const std::string& path, std::string& bytes)
{
    return ReadWholeFile(path, bytes, THttpClient::MaxBodyBytes);
}

void StoreInCache(const std::string& cacheDir, const std::string& file, const std::string& bytes)
{
    if (CheckCacheDir(cacheDir))
        ReplaceFileAtomically(file, bytes);
}

} // namespace

std::string CacheFileName(const std::string& url)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(url.data(), url.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    static constexpr char Hex[] = "0123456789abcdef";
    std::string name;
    name.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        name.push_back(Hex[digest[i] >> 4]);
        name.push_back(Hex[digest[i] & 15]);
    }
    return name;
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
        ReadCacheFile(cacheDir + ThumbnailFileName(code), bytes);
    return bytes;
}

void TrustCertificateFileForTests(const std::string& pemFile)
{
    SetTrustedCertificateFile(pemFile);
}

struct TFetcher::TImpl {
    struct TThumbnailJob {
        std::string CacheDir;
        std::string File;
        std::string Url;
        TThumbnailArrived Arrived;
    };

    explicit TImpl(TStopFlag* stop) : Stop(stop), Http(stop) {}

    bool Stopped() const { return Stop && Stop->IsRequested(); }

    // A page's request; a 200 answer is kept in `file`.
    TFetched Fetch(const THttpRequest& request, const std::string& cacheDir, const std::string& file)
    {
        return PageAnswer(Http.Send(request), cacheDir, file);
    }

    static TFetched PageAnswer(THttpResult&& result, const std::string& cacheDir, const std::string& file)
    {
        TFetched fetched;
        fetched.Status = result.Status;
        fetched.Location = std::move(result.Location);
        if (result.Responded && result.Status == 200) {
            StoreInCache(cacheDir, file, result.Body);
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
            const std::string url = job.Url;
            Http.Start(url, [this, job = std::move(job)](THttpResult&& result) {
                --Running;
                // Whatever response came back is the thumbnail, error pages included; a
                // transfer without a response keeps the older copy.
                if (result.Responded)
                    StoreInCache(job.CacheDir, job.File, result.Body);
                if (job.Arrived && !Stopped())
                    job.Arrived(result.Responded ? result.Body : std::string());
                StartWaitingThumbnails();
            });
        }
    }

    TStopFlag* Stop;
    std::deque<TThumbnailJob> Waiting;    // HTTP thumbnails beyond the parallel limit
    std::set<std::string> BatchFiles;     // cache files queued since the last FinishThumbnails
    int Running = 0;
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
    const std::string file = settings.TMP + CacheFileName(url);
    if (!refresh && ReadCacheFile(file, fetched.Body)) {
        fetched.Status = 200;
        return fetched;
    }
    if (UseExternalDownloader.load()) {
        fetched.Status = -5;
        if (IsFetchableURL(url))
            RunPageDownloader(settings, url, file, Impl->Stop);
        if (ReadCacheFile(file, fetched.Body))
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
    THttpRequest request;
    request.Url = url;
    request.Headers = {ConsentCookieHeader};
    return Impl->Fetch(request, settings.TMP, file);
}

TFetched TFetcher::FetchPosted(const std::string& cacheKey, const TPostRequest& request, bool refresh)
{
    TFetched fetched;
    if (cacheKey.empty() || request.URL.empty()) {
        fetched.Status = 404;
        return fetched;
    }
    const TSettings settings = CurrentSettings();
    const std::string file = settings.TMP + CacheFileName(cacheKey);
    if (!refresh && ReadCacheFile(file, fetched.Body)) {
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
    THttpRequest post;
    post.Method = "POST";
    post.Url = request.URL;
    post.Body = request.Body;
    post.Headers = {"Content-Type: application/json", ConsentCookieHeader};
    return Impl->Fetch(post, settings.TMP, file);
}

void TFetcher::QueuePage(const std::string& url, bool refresh, TPageArrived arrived)
{
    // The cache, the page downloader and every refusal answer at once, as FetchPage does.
    if (url.empty() || UseExternalDownloader.load() || !IsFetchableURL(url) || Impl->Stopped()) {
        arrived(FetchPage(url, refresh));
        return;
    }
    const TSettings settings = CurrentSettings();
    std::string file = settings.TMP + CacheFileName(url);
    TFetched cached;
    if (!refresh && ReadCacheFile(file, cached.Body)) {
        cached.Status = 200;
        arrived(std::move(cached));
        return;
    }
    THttpRequest request;
    request.Url = url;
    request.Headers = {ConsentCookieHeader};
    Impl->Http.Start(std::move(request), [cacheDir = settings.TMP, file = std::move(file),
                                          arrived = std::move(arrived)](THttpResult&& result) {
        arrived(TImpl::PageAnswer(std::move(result), cacheDir, file));
    });
}

bool TFetcher::WaitForPages()
{
    return Impl->Http.RunUntilIdle() && !Impl->Stopped();
}

void TFetcher::ForgetPage(const std::string& url)
{
    if (url.empty())
        return;
    const std::string file = CurrentSettings().TMP + CacheFileName(url);
    if (IsRegularFile(file))
        ::unlink(file.c_str());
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
    const std::string file = settings.TMP + ThumbnailFileName(code);
    if (!refresh && (target ? ReadCacheFile(file, bytes) : IsCacheFile(file)))
        return;
    const std::string decodedUrl = DecodeEntities(url);
    if (!IsFetchableURL(decodedUrl))
        return;
    if (UseExternalDownloader.load()) {
        RunPageDownloader(settings, decodedUrl, file, Impl->Stop);
        if (target)
            ReadCacheFile(file, bytes);
        return;
    }
    if (Impl->Stopped())
        return;
    THttpResult result = Impl->Http.Get(decodedUrl);
    if (!result.Responded)
        return;
    StoreInCache(settings.TMP, file, result.Body);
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
    const TSettings settings = CurrentSettings();
    std::string file = settings.TMP + ThumbnailFileName(code);
    // A file already on its way is not fetched again for the cache alone; whoever waits for
    // the picture gets a fetch of its own.
    if (!arrived && !Impl->BatchFiles.insert(file).second)
        return;
    if (!refresh) {
        std::string cached;
        if (arrived ? ReadCacheFile(file, cached) : IsCacheFile(file)) {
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
        const bool completed = RunPageDownloader(settings, decodedUrl, file, Impl->Stop);
        if (arrived && completed) {
            std::string bytes;
            ReadCacheFile(file, bytes);
            arrived(bytes);
        }
        return;
    }
    Impl->Waiting.push_back({settings.TMP, std::move(file), std::move(decodedUrl), std::move(arrived)});
    Impl->StartWaitingThumbnails();
}

bool TFetcher::FinishThumbnails()
{
    // A stop may also have come between two transfers, or before a thumbnail was queued.
    const bool completed = Impl->Http.RunUntilIdle() && !Impl->Stopped();
    Impl->Waiting.clear();
    Impl->Running = 0;
    Impl->BatchFiles.clear();
    return completed;
}
