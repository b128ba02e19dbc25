#include "foundation/httpclient.h"

#include <curl/curl.h>

#include <mutex>
#include <vector>

namespace {

std::mutex TrustLock;
std::string TrustedCertificateFile;   // empty: the system's store

void EnsureCurlReady()
{
    // curl_global_init is not safe to race with itself; a function-local static runs it once.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

std::string CurrentTrustedCertificateFile()
{
    std::lock_guard<std::mutex> lock(TrustLock);
    return TrustedCertificateFile;
}

} // namespace

void SetTrustedCertificateFile(const std::string& pemFile)
{
    std::lock_guard<std::mutex> lock(TrustLock);
    TrustedCertificateFile = pemFile;
}

struct THttpClient::TTransfer {
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;   // the request's own header lines
    std::string Body;
    TDone Done;
    bool Finished = false;
    CURLcode Result = CURLE_OK;

    static size_t Write(char* data, size_t size, size_t count, void* self)
    {
        auto* transfer = static_cast<TTransfer*>(self);
        const size_t n = size * count;
        if (n > MaxBodyBytes - transfer->Body.size())
            return 0;   // ends the transfer with CURLE_WRITE_ERROR
        transfer->Body.append(data, n);
        return n;
    }
};

THttpClient::THttpClient(TStopFlag* stop) : Stop(stop)
{
    EnsureCurlReady();
    Multi = curl_multi_init();
}

THttpClient::~THttpClient()
{
    for (auto& transfer : Transfers)
        Drop(*transfer);
    Transfers.clear();
    if (Multi)
        curl_multi_cleanup(Multi);
}

void THttpClient::Drop(TTransfer& transfer)
{
    if (transfer.Easy) {
        curl_multi_remove_handle(Multi, transfer.Easy);
        curl_easy_cleanup(transfer.Easy);
        transfer.Easy = nullptr;
    }
    curl_slist_free_all(transfer.Headers);
    transfer.Headers = nullptr;
}

void THttpClient::Start(const std::string& url, TDone done)
{
    THttpRequest request;
    request.Url = url;
    Start(request, std::move(done));
}

void THttpClient::Start(const THttpRequest& request, TDone done)
{
    const std::string& url = request.Url;
    auto transfer = std::make_unique<TTransfer>();
    transfer->Done = std::move(done);
    CURL* easy = Multi ? curl_easy_init() : nullptr;
    if (!easy) {
        transfer->Finished = true;
        transfer->Result = CURLE_OUT_OF_MEMORY;
        Transfers.push_back(std::move(transfer));
        return;
    }
    transfer->Easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, TimeoutSeconds);
    // Worker threads: no SIGALRM for name look-up time-outs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TTransfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (request.Method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.Body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.Body.c_str());
    }
    for (const std::string& line : request.Headers)
        if (curl_slist* more = curl_slist_append(transfer->Headers, line.c_str()))
            transfer->Headers = more;
    if (transfer->Headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->Headers);
    if (const std::string ca = CurrentTrustedCertificateFile(); !ca.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());   // libcurl copies the text
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    if (curl_multi_add_handle(Multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        transfer->Easy = nullptr;
        transfer->Finished = true;
        transfer->Result = CURLE_OUT_OF_MEMORY;
    }
    Transfers.push_back(std::move(transfer));
}

THttpResult THttpClient::Get(const std::string& url)
{
    THttpRequest request;
    request.Url = url;
    return Send(request);
}

THttpResult THttpClient::Send(const THttpRequest& request)
{
    THttpResult result;
    bool ended = false;
    Start(request, [&](THttpResult&& r) {
        result = std::move(r);
        ended = true;
    });
    if (!Run([&] { return ended; }) && !ended) {
        result = {};
        result.Status = TransferStoppedStatus;
    }
    return result;
}

bool THttpClient::RunUntilIdle()
{
    return Run([this] { return Transfers.empty(); });
}

bool THttpClient::Run(const std::function<bool()>& finished)
{
    if (Stop)
        Stop->SetWaker([multi = Multi] { curl_multi_wakeup(multi); });
    bool stopped = false;
    for (;;) {
        CollectFinished();
        if (finished())
            break;
        // Checked after the waker is in place: a request from now on wakes the poll below.
        if (Stop && Stop->IsRequested()) {
            stopped = true;
            break;
        }
        int running = 0;
        curl_multi_perform(Multi, &running);
        CollectFinished();
        if (finished())
            break;
        // A long fallback only: the waker ends the wait at once on a stop request.
        curl_multi_poll(Multi, nullptr, 0, 10000, nullptr);
    }
    if (Stop)
        Stop->SetWaker({});
    if (stopped)
        AbortAll();
    return !stopped;
}

void THttpClient::CollectFinished()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        void* self = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &self);
        auto* transfer = static_cast<TTransfer*>(self);
        transfer->Finished = true;
        transfer->Result = message->data.result;
    }
    // The handlers may start new transfers, so the finished ones are taken out first.
    std::vector<std::unique_ptr<TTransfer>> ended;
    for (auto it = Transfers.begin(); it != Transfers.end();) {
        if ((*it)->Finished) {
            ended.push_back(std::move(*it));
            it = Transfers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& transfer : ended) {
        THttpResult result;
        long status = 0;
        if (transfer->Easy && transfer->Result == CURLE_OK)
            curl_easy_getinfo(transfer->Easy, CURLINFO_RESPONSE_CODE, &status);
        if (transfer->Result == CURLE_OK && status > 0) {
            result.Responded = true;
            result.Status = int(status);
            result.Body = std::move(transfer->Body);
            char* location = nullptr;
            if (curl_easy_getinfo(transfer->Easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
                result.Location = location;
        } else {
            result.Status = TransferFailureStatus(transfer->Result == CURLE_OK ? CURLE_RECV_ERROR
                                                                                : int(transfer->Result));
        }
        Drop(*transfer);
        if (transfer->Done)
            transfer->Done(std::move(result));
    }
}

void THttpClient::AbortAll()
{
    // Handlers run after the list is emptied, so a handler that starts a transfer is not
    // caught in this loop; that transfer waits for the next Run, which the stop ends too.
    std::list<std::unique_ptr<TTransfer>> aborted;
    aborted.swap(Transfers);
    for (auto& transfer : aborted)
        Drop(*transfer);
    for (auto& transfer : aborted) {
        THttpResult result;
        result.Status = TransferStoppedStatus;
        if (transfer->Done)
            transfer->Done(std::move(result));
    }
}
