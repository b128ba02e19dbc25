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

// <form action="https://consent.youtube.com/save" ...>, "Before you continue to YouTube"
constexpr std::string_view ConsentMarkers[] = {"consent.youtube.com", "consent.google.com"};
// https://www.google.com/sorry/index?continue=...  <form id="captcha-form" ...>
//   "Our systems have detected unusual traffic from your computer network."
constexpr std::string_view BotCheckMarkers[] = {
    "google.com/sorry", "captcha-form", "unusual traffic from your computer network"};

} // namespace

TRefusal RefusalOfAnswer(int status, std::string_view location, std::string_view body)
{
    if (status == 429)
        return TRefusal::BotCheck;
    const std::string_view text = location.empty() ? body : location;
    if (HasAny(text, BotCheckMarkers))
        return TRefusal::BotCheck;
    if (HasAny(text, ConsentMarkers))
        return TRefusal::ConsentPage;
    return TRefusal::None;
}
