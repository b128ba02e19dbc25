#pragma once
// One result of today's page data, read into a TResultItem: videos, lists (old playlist and
// Mix renderers and today's lockups) and movies. Channels, shelves, Shorts, ads
// (adSlotRenderer), notices ("Did you mean", "Including results for", search friction,
// emergency and clarification boxes, info panels), continuation items and unknown kinds are
// not results: only the kinds read here are.

#include "foundation/records.h"
#include "loading/pagedata.h"

enum class TResultPlace {
    SearchPage,   // every field the page has
    WatchPage,    // related videos show no age and no snippet
};

// False when `entry` ({"videoRenderer": {...}} and the like) is not a result, or names no
// video to open. A list's Code is its first video, "&list=" and the list id, nothing more.
bool ReadResultItem(const TJson& entry, TResultPlace place, TResultItem& item);
