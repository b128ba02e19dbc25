#pragma once
// Pages and thumbnails through the disk cache, fetched by the built-in HTTP client (libcurl
// over OpenSSL) or by the external page downloader command.

#include "foundation/settings.h"
#include "foundation/stopflag.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

struct TFetched {
    int Status = 0;          // 200, 404 (empty URL), -5 (external downloader left no file),
                             // else the HTTP status or the client's failure code
    std::string Body;        // counts only with Status 200
    std::string Location;    // where a redirect answer pointed
};

// Sent with every page request to the site: its consent cookie with all optional uses
// refused ("Reject all"), so that the site answers with the page instead of its consent
// interstitial.
inline constexpr const char* ConsentCookieHeader = "Cookie: SOCS=CAE=";

// 32 lower-case hexadecimal digits of the MD5 digest of the URL's bytes.
std::string CacheFileName(const std::string& url);
// The cache file name of a thumbnail: DecodeEntities(code), with "%", "/" and NUL
// percent-encoded and "." / ".." mapped to "%2E" / "%2E%2E", so it stays inside the cache
// directory and two codes never share a file.
std::string ThumbnailFileName(const std::string& code);
// True for "http://" and "https://" URLs, the only ones ever fetched.
bool IsFetchableURL(const std::string& url);

// A request whose answer is kept in the cache like a page, under a text of the caller's. The
// built-in client sends it whether or not the external page downloader is chosen, since a
// downloader command can only fetch an address.
struct TPostRequest {
    std::string URL;
    std::string Body;    // sent as application/json
};

// What a scraper needs from the network and the cache; tools and tests hand in fakes.
class TFetchSource {
public:
    virtual ~TFetchSource() = default;
    virtual TFetched FetchPage(const std::string& url, bool refresh) = 0;
    // Answers `request` as FetchPage answers a URL, cached under `cacheKey`. Sources without a
    // network (saved pages, fakes) answer it as the page `cacheKey`.
    virtual TFetched FetchPosted(const std::string& cacheKey, const TPostRequest& request, bool refresh)
    {
        (void)request;
        return FetchPage(cacheKey, refresh);
    }
    // A page the scrapers could not read is not kept: the cached copy of `url` (or of a posted
    // request's key) is dropped, so the next load asks the site again.
    virtual void ForgetPage(const std::string& url) { (void)url; }
    // Starts fetching a page as FetchPage does, for a load that reads many pages side by side
    // (What's new); `arrived` gets the answer on this thread, from within this call or
    // WaitForPages. The caller bounds how many it has on their way at once. Sources without
    // a network answer at once.
    using TPageArrived = std::function<void(TFetched&&)>;
    virtual void QueuePage(const std::string& url, bool refresh, TPageArrived arrived)
    {
        arrived(FetchPage(url, refresh));
    }
    // Returns once every queued page has arrived; false when a stop request ended the wait
    // first (what was still on its way then arrives as stopped).
    virtual bool WaitForPages() { return true; }
    // Starts putting a thumbnail into the cache; it may still be on its way on return.
    virtual void QueueThumbnail(const std::string& code, const std::string& url, bool refresh) = 0;
    // Returns once every queued thumbnail is in the cache or has failed, or once the source's
    // wait for thumbnails is over (the rest are left to whoever shows them); false when a stop
    // request ended the wait first.
    virtual bool FinishThumbnails() = 0;
};

// One per worker (or per background thumbnail loader). Its requests share the process-wide
// connection pool; it runs at most MaxParallelThumbnails thumbnail transfers at once, and
// ends its own transfers or page downloader run at once when `stop` is requested. Settings
// are read from CurrentSettings() and UseExternalDownloader at each call.
class TFetcher final : public TFetchSource {
public:
    // A search page names twenty thumbnails, all fetched at once; a page naming hundreds
    // still opens no more than this many transfers for one load.
    static constexpr int MaxParallelThumbnails = 32;
    // Thumbnails are some tens of kilobytes; a larger (decoded) answer is dropped as it
    // arrives and never cached, and a larger cache file counts as absent.
    static constexpr size_t MaxThumbnailBytes = size_t(2) << 20;

    explicit TFetcher(TStopFlag* stop = nullptr);
    ~TFetcher() override;
    TFetcher(const TFetcher&) = delete;
    TFetcher& operator=(const TFetcher&) = delete;

    TFetched FetchPage(const std::string& url, bool refresh) override;
    TFetched FetchPosted(const std::string& cacheKey, const TPostRequest& request, bool refresh) override;
    void ForgetPage(const std::string& url) override;
    void QueuePage(const std::string& url, bool refresh, TPageArrived arrived) override;
    bool WaitForPages() override;
    void QueueThumbnail(const std::string& code, const std::string& url, bool refresh) override;
    bool FinishThumbnails() override;

    // FinishThumbnails waits at most `wait` from the first thumbnail queued since the last
    // call; what has not arrived by then is abandoned, not cached (built-in client only).
    void LimitThumbnailWait(std::chrono::milliseconds wait);

    // Like QueueThumbnail, and `arrived` then gets the picture bytes (empty when there are
    // none), on this thread, from within this call or FinishThumbnails; never after a stop
    // nor for a thumbnail abandoned at the end of the wait.
    using TThumbnailArrived = std::function<void(const std::string& bytes)>;
    void QueueThumbnail(const std::string& code, const std::string& url, bool refresh, TThumbnailArrived arrived);

    // Fetches one thumbnail at once; `target`, when given, receives the picture bytes (empty
    // when there are none).
    void FetchThumbnail(const std::string& code, const std::string& url, std::string* target, bool refresh);

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

// Reads a cached thumbnail without any network work; empty when it is not in the cache (or
// its file holds more than MaxThumbnailBytes).
std::string ReadCachedThumbnail(const std::string& cacheDir, const std::string& code);
// The status of a cached thumbnail's file (nullopt when the cache holds none), without
// reading it.
std::optional<struct stat> CachedThumbnailStatus(const std::string& cacheDir, const std::string& code);

// Runs the EDL command for one download into the cache file `name` and waits for it. The
// command writes a temporary file in the cache directory, which replaces the file only when
// the program exited with status 0 and left a non-empty file. Nothing runs unless
// CheckCacheDir answers true. Returns false when stopped. Used by TFetcher; exposed for tests.
bool RunPageDownloader(const TSettings& settings, const std::string& url, const std::string& name,
                       TStopFlag* stop);

// Test builds only: trust this CA file for HTTPS on top of nothing else. The program never
// calls it and keeps the system's trust store.
void TrustCertificateFileForTests(const std::string& pemFile);
// Test builds only: page requests that move almost nothing for `limit` fail as timed out
// (the program keeps THttpRequest's SlowSeconds).
void LimitSlowPagesForTests(std::chrono::seconds limit);
