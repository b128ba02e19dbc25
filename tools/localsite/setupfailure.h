#pragma once
// What the local site throws when it cannot be set up (a listener, the certificate, TLS).

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

[[noreturn]] inline void Fail(const std::string& what)
{
    throw std::runtime_error("local site: " + what);
}

// With the text of errno appended.
[[noreturn]] inline void FailSystem(const std::string& what)
{
    Fail(what + ": " + std::strerror(errno));
}
