// The network module: the process-wide connection pool over libcurl (connectionpool.h tells
// what it does), built as a library of its own that the core loads on the first transfer
// (networkmodule.h). One network thread drives every transfer on one libcurl multi handle.

#include "foundation/networkmodule.h"

#include <curl/curl.h>

#include <array>
#include <cstdlib>
#include <list>
#include <string_view>
#include <thread>

namespace {

std::string CurlAcceptedEncodings()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    std::string list;
    auto add = [&](bool supported, const char* name) {
        if (!supported)
            return;
        if (!list.empty())
            list += ", ";
        list += name;
    };
    add(info->features & CURL_VERSION_LIBZ, "gzip");
    add(info->features & CURL_VERSION_BROTLI, "br");
    add(info->features & CURL_VERSION_ZSTD, "zstd");
    return list;
}

// Idle connections kept for later requests: enough for two pages' worth of thumbnails over
// HTTP/1.1 to two hosts.
constexpr long KeptConnections = 64;

// The scheme in any case, as the core's address checks take it.
bool IsHttps(std::string_view url)
{
    constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size())
        return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if ((url[i] >= 'A' && url[i] <= 'Z' ? char(url[i] - 'A' + 'a') : url[i]) != scheme[i])
            return false;
    return true;
}

void EnsureCurlReady()
{
    // curl_global_init is not safe to race with itself; a function-local static runs it once.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}


struct TCommand {
    enum TKind { Start, Cancel } Kind = Start;
    std::shared_ptr<TTransferMailbox> Mailbox;   // Start
    const TTransferMailbox* Of = nullptr;        // Cancel
    uint64_t Id = 0;
    THttpRequest Request;
    std::string TrustedCaFile;
};

struct TTransfer {
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;
    std::shared_ptr<TTransferMailbox> Mailbox;
    uint64_t Id = 0;
    std::string Body;
    size_t MaxBodyBytes = 0;

    static size_t Write(char* data, size_t size, size_t count, void* self)
    {
        auto* transfer = static_cast<TTransfer*>(self);
        const size_t n = size * count;
        if (n > transfer->MaxBodyBytes - transfer->Body.size())
            return 0;   // ends the transfer with CURLE_WRITE_ERROR
        transfer->Body.append(data, n);
        return n;
    }
};

THttpResult FailedResult(CURLcode code)
{
    THttpResult result;
    result.Status = TransferFailureStatus(int(code));
    return result;
}

// One life of the pool: a multi handle, its network thread and what runs on it. Every
// libcurl call on the handles happens on that thread, except curl_multi_wakeup.
class TPoolRun {
public:
    TPoolRun()
    {
        Multi = curl_multi_init();
        Share = curl_share_init();
        if (Multi)
            curl_multi_setopt(Multi, CURLMOPT_MAXCONNECTS, KeptConnections);
        if (Share) {
            curl_share_setopt(Share, CURLSHOPT_LOCKFUNC, &TPoolRun::LockShare);
            curl_share_setopt(Share, CURLSHOPT_UNLOCKFUNC, &TPoolRun::UnlockShare);
            curl_share_setopt(Share, CURLSHOPT_USERDATA, this);
            // Connections and look-ups live in the multi handle; TLS sessions in the share,
            // so that a new connection to a known host resumes its session.
            curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        }
        Thread = std::thread([this] { Main(); });
    }

    ~TPoolRun()
    {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Ending = true;
            WakeLocked();
        }
        Thread.join();
        if (Multi)
            curl_multi_cleanup(Multi);   // closes every kept connection
        if (Share)
            curl_share_cleanup(Share);
    }

    TPoolRun(const TPoolRun&) = delete;
    TPoolRun& operator=(const TPoolRun&) = delete;

    void Push(TCommand command)
    {
        std::lock_guard<std::mutex> lock(Lock);
        Commands.push_back(std::move(command));
        WakeLocked();
    }

private:
    // Under Lock, so that the multi handle cannot be cleaned up meanwhile.
    void WakeLocked()
    {
        if (Multi)
            curl_multi_wakeup(Multi);
        else
            Pushed.notify_all();
    }

    static void LockShare(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<TPoolRun*>(self)->ShareLocks[size_t(data) % ShareLockCount].lock();
    }
    static void UnlockShare(CURL*, curl_lock_data data, void* self)
    {
        static_cast<TPoolRun*>(self)->ShareLocks[size_t(data) % ShareLockCount].unlock();
    }

    void Main()
    {
        for (;;) {
            std::deque<TCommand> commands;
            bool ending = false;
            {
                std::unique_lock<std::mutex> lock(Lock);
                if (!Multi)   // out of memory at the start: every transfer fails at once
                    Pushed.wait(lock, [this] { return Ending || !Commands.empty(); });
                commands.swap(Commands);
                ending = Ending;
            }
            for (TCommand& command : commands)
                Apply(command, ending);
            if (ending)
                break;
            if (!Multi)
                continue;
            int running = 0;
            curl_multi_perform(Multi, &running);
            CollectFinished();
            // libcurl shortens the wait to its own next timer; a new command wakes it.
            curl_multi_poll(Multi, nullptr, 0, 1000, nullptr);
        }
        while (!Active.empty()) {
            TTransfer& transfer = Active.front();
            transfer.Mailbox->Post(transfer.Id, FailedResult(CURLE_ABORTED_BY_CALLBACK));
            Remove(Active.begin());
        }
    }

    void Apply(TCommand& command, bool ending)
    {
        if (command.Kind == TCommand::Cancel) {
            for (auto it = Active.begin(); it != Active.end();) {
                auto next = std::next(it);
                if (it->Mailbox.get() == command.Of)
                    Remove(it);
                it = next;
            }
            return;
        }
        if (ending || !Multi) {
            command.Mailbox->Post(command.Id, FailedResult(ending ? CURLE_ABORTED_BY_CALLBACK : CURLE_OUT_OF_MEMORY));
            return;
        }
        if (const CURLcode failed = Add(command); failed != CURLE_OK)
            command.Mailbox->Post(command.Id, FailedResult(failed));
    }

    CURLcode Add(TCommand& command)
    {
        CURL* easy = curl_easy_init();
        if (!easy)
            return CURLE_OUT_OF_MEMORY;
        TTransfer& transfer = Active.emplace_back();
        transfer.Easy = easy;
        transfer.Mailbox = std::move(command.Mailbox);
        transfer.Id = command.Id;
        const THttpRequest& request = command.Request;
        transfer.MaxBodyBytes = request.MaxBodyBytes;
        const bool tls = IsHttps(request.Url);

        curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, THttpClient::TimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, request.SlowBytesPerSecond);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, request.SlowSeconds);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // A transfer dropped during its name look-up leaves the resolver thread behind
        // instead of waiting for it: a stop or the program's end never waits on a look-up.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
        if (tls)   // wait for a connection being set up to learn whether it multiplexes
            curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
        if (static const std::string encodings = CurlAcceptedEncodings(); !encodings.empty())
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, encodings.c_str());
        if (Share)
            curl_easy_setopt(easy, CURLOPT_SHARE, Share);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TTransfer::Write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        if (!command.TrustedCaFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, command.TrustedCaFile.c_str());   // copied
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        }
        if (request.Method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.Body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.Body.c_str());
        } else if (request.Method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
        }
        for (const std::string& header : request.Headers)
            if (curl_slist* grown = curl_slist_append(transfer.Headers, header.c_str()))
                transfer.Headers = grown;
        if (transfer.Headers)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.Headers);

        if (curl_multi_add_handle(Multi, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            curl_slist_free_all(transfer.Headers);
            Active.pop_back();
            return CURLE_OUT_OF_MEMORY;
        }
        return CURLE_OK;
    }

    void Remove(std::list<TTransfer>::iterator it)
    {
        curl_multi_remove_handle(Multi, it->Easy);
        curl_easy_cleanup(it->Easy);
        curl_slist_free_all(it->Headers);
        Active.erase(it);
    }

    void CollectFinished()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            void* self = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &self);
            const CURLcode code = message->data.result;
            auto it = Active.begin();
            while (it != Active.end() && &*it != self)
                ++it;
            if (it == Active.end())
                continue;
            THttpResult result;
            long status = 0;
            if (code == CURLE_OK)
                curl_easy_getinfo(it->Easy, CURLINFO_RESPONSE_CODE, &status);
            if (code == CURLE_OK && status > 0) {
                result.Responded = true;
                result.Status = int(status);
                result.Body = std::move(it->Body);
                char* location = nullptr;
                if (curl_easy_getinfo(it->Easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
                    result.Location = location;
            } else {
                result = FailedResult(code == CURLE_OK ? CURLE_RECV_ERROR : code);
            }
            std::shared_ptr<TTransferMailbox> mailbox = it->Mailbox;
            const uint64_t id = it->Id;
            Remove(it);
            mailbox->Post(id, std::move(result));
        }
    }

    static constexpr size_t ShareLockCount = 8;

    std::mutex Lock;                  // guards Commands and Ending
    std::condition_variable Pushed;   // with Lock, when there is no multi handle to wake
    std::deque<TCommand> Commands;
    bool Ending = false;
    CURLM* Multi = nullptr;
    CURLSH* Share = nullptr;
    std::array<std::mutex, ShareLockCount> ShareLocks;
    std::list<TTransfer> Active;      // network thread only
    std::thread Thread;
};

std::mutex PoolLock;   // guards Current
TPoolRun* Current = nullptr;

void CloseAll();

void StartTransfer(const std::shared_ptr<TTransferMailbox>& mailbox, uint64_t id, THttpRequest request,
                   std::string trustedCaFile)
{
    EnsureCurlReady();
    TCommand command;
    command.Kind = TCommand::Start;
    command.Mailbox = mailbox;
    command.Id = id;
    command.Request = std::move(request);
    command.TrustedCaFile = std::move(trustedCaFile);
    std::lock_guard<std::mutex> lock(PoolLock);
    if (!Current) {
        // Registered after libcurl (and so OpenSSL) set themselves up, so it runs before
        // their own clean-up at exit.
        static const int closedAtExit = std::atexit(CloseAll);
        (void)closedAtExit;
        Current = new TPoolRun;
    }
    Current->Push(std::move(command));
}

void CancelTransfers(const TTransferMailbox* mailbox)
{
    TCommand command;
    command.Kind = TCommand::Cancel;
    command.Of = mailbox;
    std::lock_guard<std::mutex> lock(PoolLock);
    if (Current)
        Current->Push(std::move(command));
}

void CloseAll()
{
    TPoolRun* run = nullptr;
    {
        std::lock_guard<std::mutex> lock(PoolLock);
        run = std::exchange(Current, nullptr);
    }
    delete run;
}

const TNetworkModule Module{NetworkModuleInterface, QUBO_VERSION, sizeof(THttpRequest), sizeof(THttpResult),
                            sizeof(TTransferMailbox), StartTransfer, CancelTransfers, CloseAll,
                            CurlAcceptedEncodings};

} // namespace

extern "C" __attribute__((visibility("default"))) const TNetworkModule* QuboNetworkModule()
{
    return &Module;
}
