/*
 * Sorts a pasted text into a watch code or a search address: without an http or https prefix the
 * text itself is the code, and a link that yields no code becomes the search address.
 */
#include "dialogs/openlink.h"

#include "foundation/siteaddresses.h"

TLinkTarget LinkTargetOf(std::string_view text, std::string_view shortLinkHost)
{
    std::string code;
    if (text.starts_with("https://") || text.starts_with("http://")) {
        const std::string shortLink = std::string(shortLinkHost) + "/";
        if (const size_t at = text.find(shortLink); !shortLinkHost.empty() && at != std::string_view::npos) {
            const std::string_view rest = text.substr(at + shortLink.size());
            // With "abc?t=5" after the slash the code is "abc"; without a delimiter the whole rest
            // is taken.
            code = std::string(rest.substr(0, rest.find_first_of("?&/")));
        } else {
            code = CodeFromLink(text);
        }
    } else {
        code = std::string(text);   // taken whole, blanks and all
    }
    if (!code.empty())
        return {true, std::move(code), {}};
    return {false, {}, std::string(text)};
}
