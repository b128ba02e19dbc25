#pragma once
// What a load is given when it starts, and how its scrape ended.

#include <functional>
#include <string>

struct TLoadInput {
    std::string Target;       // search URL, or video code (may go on with "&list=")
    bool Replaying = false;   // NavigatingHistory as it stood when the load was started
    bool Refresh = false;     // RefreshRequested as it stood when the load was started
};

enum class TScrapeOutcome {
    Completed,   // the page record is filled; the worker sets Done, then Finished
    Failed,      // the worker sets Failed, then Done, then Finished
    Stopped,     // a stop check saw the request: Done stays clear, the worker sets Finished
};

// How reading a page from today's page data ended.
enum class TPageDataOutcome {
    NotPageData,   // the body holds no page data of the kind asked for; nothing was written
    Completed,
    Stopped,
};

using TStopCheck = std::function<bool()>;   // true: a stop was requested
