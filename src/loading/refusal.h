#pragma once
// Answers in which the site refuses to serve a page: its cookie consent interstitial, and
// its bot check (HTTP 429, the google.com/sorry page with "unusual traffic" and a captcha).
// Asked only about answers that neither layout's scrape could read, so a real page that
// happens to mention these words is never taken for one.

#include "foundation/records.h"

#include <string_view>

// `location` is where a redirect pointed (empty when none).
TRefusal RefusalOfAnswer(int status, std::string_view location, std::string_view body);
