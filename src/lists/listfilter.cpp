/*
 * Moves the selection to rows whose lower-cased text fits the filter, hiding none. The event
 * functions adjust the caller's search position and leave the walking to the two searches. A
 * search selects what it found and then takes the position back from the rows, so position and
 * selection agree when the next event comes.
 */
#include "lists/listfilter.h"

#include "lists/localelower.h"

#include <algorithm>

namespace {

bool LoweredMatches(std::string_view loweredText, std::string_view loweredFilter, bool inside)
{
    // An empty filter would fit every text here, so the callers turn it away first.
    return inside ? loweredText.find(loweredFilter) != std::string_view::npos : loweredText.starts_with(loweredFilter);
}

} // namespace

std::string_view TListRows::LoweredMatchedText(int row, std::string& scratch) const
{
    // The view returned points into `scratch` and holds only until the next row is lowered into
    // it.
    scratch = LocaleLower(MatchedText(row));
    return scratch;
}

bool RowMatches(std::string_view matchedText, const TFilterQuery& query)
{
    if (query.Text.empty())
        return false;
    return LoweredMatches(LocaleLower(matchedText), LocaleLower(query.Text), query.Inside);
}

void FindNext(TListRows& rows, const TFilterQuery& query, int& searchPos)
{
    if (query.Text.empty())
        return;
    // A position of -1, left by a search that found nothing, starts again at the top.
    if (searchPos < 0)
        searchPos = 0;
    const std::string filter = LocaleLower(query.Text);
    std::string scratch;
    int found = -1;
    for (int row = searchPos, count = rows.RowCount(); row < count; ++row)
        if (LoweredMatches(rows.LoweredMatchedText(row, scratch), filter, query.Inside)) {
            found = row;
            break;
        }
    rows.SelectRow(found);
    searchPos = rows.SelectedRow();
}

void FindPrevious(TListRows& rows, const TFilterQuery& query, int& searchPos)
{
    if (query.Text.empty())
        return;
    const std::string filter = LocaleLower(query.Text);
    // Rows may have been removed under a kept position: the search then starts at the last.
    const int start = std::min(searchPos - 1, rows.RowCount() - 1);
    std::string scratch;
    int found = -1;
    for (int row = start; row >= 0; --row)
        if (LoweredMatches(rows.LoweredMatchedText(row, scratch), filter, query.Inside)) {
            found = row;
            break;
        }
    rows.SelectRow(found);
    searchPos = rows.SelectedRow();
}

void FilterTextChanged(TListRows& rows, const TFilterQuery& query, int& searchPos)
{
    FindNext(rows, query, searchPos);
}

void FilterInsideChanged(TListRows& rows, const TFilterQuery& query, int& searchPos)
{
    FindNext(rows, query, searchPos);
}

void FilterNextPressed(TListRows& rows, const TFilterQuery& query, int& searchPos)
{
    if (query.Text.empty())
        return;   // moving on with nothing to find would skip rows at the next search
    // With 5 rows and row 4 selected this gives 5: FindNext has no row left to try and leaves -1,
    // and the second search runs from 0.
    ++searchPos;
    FindNext(rows, query, searchPos);
    if (searchPos < 0) {
        searchPos = 0;
        FindNext(rows, query, searchPos);
    }
}

void FilterPreviousPressed(TListRows& rows, const TFilterQuery& query, int& searchPos)
{
    if (query.Text.empty())
        return;
    FindPrevious(rows, query, searchPos);
    if (searchPos == -1) {
        // One past the last row, because FindPrevious starts one above the position: with 5 rows,
        // 5 makes it begin at row 4.
        searchPos = rows.RowCount();
        FindPrevious(rows, query, searchPos);
    }
}
