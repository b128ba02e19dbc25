#include "loading/modernsearch.h"

#include "loading/continuation.h"
#include "loading/pagedata.h"
#include "loading/pagedataitems.h"

namespace {

// How deep results may sit in a list: a section, a shelf in it, the shelf's vertical list.
constexpr int MaxNesting = 3;

class TSearchResults {
public:
    TSearchResults(TTabPage& page, TFetchSource& source, bool refresh, const TStopCheck& stop)
        : Page(page), Source(source), Refresh(refresh), Stop(stop)
    {
    }

    // One entry of the section list, the grid or a batch, in page order. False when a stop
    // was requested.
    bool Add(const TJson& entry, int depth = 0)
    {
        if (Stop && Stop())
            return false;
        if (Page.ItemCount >= MaxResultItems || depth > MaxNesting)
            return true;
        const std::string_view kind = entry.Kind();
        const TJson body = entry.Body();
        if (kind == "itemSectionRenderer")
            return AddAll(body["contents"], depth + 1);
        if (kind == "richItemRenderer")
            return Add(body["content"], depth + 1);
        // A titled box of further results counts in place: "Channels new to you", ...
        if (kind == "shelfRenderer")
            return AddAll(body["content"]["verticalListRenderer"]["items"], depth + 1);
        TResultItem item;
        if (!ReadResultItem(entry, TResultPlace::SearchPage, item))
            return true;
        ++Page.ItemCount;
        Page.Items.push_back(std::move(item));
        const TResultItem& added = Page.Items.back();
        Source.QueueThumbnail(added.Code, added.ThumbURL, Refresh);
        return true;
    }

    bool AddAll(const TJson& entries, int depth)
    {
        for (const TJson entry : entries.Elements())
            if (!Add(entry, depth))
                return false;
        return true;
    }

private:
    TTabPage& Page;
    TFetchSource& Source;
    const bool Refresh;
    const TStopCheck& Stop;
};

// The results list: the section list, the grid variant, or the items of a batch.
//   contents.twoColumnSearchResultsRenderer.primaryContents.sectionListRenderer.contents
//   contents.twoColumnSearchResultsRenderer.primaryContents.richGridRenderer.contents
//   onResponseReceivedCommands[*].appendContinuationItemsAction.continuationItems
TJson ResultsList(const TJson& root)
{
    const TJson primary = root["contents"]["twoColumnSearchResultsRenderer"]["primaryContents"];
    if (const TJson sections = primary["sectionListRenderer"]["contents"]; sections.Exists())
        return sections;
    if (const TJson grid = primary["richGridRenderer"]["contents"]; grid.Exists())
        return grid;
    for (const TJson command : root["onResponseReceivedCommands"].Elements())
        if (const TJson batch = command["appendContinuationItemsAction"]["continuationItems"]; batch.Exists())
            return batch;
    return {};
}

} // namespace

TPageDataOutcome ScrapeSearchPageData(TTabPage& page, std::string_view body, const std::string& target,
                                      TFetchSource& source, bool refresh, const TStopCheck& stopRequested,
                                      size_t& examined)
{
    TPageData data;
    if (!data.ParsePage(body, examined))
        return TPageDataOutcome::NotPageData;
    const TJson root = data.Root();
    const TJson list = ResultsList(root);
    // The answer to the last batch holds no list at all, only the frame of a results page:
    //   {"responseContext":{...},"estimatedResults":"447720506","trackingParams":"...","header":{...},"topbar":{...}}
    // It is a page without results and without a next batch.
    if (!list.Exists() && !root["estimatedResults"].Exists())
        return TPageDataOutcome::NotPageData;

    page.PlainTexts = true;
    TSearchResults results(page, source, refresh, stopRequested);
    if (!results.AddAll(list, 0))
        return TPageDataOutcome::Stopped;

    const std::optional<TContinuation> asked = ContinuationOfTarget(target);
    if (const std::optional<TContinuation> next = NextBatchOf(body, data, list, asked ? &*asked : nullptr, examined)) {
        page.PagerLinks.push_back({ContinuationQuery(*next), ">"});
        page.PagerCount = 1;
    }
    return TPageDataOutcome::Completed;
}
