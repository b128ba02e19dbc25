#pragma once
// The network module (libqubo-network.so): the connection pool over libcurl, which the core
// loads on the first transfer (connectionpool.cpp). The program thus links no libcurl, nor the
// libraries libcurl's build pulls in (TLS, LDAP, Kerberos, SSH, RTMP, ...), and loads them only
// once it goes to the network. The module hands the core this table of entry points.

#include "foundation/httpclient.h"
#include "foundation/transfermailbox.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct TNetworkModule {
    // What the core checks before it uses the rest: a module of another build would pass
    // records it does not lay out alike.
    unsigned Interface;
    const char* Version;   // the program's version (QUBO_VERSION)
    size_t RequestSize, ResultSize, MailboxSize;

    void (*StartTransfer)(const std::shared_ptr<TTransferMailbox>& mailbox, uint64_t id, THttpRequest request,
                          std::string trustedCaFile);
    void (*CancelTransfers)(const TTransferMailbox* mailbox);
    void (*CloseAllConnections)();
    std::string (*AcceptedEncodings)();
};

inline constexpr unsigned NetworkModuleInterface = 1;
inline constexpr char NetworkModuleFile[] = "libqubo-network.so";
// extern "C" const TNetworkModule* QuboNetworkModule(), exported by the module.
inline constexpr char NetworkModuleEntry[] = "QuboNetworkModule";

// The table the two sides compare.
inline bool SameBuild(const TNetworkModule& module, const char* version)
{
    return module.Interface == NetworkModuleInterface && std::string(module.Version) == version
           && module.RequestSize == sizeof(THttpRequest) && module.ResultSize == sizeof(THttpResult)
           && module.MailboxSize == sizeof(TTransferMailbox);
}
