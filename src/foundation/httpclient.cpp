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
    if (!Run([&] { return ended; }) && !ended) {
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

bool THttpClient::RunUntilIdle()
{
    return Run([this] { return Pending.empty(); });
}

bool THttpClient::Run(const std::function<bool()>& finished)
{
    if (Stop)
        Stop->SetWaker([mailbox = Mailbox] { mailbox->Wake(); });
    bool stopped = false;
    for (;;) {
        Deliver(Mailbox->Take());
        if (finished())
            break;
        // Checked after the waker is in place: a request from now on ends the wait below.
        if (Stop && Stop->IsRequested()) {
            stopped = true;
            break;
        }
        Deliver(Mailbox->Wait());
    }
    if (Stop)
        Stop->SetWaker({});
    if (stopped)
        AbortAll();
    return !stopped;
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
