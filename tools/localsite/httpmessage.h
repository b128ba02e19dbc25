#pragma once
// The local site's HTTP/1.1 messages: request heads read, answers written.

#include "localsite/localsite.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

struct TParsedHead {
    bool Valid = false;
    std::string Method;
    std::string Target;
    std::string Version;
    std::map<std::string, std::string> Headers;
};

// The end of the request head (past its empty line), or npos while it is incomplete.
size_t HeadEnd(const std::string& buffer);
// The request line and the headers (names lower-cased, repeated ones joined with ", ");
// not Valid when either is malformed.
TParsedHead ParseHead(std::string_view head);
// Whether the header `name` holds `token` (lower-case), whatever the case of its value.
bool HasToken(const std::map<std::string, std::string>& headers, const std::string& name, std::string_view token);

// The head and the body of an answer; `encoding`, when not empty, is the body's Content-Encoding.
std::pair<std::string, std::string> AnswerBytes(const TSiteAnswer& answer, bool close, const std::string& encoding = {});
std::string Joined(std::pair<std::string, std::string> bytes);
// An answer with `status`, no body and no content type.
TSiteAnswer PlainAnswer(int status);
