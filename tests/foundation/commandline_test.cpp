/*
 * Checks how a command template is turned into a program and its arguments. Words() flattens a
 * TCommandLine into one list with the program first, so that an expected result can be written as
 * a single vector and compared whole. The table covers splitting at blanks, quoting and the
 * placeholders for addresses and target, and a second test covers templates that leave nothing to
 * run. The last test covers the page downloader's command, which takes one address and one file
 * and has a stricter rule for where the program stands.
 */
#include "foundation/commandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TWords = std::vector<std::string>;

TWords Words(const TCommandLine& line)
{
    TWords all{line.Program};
    all.insert(all.end(), line.Arguments.begin(), line.Arguments.end());
    return all;
}

const std::string Url1 = "https://www.youtube.com/watch?v=aaa";
const std::string Url2 = "https://www.youtube.com/watch?v=bbb";
const std::string Url3 = "https://www.youtube.com/watch?v=ccc";

} // namespace

TEST(BuildCommandLine, Table)
{
    // These values hold blanks, quotes and placeholders of their own. Each must still arrive as
    // one unchanged word, so values are neither split nor searched for placeholders once they are
    // filled in.
    const std::string hostileUrl = "https://x/watch?v=a b\"c' d{TARGET}\t{URL}";
    const std::string hostileTarget = "/home/me/My \"best\" {URL} 'clip'.mp4";
    const struct {
        std::string templ;
        std::vector<std::string> urls;
        std::string target;
        TWords words;   // program first
    } rows[] = {
        {"/usr/bin/mpv {URL}", {Url1}, "", {"/usr/bin/mpv", Url1}},
        {"/usr/bin/mpv {URL}", {Url1, Url2, Url3}, "", {"/usr/bin/mpv", Url1, Url2, Url3}},
        {"/usr/bin/mpv {URL}", {}, "", {"/usr/bin/mpv"}},
        {"/usr/bin/youtube-dl -o {TARGET} {URL}", {Url1}, "/tmp/v.mp4",
         {"/usr/bin/youtube-dl", "-o", "/tmp/v.mp4", Url1}},
        {"/usr/bin/youtube-dl -o {TARGET} {URL}", {hostileUrl}, hostileTarget,
         {"/usr/bin/youtube-dl", "-o", hostileTarget, hostileUrl}},
        {"/usr/bin/youtube-dl -o {TARGET} {URL}", {}, "/tmp/v.mp4", {"/usr/bin/youtube-dl", "-o", "/tmp/v.mp4"}},
        // A quoted word holding "{URL}": one word per URL, its outer text at both ends.
        {"mpv '--x={URL} y' -v", {Url1, Url2, Url3}, "", {"mpv", "--x=" + Url1, Url2, Url3 + " y", "-v"}},
        {"mpv \"{URL}\"", {Url1, Url2}, "", {"mpv", Url1, Url2}},
        {"mpv \"--title={TARGET}\" {URL}", {Url1}, "a b", {"mpv", "--title=a b", Url1}},
        // Two placeholders in one word: the part between them repeats per URL.
        {"p a{URL}-{URL}b", {"1", "2"}, "", {"p", "a1-1", "2-2b"}},
        {"  p \t a\r\n  b  ", {}, "", {"p", "a", "b"}},
        {"p \"a b\" 'c \"d\"' e\"f g\"h \"\" x", {}, "", {"p", "a b", "c \"d\"", "ef gh", "", "x"}},
        {"p it's", {}, "", {"p", "it's"}},
        {"p {url} {URL", {Url1}, "", {"p", "{url}", "{URL"}},
        {"{URL} -x", {Url1, Url2}, "", {Url1, Url2, "-x"}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Words(BuildCommandLine(r.templ, r.urls, r.target)), r.words) << r.templ;
}

TEST(BuildCommandLine, NothingToRun)
{
    // "{URL}" with no addresses loses its only word, so it ends like the empty template: no
    // program and no arguments.
    for (const std::string_view templ : {"", "   \t\n", "{URL}"}) {
        const TCommandLine line = BuildCommandLine(templ, {}, "t");
        EXPECT_EQ(line.Program, "") << templ;
        EXPECT_TRUE(line.Arguments.empty()) << templ;
    }
}

TEST(BuildPageDownloaderCommand, ProgramBeforeFirstBlankParametersSubstituted)
{
    const std::string url = "https://i.ytimg.com/vi/a b/\"q\".jpg?x={TARGET}";
    const std::string file = "/tmp/qubo/my file";
    TCommandLine line = BuildPageDownloaderCommand("/usr/bin/wget -O {TARGET} {URL}", url, file);
    EXPECT_EQ(Words(line), (TWords{"/usr/bin/wget", "-O", file, url}));

    line = BuildPageDownloaderCommand("/usr/bin/curl  -s -o '{TARGET}' \"{URL}\"", url, file);
    EXPECT_EQ(Words(line), (TWords{"/usr/bin/curl", "-s", "-o", file, url}));

    // The program must end at the first blank. "/usr/bin/wget" has no blank and " -O {TARGET}
    // {URL}" has nothing before its first one, so both give an empty command. BuildCommandLine
    // differs here: it skips leading blanks.
    for (const std::string_view templ : {"/usr/bin/wget", "", " -O {TARGET} {URL}"}) {
        line = BuildPageDownloaderCommand(templ, url, file);
        EXPECT_EQ(line.Program, "") << templ;
        EXPECT_TRUE(line.Arguments.empty()) << templ;
    }
}
