#include "loading/continuation.h"

#include "foundation/siteaddresses.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr std::string_view TokenKey = "continuation=";
constexpr std::string_view NameKey = "&cname=";
constexpr std::string_view VersionKey = "&cver=";

} // namespace

std::string ContinuationQuery(const TContinuation& next)
{
    return std::string(TokenKey) + EncodeQuery(next.Token) + std::string(NameKey) + EncodeQuery(next.ClientName)
           + std::string(VersionKey) + EncodeQuery(next.ClientVersion);
}

std::optional<TContinuation> ContinuationOfTarget(std::string_view target)
{
    const std::string prefix = PagerLinkURL(TokenKey);
    if (!target.starts_with(prefix))
        return std::nullopt;
    // EncodeQuery leaves no "&" in a value, so the keys are found in order.
    const std::string_view rest = target.substr(prefix.size());
    const size_t name = rest.find(NameKey);
    const size_t version = name == std::string_view::npos ? name : rest.find(VersionKey, name);
    if (version == std::string_view::npos)
        return std::nullopt;
    TContinuation next;
    next.Token = DecodeQuery(rest.substr(0, name));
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
    const QJsonObject client{{"clientName", QString::fromStdString(next.ClientName)},
                             {"clientVersion", QString::fromStdString(next.ClientVersion)}};
    const QJsonObject body{{"context", QJsonObject{{"client", client}}},
                           {"continuation", QString::fromStdString(next.Token)}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}
