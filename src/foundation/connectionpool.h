#pragma once
// The process-wide connection pool: one network thread drives every HTTP transfer of the
// program on one libcurl multi handle, so the loads, the background thumbnail loader and
// the next search reuse each other's open connections, TLS sessions and name look-ups. A
// client hands in its requests with a mailbox of its own, gets each answer posted there, and
// can abandon its own transfers at any moment without touching anyone else's. The pool lives
// in the network module (networkmodule.h), loaded with its thread on the first transfer;
// without the module every transfer fails at once.

#include "foundation/httpclient.h"
#include "foundation/transfermailbox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Starts a transfer; its result is posted to `mailbox` under `id`. `trustedCaFile`, when not
// empty, replaces the system's trust store (tests).
void StartPooledTransfer(const std::shared_ptr<TTransferMailbox>& mailbox, uint64_t id, THttpRequest request,
                         std::string trustedCaFile);
// Abandons every transfer of `mailbox` that still runs; nothing more is posted for them.
void CancelPooledTransfers(const TTransferMailbox* mailbox);
// Ends every transfer (each posted as stopped), closes every connection and ends the network
// thread; a later transfer starts a fresh pool. Never waits on a name look-up. Called when the
// program ends.
void CloseAllConnections();

// The Accept-Encoding list the client sends: those of gzip, br and zstd that libcurl here
// can decode.
std::string AcceptedEncodings();

// Where the network module is looked for, first to last: beside the program, then where the
// installed layout puts it relative to the program (the build tree mirrors that layout for
// the programs it builds one folder below its top).
std::vector<std::string> NetworkModulePlaces(const std::string& programDirectory);
