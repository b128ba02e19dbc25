#pragma once
// The bookmarks and the custom playlist: rows in stored order, deleted and moved one place
// up or down by the user.

#include <utility>
#include <vector>

// The row selected after deleting row `deleted` from a list that now has `countAfter` rows:
// the same row number, else the new last row, else none (-1).
inline int SelectionAfterDelete(int deleted, int countAfter)
{
    return deleted < countAfter ? deleted : countAfter - 1;
}

// Where the selected row `selected` goes when moved by `step` (-1 up, +1 down) among `count`
// rows; -1 when it cannot move (no selection, or already at that end).
inline int MoveTarget(int selected, int step, int count)
{
    const int target = selected + step;
    if (selected < 0 || target < 0 || target >= count)
        return -1;
    return target;
}

template <typename T>
bool RemoveItem(std::vector<T>& items, int row)
{
    if (row < 0 || size_t(row) >= items.size())
        return false;
    items.erase(items.begin() + row);
    return true;
}

template <typename T>
void SwapItems(std::vector<T>& items, int a, int b)
{
    std::swap(items[size_t(a)], items[size_t(b)]);
}
