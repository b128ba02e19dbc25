#pragma once
// The site's addresses: its origin, the search, pager and watch URLs, and taking its links
// and queries apart. Pure functions, any thread.

#include <string>
#include <string_view>

std::string EncodeQuery(std::string_view words);
std::string DecodeQuery(std::string_view text);
std::string QueryFromSearchURL(std::string_view url);
std::string CodeFromLink(std::string_view link);

// The site's scheme and host: the build's SITE_ORIGIN, unless the environment variable
// QUBO_SITE_ORIGIN holds a plain http or https origin at start (the demo points the one build
// at a local stand-in of the site that way). Tests that run a local stand-in point it there
// with OverrideSiteOriginForTests.
#define SITE_ORIGIN QUBO_SITE_ORIGIN
#define SHORT_LINK_HOST QUBO_SHORT_LINK_HOST
const std::string& SiteOrigin();
void OverrideSiteOriginForTests(const std::string& origin);
// What the origin starts as when QUBO_SITE_ORIGIN holds `given` (nullptr: not set).
std::string SiteOriginFromEnvironment(const char* given);

std::string SearchPageURL(std::string_view words);      // origin + "/results?q=" + EncodeQuery
std::string PagerLinkURL(std::string_view query);       // origin + "/results?" + query
std::string WatchPageURL(std::string_view code);        // origin + "/watch?v=" + code
