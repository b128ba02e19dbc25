#pragma once
// The List window's lines and caption, and when one of its members may be opened.

#include "foundation/records.h"

#include <cstddef>
#include <string>

// "3/12: U :: T" for the third of twelve members by uploader U titled T, cut to the display
// limit, as is the list title of the caption.
std::string ListWindowLine(size_t index, size_t count, const TListMember& member);
// "<list title> - 4/12"; a video not among the members gives " - 0/12".
std::string ListWindowCaption(const std::string& listTitle, int listPos, size_t count);

// A member is opened only from a page that is loaded (not loading, not failed) and only at
// a position among its members: while a load runs the window still shows older lines.
bool CanOpenListMember(const TTabPage& page, int position);
