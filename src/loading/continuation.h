#pragma once
// The next batch of today's search results. The site pages its results only through a POST
// to its search endpoint, with the client's name and version and an opaque token. A batch is
// a step of its own, whose target is a text that holds all three:
//   SITE_ORIGIN "/results?continuation=" TOKEN "&cname=" NAME "&cver=" VERSION
// (each value EncodeQuery'd), so Back, Forward, the session and a restart replay it from the
// cache, which keeps the answer under that target.

#include <optional>
#include <string>
#include <string_view>

struct TContinuation {
    std::string Token;           // sent exactly as the page wrote it
    std::string ClientName;      // "WEB"
    std::string ClientVersion;   // "2.20260123.01.00"
};

// The query of the ">" pager link that opens the batch (PagerLinkURL makes its target).
std::string ContinuationQuery(const TContinuation& next);
// The batch a step's target asks for; nothing for any other target.
std::optional<TContinuation> ContinuationOfTarget(std::string_view target);

// Where the batch is asked for, and what is sent.
std::string ContinuationEndpointURL();
std::string ContinuationRequestBody(const TContinuation& next);
