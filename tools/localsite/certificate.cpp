/*
 * Makes a fresh P-256 key and a certificate signed with that same key, and separately writes the
 * certificate, without the key, as a PEM file. The certificate is filled in from the top down: key
 * and names come before the extensions, which are derived from them, and the signature comes last
 * because it covers all the rest. Failures leave through Fail or FailSystem.
 */
#include "localsite/certificate.h"

#include "localsite/setupfailure.h"

#include <openssl/pem.h>
#include <openssl/rand.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

void MakeCertificate(TSslPtr<EVP_PKEY>& key, TSslPtr<X509>& cert)
{
    key.reset(EVP_EC_gen("P-256"));
    cert.reset(X509_new());
    if (!key || !cert)
        Fail("cannot create the test key");
    X509* x = cert.get();
    uint64_t serial = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
    // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(x, 2);
    // The shift clears the top bit and the OR rules out zero, so the serial is positive: 0 becomes
    // 1.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(x), (serial >> 1) | 1);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 7 * 24 * 3600);
    X509_set_pubkey(x, key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(x, name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, so both key identifiers come from the key set
    // above.
    X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
    const struct {
        int nid;
        const char* value;
    } extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_ext_key_usage, "serverAuth"},
        {NID_subject_alt_name, "IP:127.0.0.1"},
        {NID_subject_key_identifier, "hash"},
        {NID_authority_key_identifier, "keyid:always"},   // needs the key identifier above
    };
    for (const auto& e : extensions) {
        TSslPtr<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &context, e.nid, e.value));
        if (!ext || !X509_add_ext(x, ext.get(), -1))
            Fail("cannot add a certificate extension");
    }
    if (!X509_sign(x, key.get(), EVP_sha256()))
        Fail("cannot sign the test certificate");
}

std::string WriteCertificateFile(X509* cert)
{
    TSslPtr<BIO> pem(BIO_new(BIO_s_mem()));
    if (!pem || !PEM_write_bio_X509(pem.get(), cert))
        Fail("cannot write the certificate");
    char* data = nullptr;
    // `data` points into the BIO's own memory and is valid only while `pem` lives.
    const long size = BIO_get_mem_data(pem.get(), &data);

    std::string path = (std::filesystem::temp_directory_path() / "qubo-localsite-XXXXXX.pem").string();
    // Replaces the X's in `path` itself; 4 is the length of ".pem", which stays.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        FailSystem("cannot create " + path);
    long written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size_t(size - written));
        if (n <= 0) {
            // A partly written file is removed, since the caller gets no path to clean up.
            close(fd);
            unlink(path.c_str());
            Fail("cannot write " + path);
        }
        written += n;
    }
    close(fd);
    return path;
}
