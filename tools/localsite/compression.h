#pragma once
// Content encodings the local stand-in site can answer with.

#include <string>
#include <string_view>

// `data` encoded as "gzip", "br" or "zstd"; empty for any other name.
std::string EncodeContent(std::string_view encoding, std::string_view data);

// Whether an Accept-Encoding list names `encoding` as one of its entries.
bool AcceptsEncoding(std::string_view list, std::string_view encoding);
