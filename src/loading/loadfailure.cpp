/*
 * Explains a failed load in two steps. FailureOfAnswer sorts the fetch's status into a kind and
 * keeps the status and host beside it; LoadFailureText later makes the sentence from that record
 * and the site's refusal, if any. One integer carries HTTP statuses as well as the codes of the
 * transfer and the page downloader, so KindOfStatus must name each special code before its default
 * tells the rest apart by sign.
 */
#include "loading/loadfailure.h"

#include "foundation/displaytext.h"
#include "foundation/httpclient.h"

#include <QUrl>

namespace {

// The failure codes of the transfer (httpclient.h) that tell something of their own.
constexpr int HostNotResolved = TransferFailureStatus(6);
constexpr int ConnectionRefused = TransferFailureStatus(7);
constexpr int PartialAnswer = TransferFailureStatus(18);
constexpr int BodyOverCap = TransferFailureStatus(23);
constexpr int TimedOut = TransferFailureStatus(28);
constexpr int TlsHandshake = TransferFailureStatus(35);
constexpr int NothingAnswered = TransferFailureStatus(52);
constexpr int SendFailed = TransferFailureStatus(55);
constexpr int ReceiveFailed = TransferFailureStatus(56);
constexpr int CertificateNotTrusted = TransferFailureStatus(60);
// Shares the number range of the other codes. Those listed in the switch of KindOfStatus must all
// differ, or it does not compile.
constexpr int PageDownloaderLeftNoFile = -5;

// A host name has at most 253 bytes; the port and a little more fit beside.
constexpr size_t MaxHostBytes = 270;

TFailureKind KindOfStatus(int status)
{
    switch (status) {
    // A 200 is a failure here because this is asked only after the scrapers could not use the
    // body. It shares its kind with a body over the size cap, and LoadFailureText tells the two
    // apart by the status.
    case 200:
    case BodyOverCap:
        return TFailureKind::Unreadable;
    case PageDownloaderLeftNoFile:
        return TFailureKind::NothingDownloaded;
    case UnsupportedSchemeStatus:
        return TFailureKind::BadTarget;
    case TransferStoppedStatus:
        return TFailureKind::Stopped;
    case TimedOut:
        return TFailureKind::TimedOut;
    // In these cases the exchange broke off along the way, which is told apart from a site that
    // could not be reached.
    case PartialAnswer:
    case NothingAnswered:
    case SendFailed:
    case ReceiveFailed:
        return TFailureKind::Dropped;
    default:
        // A positive status not named above, such as 404, is the site's own answer. Zero or a
        // negative one means no answer came, and UnreachableText picks out the causes it knows.
        return status > 0 ? TFailureKind::HttpStatus : TFailureKind::Unreachable;
    }
}

struct TStatusPhrase {
    int Status;
    std::string_view Phrase;
};

constexpr TStatusPhrase StatusPhrases[] = {
    {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
    {304, "Not Modified"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
    {400, "Bad Request"}, {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"},
    {405, "Method Not Allowed"}, {406, "Not Acceptable"}, {408, "Request Timeout"}, {410, "Gone"},
    {413, "Content Too Large"}, {414, "URI Too Long"}, {429, "Too Many Requests"},
    {451, "Unavailable For Legal Reasons"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
    {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
};

// A status in the table gets its phrase, as in "404 Not Found"; one that is not there is given as
// the bare number.
std::string StatusText(int status)
{
    std::string text = std::to_string(status);
    for (const TStatusPhrase& known : StatusPhrases)
        if (known.Status == status)
            return text + " " + std::string(known.Phrase);
    return text;
}

// Codes without a case of their own end the sentence after the host, or after "the site" when no
// host is known.
std::string UnreachableText(int status, std::string_view host)
{
    std::string text = host.empty() ? std::string("Could not reach the site") : "Could not reach " + std::string(host);
    switch (status) {
    case HostNotResolved: return text + ": its name was not found.";
    case ConnectionRefused: return text + ": the connection was refused.";
    case TlsHandshake: return text + ": the secure connection failed.";
    case CertificateNotTrusted: return text + ": its certificate is not trusted.";
    default: return text + ".";
    }
}

} // namespace

std::string HostOfAddress(std::string_view url)
{
    const QUrl address(QString::fromUtf8(url.data(), qsizetype(url.size())));
    // An address with another scheme gives no host, and the sentences then fall back to wording
    // without one.
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https"))
        return {};
    std::string host = address.host().toStdString();
    if (!host.empty() && address.port() >= 0)
        host += ":" + std::to_string(address.port());
    return host;
}

// An empty address is sorted out before its status is looked at; otherwise its 404 would be told
// as an answer of the site.
TLoadFailure FailureOfAnswer(std::string_view url, const TFetched& fetched)
{
    // The fetcher answers an empty address 404 without asking anyone.
    if (url.empty())
        return {TFailureKind::BadTarget, fetched.Status, {}};
    return {KindOfStatus(fetched.Status), fetched.Status, HostOfAddress(url)};
}

std::string LoadFailureText(const TLoadFailure& failure, TRefusal refusal)
{
    // Comes before the kind, because a consent page or bot check can arrive with a status, even
    // 200, that would give a less telling sentence.
    switch (refusal) {
    case TRefusal::ConsentPage: return "The site asked for consent to cookies.";
    case TRefusal::BotCheck: return "The site asked to prove this is no robot.";
    case TRefusal::None: break;
    }
    // The host comes from the address that was loaded, so it goes through DisplayText with a byte
    // limit before it enters a sentence.
    const std::string_view host = DisplayText(failure.Host, MaxHostBytes);
    switch (failure.Kind) {
    // Leaves the switch for the general sentence at the end, so a record without a kind still
    // yields a text.
    case TFailureKind::None:
        break;
    case TFailureKind::BadTarget:
        return "The address is not one QUBO can open.";
    case TFailureKind::Unreachable:
        return UnreachableText(failure.Status, host);
    case TFailureKind::Dropped:
        return host.empty() ? "The connection to the site broke off."
                            : "The connection to " + std::string(host) + " broke off.";
    case TFailureKind::TimedOut:
        return "The site did not answer in time.";
    case TFailureKind::Stopped:
        return "The load was stopped.";
    case TFailureKind::HttpStatus:
        return "The site answered " + StatusText(failure.Status) + ".";
    case TFailureKind::NothingDownloaded:
        return "The page downloader brought back no page.";
    case TFailureKind::Unreadable:
        return failure.Status == BodyOverCap ? "The answer was too large to read."
                                             : "The answer was not a page QUBO can read.";
    }
    return "QUBO could not load the page.";
}
