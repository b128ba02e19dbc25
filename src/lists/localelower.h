#pragma once
// Lower-casing by the user's locale, for matching list rows against the filter text.

#include <string>
#include <string_view>

// Each character decoded in the locale's multibyte encoding, lowered with the C library's
// wide-character mapping and encoded again; a byte that does not begin a valid character
// is copied unchanged. In a UTF-8 locale "É" becomes "é"; in "C" only A to Z fold.
std::string LocaleLower(std::string_view text);

// The program follows the user's locale for character classes (so the filter folds the
// user's capitals), but keeps numbers in the "C" form whatever the locale says. Called
// after the toolkit's application object exists, since that sets the whole locale again.
void UseUserLocale();
