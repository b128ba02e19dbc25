#pragma once
// Turns a command template into a program and its arguments. No shell is involved: each
// inserted URL or target stays exactly one argument, whatever blanks or quotes it holds.

#include <string>
#include <string_view>
#include <vector>

struct TCommandLine {
    std::string Program;                 // empty: nothing to run
    std::vector<std::string> Arguments;
};

// Words are split at runs of blanks, tabs and line breaks; text inside a pair of double or
// single quotes stays in one word and the quotes are removed. In each word "{URL}" and
// "{TARGET}" are replaced; a word holding "{URL}" becomes one word per URL (text before the
// placeholder goes with the first URL, text after it with the last) and disappears when
// there is no URL. The first word is the program.
TCommandLine BuildCommandLine(std::string_view templ, const std::vector<std::string>& urls,
                              std::string_view target);

// The page downloader's form: the template is split at its first blank into program and
// parameters; the parameters are split and substituted as above, with one URL.
TCommandLine BuildPageDownloaderCommand(std::string_view templ, const std::string& url,
                                        std::string_view target);

// Every "{URL}" becomes `url` and every "{TARGET}" becomes `target`, in one pass over the
// template: an inserted value is never searched for placeholders.
std::string SubstituteTemplate(std::string_view templ, std::string_view url, std::string_view target);
