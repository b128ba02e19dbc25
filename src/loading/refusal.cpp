#include "loading/refusal.h"

namespace {

template <size_t N>
bool HasAny(std::string_view text, const std::string_view (&markers)[N])
{
    for (const std::string_view marker : markers)
        if (text.find(marker) != std::string_view::npos)
            return true;
    return false;
}

// <form action="https://consent.youtube.com/save" ...> "Before you continue to YouTube", or a
// redirect to https://consent.youtube.com/m?continue=...
constexpr std::string_view ConsentMarkers[] = {
    "consent.youtube.com", "consent.google.com", "Before you continue to YouTube"};
// https://www.google.com/sorry/index?continue=...  <form id="captcha-form" ...>
//   "Our systems have detected unusual traffic from your computer network."
constexpr std::string_view BotCheckMarkers[] = {
    "google.com/sorry", "captcha-form", "unusual traffic from your computer network"};

} // namespace

TRefusal RefusalOfAnswer(int status, std::string_view location, std::string_view body)
{
    if (status == 429)
        return TRefusal::BotCheck;
    // Today's pages carry a consent banner of their own beside the page data: a page of the
    // site, only not of the kind asked for, is no refusal.
    if (location.empty() && (body.starts_with("{") || body.find("ytInitialData") != std::string_view::npos))
        return TRefusal::None;
    const std::string_view text = location.empty() ? body : location;
    if (HasAny(text, BotCheckMarkers))
        return TRefusal::BotCheck;
    if (HasAny(text, ConsentMarkers))
        return TRefusal::ConsentPage;
    return TRefusal::None;
}
