/*
 * Checks the text routines and site addresses by comparing exact results, without a network or
 * files. Most cases are rows of one table: a small wrapper gives each routine the same shape, text
 * in and text out, so that a single loop can run them all. The later tests cover what the table
 * cannot show, such as start positions outside the text, the amount of work done on long input and
 * round trips over every byte. The site origin is state shared by the whole process, so the test
 * that overrides it puts the saved value back before it ends.
 */
#include "foundation/commandline.h"
#include "foundation/siteaddresses.h"
#include "foundation/textroutines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Positions count from 1, so a span prints as the place of its first byte plus its length. In
// "a<b>c</b>" the "c" is the fifth byte, which gives "5+1". An empty match is still a match:
// "<b></b>" gives "4+0", not "not found".
std::string Show(const TSpan& s)
{
    return s.found ? std::to_string(s.start) + "+" + std::to_string(s.length) : "not found";
}

std::string Bold(std::string_view t) { return Show(FindBetween(t, "<b>", "</b>")); }
// Starting at position 2 passes over the opening mark at 1, so "<b>x</b><b>yz</b>" yields the
// second pair, whose content begins at 12.
std::string BoldFrom2(std::string_view t) { return Show(FindBetween(t, "<b>", "</b>", 2)); }
// Both marks count only after the anchor. In the span with "4:13" the anchor ends at 23 and the
// ">" stands at 25, so the content starts at 26.
std::string TimeCell(std::string_view t) { return Show(FindAfterAnchor(t, "video-time", ">", "</span>")); }
// The opening mark here is longer than what follows the anchor in its row, which must end as "not
// found" and not as a read past the end.
std::string LongOpen(std::string_view t) { return Show(FindAfterAnchor(t, "video-time", "\">4:13<", "</span>")); }
std::string Decode(std::string_view t) { return DecodeEntities(t); }
std::string Strip(std::string_view t) { return StripTags(t); }
std::string Digits(std::string_view t) { return IsAllDigits(t) ? "true" : "false"; }
std::string Encode(std::string_view t) { return EncodeQuery(t); }
std::string DecodeQ(std::string_view t) { return DecodeQuery(t); }
// Plus signs become spaces before the escapes are decoded, so "a+b" gives "a b" while "%2B" still
// gives a real "+". DecodeQuery alone leaves "+" as it is.
std::string Words(std::string_view t) { return QueryFromSearchURL(t); }
// Text after "v=" is returned whole, "&t=5" included; cutting it is left to CutAtAmpersand. A "v="
// ahead of "/watch" does not count, and "/watch" wins over a later "/embed/".
std::string Code(std::string_view t) { return CodeFromLink(t); }
std::string Cut(std::string_view t) { return CutAtAmpersand(t); }
// The low end is cut by byte value, so "\x01" goes along with blanks and line ends, while "\x80"
// and "\xa0" stay. A comparison on signed chars would take those two for small values and cut them
// as well.
std::string Trimmed(std::string_view t) { return Trim(t); }
std::string Substitute(std::string_view t) { return SubstituteTemplate(t, "U", "T"); }
// Both values contain placeholders themselves. They must come out unchanged, which holds only if
// inserted text is not scanned again.
std::string SubstituteHostile(std::string_view t)
{
    return SubstituteTemplate(t, "http://x/{TARGET}?{URL}", "/tmp/{URL}");
}

struct TRow {
    const char* routine;
    std::string (*apply)(std::string_view);
    // Input and result are std::string and not const char*, since one expected result is a single
    // zero byte. As a plain literal it would end at once and compare as empty, which is why that
    // row carries the "s" suffix.
    std::string in;
    std::string out;
};

} // namespace

// To cover a further case, add a row; a routine of another shape needs a wrapper above first.
// EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the rows that fail.
TEST(TextRoutines, Table)
{
    using namespace std::string_literals;
    // Decoded entities are single bytes, the low eight bits of the number: 65535 gives 0xFF, -191
    // gives 65 or "A", and the euro sign, 0x20AC, gives 0xAC. Numbers above 65535 and those of six
    // digits stay as text, even "&#000065;" with its small value. Names are matched with their
    // case, and anything unknown or without its ";" is kept. Decoding is a single pass, so
    // "&amp;lt;" ends as "&lt;" and not as "<".
    const TRow rows[] = {
        {"FindBetween", Bold, "a<b>c</b>", "5+1"},
        {"FindBetween", Bold, "a<b>c", "not found"},
        {"FindBetween", Bold, "</b>a<b>c", "not found"},
        {"FindBetween", Bold, "<b></b>", "4+0"},
        {"FindBetween", BoldFrom2, "<b>x</b><b>yz</b>", "12+2"},
        {"FindBetween", Bold, "", "not found"},
        {"FindAfterAnchor", TimeCell, "<span class=\"video-time\">4:13</span>", "26+4"},
        {"FindAfterAnchor", TimeCell, "<i>x</span> class=\"video-time", "not found"},
        {"FindAfterAnchor", LongOpen, "<i>\">4:13<</i> class=\"video-time\"", "not found"},
        {"FindAfterAnchor", TimeCell, "class=\"video-time\">4:13", "not found"},

        {"DecodeEntities", Decode, "&amp;lt;", "&lt;"},
        {"DecodeEntities", Decode, "AT&T", "AT&T"},
        {"DecodeEntities", Decode, "AT&T;", "AT&T;"},
        {"DecodeEntities", Decode, "&#39;", "'"},
        {"DecodeEntities", Decode, "&#x27;", "&#x27;"},
        {"DecodeEntities", Decode, "&#65536;", "&#65536;"},
        {"DecodeEntities", Decode, "&#65535;", "\xff"},
        {"DecodeEntities", Decode, "&#00065;", "A"},
        {"DecodeEntities", Decode, "&#000065;", "&#000065;"},
        {"DecodeEntities", Decode, "&#+65;", "A"},
        {"DecodeEntities", Decode, "&#-191;", "A"},
        {"DecodeEntities", Decode, "&#-0;", "\0"s},
        {"DecodeEntities", Decode, "&#+-1;&#-;&#+;&#1 ;", "&#+-1;&#-;&#+;&#1 ;"},
        {"DecodeEntities", Decode, "&eacute;", "\xe9"},
        {"DecodeEntities", Decode, "&Eacute;&EACUTE;", "\xc9&EACUTE;"},
        {"DecodeEntities", Decode, "&lt;&gt;&quot;&nbsp;&yuml;", "<>\"\xa0\xff"},
        {"DecodeEntities", Decode, "&euro;&trade;", "\xac\""},
        {"DecodeEntities", Decode, "&apos;&amp", "&apos;&amp"},
        {"DecodeEntities", Decode, "&", "&"},
        {"DecodeEntities", Decode, "a&#", "a&#"},
        {"DecodeEntities", Decode, "&;", "&;"},
        {"DecodeEntities", Decode, "&;;", "&;;"},
        {"DecodeEntities", Decode, "&#;", "&#;"},
        {"DecodeEntities", Decode, "&;amp;", "&;amp;"},      // the name's first byte is always taken
        {"DecodeEntities", Decode, "&#;39;", "&#;39;"},
        {"DecodeEntities", Decode, "&&amp;", "&&"},
        {"DecodeEntities", Decode, "&amp &amp;", "&amp &"},

        {"StripTags", Strip, "a<b>c</b>d", "acd"},
        {"StripTags", Strip, "1 > 0", "1 > 0"},
        {"StripTags", Strip, "a<b", "a"},
        {"StripTags", Strip, "<<x>y&amp;", "y&amp;"},

        {"IsAllDigits", Digits, "9a", "false"},
        {"IsAllDigits", Digits, "95x", "false"},
        {"IsAllDigits", Digits, "95", "true"},
        {"IsAllDigits", Digits, "", "true"},
        {"IsAllDigits", Digits, "-1", "false"},

        {"EncodeQuery", Encode, "cats & dogs_2", "cats%20%26%20dogs%5F2"},
        {"EncodeQuery", Encode, "a+b~c\x7f\xff\x01", "a%2Bb%7Ec%7F%FF%01"},
        {"EncodeQuery", Encode, "AZaz09-.!*'()$,", "AZaz09-.!*'()$,"},
        {"DecodeQuery", DecodeQ, "%41%4a%4A+", "AJJ+"},
        {"DecodeQuery", DecodeQ, "%%41 %zz 100% %4", "%A %zz 100% %4"},

        {"QueryFromSearchURL", Words, "https://www.youtube.com/results?q=cats+%26+dogs", "cats & dogs"},
        {"QueryFromSearchURL", Words, "https://www.youtube.com/results?q=a+b&sp=x", "a b"},
        {"QueryFromSearchURL", Words, "/results?q=%2B", "+"},
        {"QueryFromSearchURL", Words, "https://www.youtube.com/results?search_query=x", ""},

        {"CodeFromLink", Code, "https://www.youtube.com/embed/abc/xyz", "abc"},
        {"CodeFromLink", Code, "https://www.youtube.com/watch?feature=share&v=abc&t=5", "abc&t=5"},
        {"CodeFromLink", Code, "v=zz/watch?v=abc", "abc"},
        {"CodeFromLink", Code, "/watch?feature=share", ""},
        {"CodeFromLink", Code, "/watch?v=abc/embed/x", "abc/embed/x"},
        {"CodeFromLink", Code, "https://www.youtube.com/v/abc", "abc"},
        {"CodeFromLink", Code, "/embed/", ""},
        {"CodeFromLink", Code, "https://example.com/abc", ""},

        {"CutAtAmpersand", Cut, "abc&list=x&index=2", "abc"},
        {"CutAtAmpersand", Cut, "abc", "abc"},
        {"CutAtAmpersand", Cut, "&x", ""},
        {"Trim", Trimmed, " \t\r\n x y \x01 ", "x y"},
        {"Trim", Trimmed, "\x80x\xa0", "\x80x\xa0"},
        {"Trim", Trimmed, "  ", ""},

        {"SubstituteTemplate", Substitute, "-O {TARGET} {URL} {URL}", "-O T U U"},
        {"SubstituteTemplate", Substitute, "{url} {URL {{URL}} {TARGET", "{url} {URL {U} {TARGET"},
        {"SubstituteTemplate", SubstituteHostile, "{URL} {TARGET}", "http://x/{TARGET}?{URL} /tmp/{URL}"},
    };
    for (const TRow& r : rows)
        EXPECT_EQ(r.apply(r.in), r.out) << r.routine << "(" << r.in << ")";
}

// Zero is the "not found" answer of FindFrom, which works because positions start at 1. A start
// below 1 or past the end finds nothing and is not moved to the nearest valid place.
TEST(TextRoutines, FindFromAndSpanTextStayInsideTheText)
{
    EXPECT_EQ(FindFrom("abcabc", "c", 4), 6);
    // The start position itself is searched: "c" is the third byte, so a search from 3 finds it
    // there, and one from 4 goes on to 6.
    EXPECT_EQ(FindFrom("abcabc", "c", 3), 3);
    EXPECT_EQ(FindFrom("abcabc", "c", 7), 0);
    EXPECT_EQ(FindFrom("abcabc", "c", 0), 0);
    EXPECT_EQ(FindFrom("abcabc", "c", -5), 0);
    EXPECT_EQ(FindFrom("abcabc", "x", 1), 0);
    // The text has nine bytes, so 10 is the first start beyond it.
    EXPECT_FALSE(FindBetween("a<b>c</b>", "<b>", "</b>", 10).found);
    EXPECT_FALSE(FindAfterAnchor("a<b>c</b>", "a", "<b>", "</b>", 0).found);

    const std::string text = "<span class=\"video-time\">4:13</span>";
    EXPECT_EQ(SpanText(text, FindAfterAnchor(text, "video-time", ">", "</span>")), "4:13");
    EXPECT_EQ(SpanText(text, FindBetween(text, "<b>", "</b>")), "");
    // The span claims to be found but starts past the three bytes of "abc". SpanText has to check
    // the bounds itself, as it may be handed a span taken from another text.
    EXPECT_EQ(SpanText("abc", TSpan{true, 9, 2}), "");
}

TEST(TextRoutines, EveryLatinOneNameGivesItsByte)
{
    // The HTML 4 Latin-1 names in code order, 160 to 255.
    std::istringstream names(
        "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr "
        "deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 "
        "frac34 iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc "
        "Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml times Oslash "
        "Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc atilde auml aring "
        "aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml eth ntilde ograve "
        "oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml yacute thorn yuml");
    // The expected byte is the name's place in the list plus 160: "nbsp" is 160 and "eacute", 73
    // places on, is 233 or 0xE9. Reordering the names would break the match.
    int code = 160;
    for (std::string name; names >> name; ++code)
        EXPECT_EQ(DecodeEntities("&" + name + ";"), std::string(1, char(code))) << name;
    // The list must hold 96 names. This catches one left out or added at the end, which the loop
    // would not notice.
    EXPECT_EQ(code, 256);
}

// Each unit starts an entity that never completes, about a million bytes long in all. Searching
// onward from every "&" to the far end would make the work grow with the square of the length. The
// two-argument overload reports the bytes examined, so the limit rests on a count and not on a
// clock.
TEST(TextRoutines, DecodeEntitiesIsLinearOnHostileText)
{
    constexpr size_t Size = 1 << 20;
    auto repeat = [](std::string_view unit, std::string_view tail) {
        std::string s;
        while (s.size() < Size)
            s += unit;
        return s += tail;
    };
    for (const std::string_view unit : {"&", "&#", "&a"})
        for (const std::string_view tail : {"", ";"}) {
            const std::string text = repeat(unit, tail);
            size_t examined = 0;
            EXPECT_EQ(DecodeEntities(text, examined), text) << unit << tail;
            // The lower bound shows that the counter really counts; a counter stuck at zero would
            // pass the upper bound.
            EXPECT_GE(examined, text.size()) << unit << tail;
            EXPECT_LE(examined, 4 * text.size()) << unit << tail;
        }
}

TEST(TextRoutines, QueryCodingRoundTripsEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const std::string encoded = EncodeQuery(all);
    std::string kept;     // what is left once every "%XX" is taken out
    for (size_t i = 0; i < encoded.size(); ++i) {
        // With the loop's own step this skips three characters, the "%" and its two digits.
        if (encoded[i] == '%')
            i += 2;
        else
            kept += encoded[i];
    }
    // These 71 bytes pass unescaped and the other 185 take three characters each. The order is
    // that of the byte values, since the input ran from 0 to 255.
    EXPECT_EQ(kept, "!$'()*,-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(DecodeQuery(encoded), all);
    EXPECT_EQ(QueryFromSearchURL(SearchPageURL("cats & dogs+more")), "cats & dogs+more");
}

TEST(TextRoutines, TheEnvironmentGivesTheOriginOnlyAsAPlainHttpOrHttpsOrigin)
{
    const std::string builtIn = SITE_ORIGIN;
    EXPECT_EQ(SiteOriginFromEnvironment(nullptr), builtIn);
    for (const char* plain : {"http://127.0.0.1:8123", "https://www.youtube.com", "http://localhost",
                              "https://[::1]:4443", "http://site.example:65535"})
        EXPECT_EQ(SiteOriginFromEnvironment(plain), plain);
    // Kept in a named string because the list below holds only a pointer into it.
    const std::string tooLong = "http://" + std::string(300, 'a') + ".example";
    // Refused values fall back to the built-in origin and are not repaired. Even a lone trailing
    // slash is refused, since the address builders add their own "/results" or "/watch" straight
    // after the origin.
    for (const char* refused : {"", "127.0.0.1:8123", "file:///etc/passwd", "ftp://127.0.0.1", "javascript:alert(1)",
                                "http://127.0.0.1:8123/", "http://127.0.0.1:8123/results", "http://h?q=1",
                                "http://h#top", "http://user:pass@h", "http://h:99999", "http://h:", "http://",
                                "HTTP://h", "http://H", "http://h%2Fx", " http://h", "http://h ", "http://h\n",
                                "http://b\xc3\xa4r.example", tooLong.c_str()})
        EXPECT_EQ(SiteOriginFromEnvironment(refused), builtIn) << refused;
}

TEST(TextRoutines, SiteURLsUseTheOverriddenOrigin)
{
    const std::string saved = SiteOrigin();
    OverrideSiteOriginForTests("http://127.0.0.1:8123");
    EXPECT_EQ(SearchPageURL("cats & dogs"), "http://127.0.0.1:8123/results?q=cats%20%26%20dogs");
    // Only the search words are escaped. The pager's query and the watch code go in as given, so
    // their "&" still separates parameters.
    EXPECT_EQ(PagerLinkURL("q=cats&page=2"), "http://127.0.0.1:8123/results?q=cats&page=2");
    EXPECT_EQ(WatchPageURL("abc&list=PL1"), "http://127.0.0.1:8123/watch?v=abc&list=PL1");
    OverrideSiteOriginForTests(saved);
    EXPECT_EQ(WatchPageURL("abc"), saved + "/watch?v=abc");
}
