/*
 * Forwards each pool call to a function table that a shared library, loaded at run time, hands
 * out. Module() makes at most one load attempt per process and keeps its outcome in Loaded or
 * LoadFailed. Starting a transfer or asking for the encodings may trigger that load; cancelling
 * and closing only look at Loaded, so they do nothing until a load has succeeded.
 */
#include "foundation/connectionpool.h"

#include "foundation/networkmodule.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>

std::vector<std::string> NetworkModulePlaces(const std::string& programDirectory)
{
    // "/opt/q" becomes "/opt/q/", while an empty directory stays empty: adding a slash to it would
    // point at the root.
    const std::string dir = programDirectory.empty() || programDirectory.back() == '/' ? programDirectory
                                                                                      : programDirectory + "/";
    return {dir + NetworkModuleFile, dir + QUBO_NETWORK_MODULE_FROM_PROGRAM + "/" + NetworkModuleFile};
}

namespace {

std::mutex LoadLock;   // one load at a time; the table, once there, is only read
std::atomic<const TNetworkModule*> Loaded{nullptr};
bool LoadFailed = false;   // under LoadLock

const TNetworkModule* OpenModule(std::string& failure)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        failure = "the program's own path is unknown";
        return nullptr;
    }
    // The first place where the file exists decides: if it fails to load or to match, the later
    // place is not tried.
    for (const std::string& place : NetworkModulePlaces(program.parent_path().string())) {
        if (!std::filesystem::exists(place, error))
            continue;
        // Never closed: its threads and its clean-up at exit stay with the program.
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            failure = dlerror();
            return nullptr;
        }
        using TEntry = const TNetworkModule* (*)();
        const auto entry = reinterpret_cast<TEntry>(dlsym(handle, NetworkModuleEntry));
        const TNetworkModule* module = entry ? entry() : nullptr;
        // A missing entry symbol and a null table end here too, with the same message, before
        // anything is called through the table.
        if (!module || !SameBuild(*module, QUBO_VERSION)) {
            failure = place + " belongs to another build";
            return nullptr;
        }
        return module;
    }
    failure = std::string(NetworkModuleFile) + " is missing beside the program and in "
              + NetworkModulePlaces(program.parent_path().string()).back();
    return nullptr;
}

// The module, loaded on first use; nullptr when it cannot be had (said once on the error
// output), and then every transfer fails at once.
const TNetworkModule* Module()
{
    if (const TNetworkModule* module = Loaded.load(std::memory_order_acquire))
        return module;
    std::lock_guard<std::mutex> lock(LoadLock);
    // Another thread may have finished the load while this one waited; the mutex already orders
    // the accesses, so relaxed is enough.
    if (const TNetworkModule* module = Loaded.load(std::memory_order_relaxed))
        return module;
    // A failure is final for the process: a module put in place afterwards is not noticed.
    if (LoadFailed)
        return nullptr;
    std::string failure;
    const TNetworkModule* module = OpenModule(failure);
    if (!module) {
        LoadFailed = true;
        std::fprintf(stderr, "QUBO: no network: %s\n", failure.c_str());
        return nullptr;
    }
    // Pairs with the acquire loads: a thread that sees the pointer without taking the lock also
    // sees the table behind it.
    Loaded.store(module, std::memory_order_release);
    return module;
}

} // namespace

void StartPooledTransfer(const std::shared_ptr<TTransferMailbox>& mailbox, uint64_t id, THttpRequest request,
                         std::string trustedCaFile)
{
    if (const TNetworkModule* module = Module()) {
        module->StartTransfer(mailbox, id, std::move(request), std::move(trustedCaFile));
        return;
    }
    // The caller still gets its answer under `id`, posted on its own thread before this returns.
    THttpResult failed;
    failed.Status = TransferFailureStatus(2);   // CURLE_FAILED_INIT
    mailbox->Post(id, std::move(failed));
}

void CancelPooledTransfers(const TTransferMailbox* mailbox)
{
    // Without the module nothing was started that could be cancelled.
    if (const TNetworkModule* module = Loaded.load(std::memory_order_acquire))
        module->CancelTransfers(mailbox);
}

void CloseAllConnections()
{
    if (const TNetworkModule* module = Loaded.load(std::memory_order_acquire))
        module->CloseAllConnections();
}

std::string AcceptedEncodings()
{
    const TNetworkModule* module = Module();
    return module ? module->AcceptedEncodings() : std::string();
}
