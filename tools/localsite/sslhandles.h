/*
 * Gives OpenSSL's C objects a single owner that releases them when it goes out of scope, early
 * returns and exceptions included.
 */
#pragma once
// OpenSSL objects of the local site, freed by their own functions.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

struct TSslDeleter {
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
    void operator()(SSL* p) const { SSL_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
// The overload is chosen by T, so another OpenSSL type needs its own in TSslDeleter first.
template <typename T>
using TSslPtr = std::unique_ptr<T, TSslDeleter>;
