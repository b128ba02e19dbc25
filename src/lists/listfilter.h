#pragma once
// The list filter every list window carries: a filter text, the "IN" check box and the
// buttons "<" and ">". It never hides rows; it moves the selection to the next or previous
// row whose matched text fits. Each window keeps its own search position and hands its rows
// in through TListRows.

#include <string>
#include <string_view>

class TListRows {
public:
    virtual ~TListRows() = default;
    virtual int RowCount() const = 0;
    // What row `row` is matched on: an entry's title, never the row text with its prefix.
    virtual std::string MatchedText(int row) const = 0;
    // The same lowered by LocaleLower, in `scratch` or in a string the rows keep: rows that
    // keep their lowered texts make a keystroke a scan of ready strings.
    virtual std::string_view LoweredMatchedText(int row, std::string& scratch) const;
    virtual int SelectedRow() const = 0;     // -1 when none
    virtual void SelectRow(int row) = 0;     // -1 clears the selection
};

struct TFilterQuery {
    std::string Text;      // the filter's edit box
    bool Inside = false;   // "IN": anywhere in the text, not only at its start
};

// Both texts lower-cased by the locale, compared as bytes. An empty filter matches nothing.
bool RowMatches(std::string_view matchedText, const TFilterQuery& query);

// From `searchPos` (at least 0) downwards: selects the first match, or clears the selection;
// `searchPos` becomes the selected row or -1. An empty filter changes nothing.
void FindNext(TListRows& rows, const TFilterQuery& query, int& searchPos);
// From `searchPos` - 1 (at most the last row) upwards, likewise.
void FindPrevious(TListRows& rows, const TFilterQuery& query, int& searchPos);

// The four events. The text and "IN" changing run FindNext, so a selected row stays while
// it still matches. ">" moves on and wraps around to the top, "<" wraps to the bottom. With
// an empty filter none of them changes anything, the search position included.
void FilterTextChanged(TListRows& rows, const TFilterQuery& query, int& searchPos);
void FilterInsideChanged(TListRows& rows, const TFilterQuery& query, int& searchPos);
void FilterNextPressed(TListRows& rows, const TFilterQuery& query, int& searchPos);
void FilterPreviousPressed(TListRows& rows, const TFilterQuery& query, int& searchPos);
