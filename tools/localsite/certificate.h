#pragma once
// The local site's TLS certificate: a key and a self-signed certificate for 127.0.0.1, and
// a PEM file of it that clients are told to trust.

#include "localsite/sslhandles.h"

#include <string>

// Self-signed, valid for 127.0.0.1 from an hour ago for a week. The extensions are those of
// an ordinary self-signed server certificate, so strict verifiers accept it as its own anchor.
// Throws when it cannot be made.
void MakeCertificate(TSslPtr<EVP_PKEY>& key, TSslPtr<X509>& cert);

// Writes `cert` as PEM to a new file in the temporary folder and returns its path; the
// caller removes it. Throws when it cannot be written.
std::string WriteCertificateFile(X509* cert);
