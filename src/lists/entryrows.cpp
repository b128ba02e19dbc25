/*
 * Cuts the title for display first, then lowers what remains.
 */
#include "lists/entryrows.h"

#include "foundation/displaytext.h"
#include "lists/localelower.h"

std::string LoweredTitle(const TListEntry& entry)
{
    return LocaleLower(DisplayText(entry.Title));
}
