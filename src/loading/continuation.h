#pragma once
// The next batch of today's search results. The site pages its results only through a POST
// to its search endpoint, with the client's name and version and an opaque token. A batch is
// a step of its own, whose target is a text that holds all three:
//   SITE_ORIGIN "/results?continuation=" TOKEN "&cname=" NAME "&cver=" VERSION
// (each value EncodeQuery'd), so Back, Forward, the session and a restart replay it from the
// cache, which keeps the answer under that target. A channel's videos are paged by the same
// kind of token (loading/channeladdress.h keeps it in its own targets).

#include <cstddef>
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

class TJson;
class TPageData;

// The next batch of a list of page data (a search's or a channel's), named by its last entry:
//   {"continuationItemRenderer":{"continuationEndpoint":{"continuationCommand":{"token":"EtUC..."}}}}
// It is asked for as the client the page's ytcfg names (in `body`, around the page data),
// else as the one the site reports in the answer ("CSI" tracking: "c" WEB, "cver"
// 2.20260630.03.00), else as `asked`, the batch this answer was itself posted for. Nothing
// when the list names no batch, its token is longer than 8 KB, or no client is known.
std::optional<TContinuation> NextBatchOf(std::string_view body, const TPageData& data, const TJson& list,
                                         const TContinuation* asked, size_t& examined);
