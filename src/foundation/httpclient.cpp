#include "foundation/httpclient.h"

#include "foundation/connectionpool.h"

#include <mutex>

namespace {

std::mutex TrustLock;
std::string TrustedCertificateFile;   // empty: the system's store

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

THttpClient::THttpClient(TStopFlag* stop) : Stop(stop), Mailbox(std::make_shared<TTransferMailbox>()) {}

THttpClient::~THttpClient()
{
    if (!Pending.empty())
        CancelPooledTransfers(Mailbox.get());
}

void THttpClient::Start(THttpRequest request, TDone done)
{
    const uint64_t id = ++NextId;
    Pending.emplace(id, std::move(done));
    StartPooledTransfer(Mailbox, id, std::move(request), CurrentTrustedCertificateFile());
}

void THttpClient::Start(const std::string& url, TDone done)
{
    THttpRequest request;
    request.Url = url;
    Start(std::move(request), std::move(done));
}

THttpResult THttpClient::Send(THttpRequest request)
{
    THttpResult result;
    bool ended = false;
    Start(std::move(request), [&](THttpResult&& r) {
        result = std::move(r);
        ended = true;
    });
    if (Run([&] { return ended; }) == TRunEnd::Stopped && !ended) {
        result = {};
        result.Status = TransferStoppedStatus;
    }
    return result;
}

THttpResult THttpClient::Get(const std::string& url)
{
    THttpRequest request;
    request.Url = url;
    return Send(std::move(request));
}

THttpClient::TRunEnd THttpClient::RunUntilIdle(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    return Run([this] { return Pending.empty(); }, deadline);
}

void THttpClient::Abandon()
{
    if (Pending.empty())
        return;
    CancelPooledTransfers(Mailbox.get());
    Pending.clear();
    Mailbox->Take();
}

THttpClient::TRunEnd THttpClient::Run(const std::function<bool()>& finished,
                                      std::optional<std::chrono::steady_clock::time_point> deadline)
{
    // From here on a stop request ends the wait below at once (also one that came before).
    const std::stop_callback wake(Stop ? Stop->Token() : std::stop_token(), [mailbox = Mailbox] { mailbox->Wake(); });
    TRunEnd end = TRunEnd::Idle;
    for (;;) {
        Deliver(Mailbox->Take());
        if (finished())
            break;
        if (Stop && Stop->IsRequested()) {
            end = TRunEnd::Stopped;
            break;
        }
        if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            end = TRunEnd::DeadlinePassed;
            break;
        }
        Deliver(Mailbox->Wait(deadline));
    }
    if (end == TRunEnd::Stopped)
        AbortAll();
    return end;
}

void THttpClient::Deliver(std::deque<std::pair<uint64_t, THttpResult>> results)
{
    for (auto& [id, result] : results) {
        const auto it = Pending.find(id);
        if (it == Pending.end())
            continue;   // abandoned after a stop
        TDone done = std::move(it->second);
        Pending.erase(it);
        if (done)
            done(std::move(result));
    }
}

void THttpClient::AbortAll()
{
    // Handlers run after the list is emptied, so a handler that starts a transfer is not
    // caught in this loop; that transfer waits for the next Run, which the stop ends too.
    CancelPooledTransfers(Mailbox.get());
    std::map<uint64_t, TDone> aborted;
    aborted.swap(Pending);
    Mailbox->Take();   // answers that came in meanwhile are no longer wanted
    for (auto& [id, done] : aborted) {
        THttpResult result;
        result.Status = TransferStoppedStatus;
        if (done)
            done(std::move(result));
    }
}
