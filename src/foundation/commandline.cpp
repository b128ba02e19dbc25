#include "foundation/commandline.h"


#include <iterator>

namespace {

constexpr std::string_view UrlMark = "{URL}";

bool IsWordBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Words of a template. Quotes group text anywhere in a word and are removed: `--x="a b"c`
// is the one word `--x=a bc`, and `""` is an empty word. A quote with no like quote after
// it is an ordinary byte.
std::vector<std::string> SplitWords(std::string_view templ)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    // Once a quote kind has no partner further on, no later quote of that kind has one.
    bool unpaired[2] = {false, false};
    size_t i = 0;
    while (i < templ.size()) {
        const char c = templ[i];
        if (IsWordBreak(c)) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            ++i;
            continue;
        }
        inWord = true;
        if (c == '"' || c == '\'') {
            bool& noPartner = unpaired[c == '"' ? 0 : 1];
            const size_t closing = noPartner ? std::string_view::npos : templ.find(c, i + 1);
            if (closing != std::string_view::npos) {
                word.append(templ.substr(i + 1, closing - i - 1));
                i = closing + 1;
                continue;
            }
            noPartner = true;
        }
        word += c;
        ++i;
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

// Appends the words one template word becomes. Without "{URL}" it is one word. With it and
// n URLs, it becomes n words: word i is the part from the first to the last "{URL}" with
// URL i; the text before the first "{URL}" goes with the first URL, the text after the last
// with the last URL. With no URL the word disappears.
void ExpandWord(std::vector<std::string>& out, std::string_view word,
                const std::vector<std::string>& urls, std::string_view target)
{
    const size_t first = word.find(UrlMark);
    if (first == std::string_view::npos) {
        out.push_back(SubstituteTemplate(word, {}, target));
        return;
    }
    if (urls.empty())
        return;
    const size_t middleEnd = word.rfind(UrlMark) + UrlMark.size();
    const std::string_view prefix = word.substr(0, first);
    const std::string_view middle = word.substr(first, middleEnd - first);
    const std::string_view suffix = word.substr(middleEnd);
    for (size_t i = 0; i < urls.size(); ++i) {
        std::string expanded;
        if (i == 0)
            expanded += SubstituteTemplate(prefix, {}, target);
        expanded += SubstituteTemplate(middle, urls[i], target);
        if (i + 1 == urls.size())
            expanded += SubstituteTemplate(suffix, {}, target);
        out.push_back(std::move(expanded));
    }
}

std::vector<std::string> SubstitutedWords(std::string_view templ, const std::vector<std::string>& urls,
                                          std::string_view target)
{
    std::vector<std::string> words;
    for (const std::string& word : SplitWords(templ))
        ExpandWord(words, word, urls, target);
    return words;
}

} // namespace

TCommandLine BuildCommandLine(std::string_view templ, const std::vector<std::string>& urls,
                              std::string_view target)
{
    std::vector<std::string> words = SubstitutedWords(templ, urls, target);
    TCommandLine line;
    if (words.empty())
        return line;
    line.Program = std::move(words.front());
    line.Arguments.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    return line;
}

// "/usr/bin/wget -O {TARGET} {URL}": the program is the text before the first blank, as it
// stands; only the parameters are split and substituted.
TCommandLine BuildPageDownloaderCommand(std::string_view templ, const std::string& url,
                                        std::string_view target)
{
    const size_t blank = templ.find(' ');
    if (blank == std::string_view::npos || blank == 0)
        return {};
    TCommandLine line;
    line.Program = std::string(templ.substr(0, blank));
    line.Arguments = SubstitutedWords(templ.substr(blank + 1), {url}, target);
    return line;
}

std::string SubstituteTemplate(std::string_view templ, std::string_view url, std::string_view target)
{
    constexpr std::string_view UrlMark = "{URL}";
    constexpr std::string_view TargetMark = "{TARGET}";
    std::string out;
    out.reserve(templ.size() + url.size() + target.size());
    size_t i = 0;
    while (i < templ.size()) {
        const std::string_view rest = templ.substr(i);
        if (rest.starts_with(UrlMark)) {
            out += url;
            i += UrlMark.size();
        } else if (rest.starts_with(TargetMark)) {
            out += target;
            i += TargetMark.size();
        } else {
            out += templ[i++];
        }
    }
    return out;
}
