// The TLS identity of one run of the local web login service.
//
// Made in memory for every run, never stored: a certificate authority of its
// own and the service's certificate (for 127.0.0.1 and "localhost"), signed
// by it, both on fresh P-256 keys, valid from an hour ago for two days. Only
// the authority's certificate is written out, as the PEM file the client
// takes as its CACertPath; the private keys stay in this object.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>

class WebLoginCertificates
{
public:
    struct X509Free
    {
        void operator()(X509* aCert) const { X509_free(aCert); }
    };
    struct KeyFree
    {
        void operator()(EVP_PKEY* aKey) const { EVP_PKEY_free(aKey); }
    };
    using CertificatePtr = std::unique_ptr<X509, X509Free>;
    using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

    // Throws std::runtime_error when OpenSSL cannot make the keys or
    // certificates.
    static WebLoginCertificates generate();

    // Writes the authority's certificate as PEM to aPath (through a temporary
    // file in the same folder, then renamed); throws std::runtime_error with
    // the path when it cannot.
    void writeAuthority(const std::filesystem::path& aPath) const;
    std::string authorityPem() const;

    X509* serverCertificate() const { return mServerCertificate.get(); }
    EVP_PKEY* serverKey() const { return mServerKey.get(); }

private:
    CertificatePtr mAuthorityCertificate;
    KeyPtr mAuthorityKey;
    CertificatePtr mServerCertificate;
    KeyPtr mServerKey;
};
