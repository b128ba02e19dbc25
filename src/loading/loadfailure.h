#pragma once
// Why a load failed, in a sentence for its page and its tab's tooltip: the site could not be
// reached (and its host), it answered with an HTTP status, it did not answer in time, it
// asked for consent or a bot check, or its answer was no page QUBO can read.

#include "foundation/fetcher.h"
#include "foundation/records.h"

#include <string>
#include <string_view>

// What a fetch of `url` that gave `fetched` ran into, once the scrapers could not use it.
TLoadFailure FailureOfAnswer(std::string_view url, const TFetched& fetched);
// "www.youtube.com", "127.0.0.1:8123"; empty for a text that is no http(s) address.
std::string HostOfAddress(std::string_view url);

// One short sentence; a refusal of the site outweighs the status it came with.
std::string LoadFailureText(const TLoadFailure& failure, TRefusal refusal);
