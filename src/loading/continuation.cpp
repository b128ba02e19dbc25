/*
 * Carries a paging token, with the client name and version it needs, between page data, a pager
 * link's target and the body of a POST. NextBatchOf takes the token from the last entry of a list
 * and has FindClient supply the client. ContinuationQuery writes the three values into a link, and
 * ContinuationOfTarget reads them back when the step is opened or replayed. The two share the key
 * constants and the order of the keys, so a change to one must be matched in the other. Reading
 * gives nothing unless all three values are there.
 */
#include "loading/continuation.h"

#include "foundation/siteaddresses.h"
#include "loading/pagedata.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr std::string_view TokenKey = "continuation=";
constexpr std::string_view NameKey = "&cname=";
constexpr std::string_view VersionKey = "&cver=";
constexpr size_t MaxTokenBytes = 8192;

// Accepts 1 to 64 ASCII letters, digits, dots, underscores and hyphens: "2.20260630.03.00" passes,
// while a value with a space or a quote does not.
bool IsPlainValue(std::string_view value)
{
    if (value.empty() || value.size() > 64)
        return false;
    for (const char c : value)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
              || c == '-'))
            return false;
    return true;
}

// Sources are tried in order of preference, and each fills only what is still empty, so the ytcfg
// values win over those of the tracking parameters.
void FindClient(std::string_view body, const TPageData& data, const TContinuation* asked, TContinuation& next,
                size_t& examined)
{
    // ytcfg sits outside the page data, which is searched no further.
    const std::string_view json = data.Text();
    // The pointer difference holds only if `data` was parsed from this very `body` and its text is
    // a view into it. If the page data takes bytes 300 to 799 of 1000, `before` is the first 300
    // bytes and `after` the last 200.
    const std::string_view before = body.substr(0, size_t(json.data() - body.data()));
    const std::string_view after = body.substr(before.size() + json.size());
    for (const std::string_view part : {before, after}) {
        if (next.ClientName.empty())
            next.ClientName = ConfigValue(part, "INNERTUBE_CLIENT_NAME", examined);
        if (next.ClientVersion.empty())
            next.ClientVersion = ConfigValue(part, "INNERTUBE_CLIENT_VERSION", examined);
    }
    for (const TJson service : data.Root()["responseContext"]["serviceTrackingParams"].Elements()) {
        if (service["service"].String() != "CSI")
            continue;
        for (const TJson param : service["params"].Elements()) {
            const std::string_view key = param["key"].String();
            const std::string_view value = param["value"].String();
            if (key == "c" && next.ClientName.empty() && IsPlainValue(value))
                next.ClientName = std::string(value);
            else if (key == "cver" && next.ClientVersion.empty() && IsPlainValue(value))
                next.ClientVersion = std::string(value);
        }
    }
    // Name and version are replaced together: if only one was found it is dropped, so that a found
    // name is never paired with the version of the earlier request.
    if ((next.ClientName.empty() || next.ClientVersion.empty()) && asked) {
        next.ClientName = asked->ClientName;
        next.ClientVersion = asked->ClientVersion;
    }
}

} // namespace

std::string ContinuationQuery(const TContinuation& next)
{
    return std::string(TokenKey) + EncodeQuery(next.Token) + std::string(NameKey) + EncodeQuery(next.ClientName)
           + std::string(VersionKey) + EncodeQuery(next.ClientVersion);
}

std::optional<TContinuation> ContinuationOfTarget(std::string_view target)
{
    // Made by PagerLinkURL, the function that also makes the link's target, so both agree on the
    // address before the token.
    const std::string prefix = PagerLinkURL(TokenKey);
    if (!target.starts_with(prefix))
        return std::nullopt;
    // EncodeQuery leaves no "&" in a value, so the keys are found in order.
    const std::string_view rest = target.substr(prefix.size());
    const size_t name = rest.find(NameKey);
    // A missing name key passes its npos on, so the one test below covers both keys.
    const size_t version = name == std::string_view::npos ? name : rest.find(VersionKey, name);
    if (version == std::string_view::npos)
        return std::nullopt;
    TContinuation next;
    next.Token = DecodeQuery(rest.substr(0, name));
    // In "AB&cname=WEB&cver=2.1" the name key is at 2 and the version key at 12, so the name has
    // 12 - 2 - 7 = 3 characters, "WEB".
    next.ClientName = DecodeQuery(rest.substr(name + NameKey.size(), version - name - NameKey.size()));
    next.ClientVersion = DecodeQuery(rest.substr(version + VersionKey.size()));
    if (next.Token.empty() || next.ClientName.empty() || next.ClientVersion.empty())
        return std::nullopt;
    return next;
}

std::string ContinuationEndpointURL()
{
    return SiteOrigin() + "/youtubei/v1/search?prettyPrint=false";
}

std::string ContinuationRequestBody(const TContinuation& next)
{
    // Built as JSON objects rather than by joining text, so quotes or backslashes in a value are
    // escaped.
    const QJsonObject client{{"clientName", QString::fromStdString(next.ClientName)},
                             {"clientVersion", QString::fromStdString(next.ClientVersion)}};
    const QJsonObject body{{"context", QJsonObject{{"client", client}}},
                           {"continuation", QString::fromStdString(next.Token)}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<TContinuation> NextBatchOf(std::string_view body, const TPageData& data, const TJson& list,
                                         const TContinuation* asked, size_t& examined)
{
    const TJson last = list.Last();
    // A list that ends in anything else, such as a video, has no further batch.
    if (last.Kind() != "continuationItemRenderer")
        return std::nullopt;
    TContinuation next;
    next.Token = std::string(last.Body()["continuationEndpoint"]["continuationCommand"]["token"].String());
    // A token over the limit is refused rather than cut, since it has to be sent back exactly as
    // written.
    if (next.Token.empty() || next.Token.size() > MaxTokenBytes)
        return std::nullopt;
    // Done after the token is accepted, so the last page of a list costs no search for a client.
    FindClient(body, data, asked, next, examined);
    if (next.ClientName.empty() || next.ClientVersion.empty())
        return std::nullopt;
    return next;
}
