#include "tools/localserver/weblogin/WebLoginCertificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace
{
    // Seconds the certificates are valid before and after their making: room
    // for clock skew, and longer than any run.
    constexpr long ValidBeforeSeconds = 60L * 60L;
    constexpr long ValidAfterSeconds = 2L * 24L * 60L * 60L;

    void require(bool aCondition, const char* aWhat)
    {
        if (!aCondition)
            throw std::runtime_error(std::string("WebLoginCertificates: ") + aWhat);
    }

    WebLoginCertificates::KeyPtr makeKey()
    {
        WebLoginCertificates::KeyPtr key(EVP_EC_gen("P-256"));
        require(key != nullptr, "no P-256 key");
        return key;
    }

    void setName(X509_NAME* aName, const char* aCommonName)
    {
        require(X509_NAME_add_entry_by_txt(aName, "O", MBSTRING_ASC,
                                           reinterpret_cast<const unsigned char*>("ARV local server"), -1, -1, 0) == 1 &&
                    X509_NAME_add_entry_by_txt(aName, "CN", MBSTRING_ASC,
                                               reinterpret_cast<const unsigned char*>(aCommonName), -1, -1, 0) == 1,
                "no certificate name");
    }

    void addExtension(X509* aCertificate, X509* aIssuer, int aNid, const char* aValue)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, aIssuer, aCertificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, aNid, aValue);
        require(extension != nullptr, "no certificate extension");
        const int added = X509_add_ext(aCertificate, extension, -1);
        X509_EXTENSION_free(extension);
        require(added == 1, "certificate extension refused");
    }

    // A certificate for aSubjectKey named aCommonName, with a random serial;
    // issued by aIssuer (null: itself).
    WebLoginCertificates::CertificatePtr makeCertificate(EVP_PKEY* aSubjectKey, const char* aCommonName, X509* aIssuer)
    {
        WebLoginCertificates::CertificatePtr certificate(X509_new());
        require(certificate != nullptr, "no certificate");
        X509* cert = certificate.get();
        require(X509_set_version(cert, 2) == 1, "no certificate version");

        unsigned char serialBytes[16];
        require(RAND_bytes(serialBytes, sizeof serialBytes) == 1, "no random serial");
        serialBytes[0] &= 0x7F; // a positive serial
        BIGNUM* serial = BN_bin2bn(serialBytes, sizeof serialBytes, nullptr);
        const bool serialSet = serial != nullptr && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert)) != nullptr;
        BN_free(serial);
        require(serialSet, "no serial");

        require(X509_gmtime_adj(X509_getm_notBefore(cert), -ValidBeforeSeconds) != nullptr &&
                    X509_gmtime_adj(X509_getm_notAfter(cert), ValidAfterSeconds) != nullptr,
                "no validity");
        require(X509_set_pubkey(cert, aSubjectKey) == 1, "no public key");
        setName(X509_get_subject_name(cert), aCommonName);
        require(X509_set_issuer_name(cert, X509_get_subject_name(aIssuer != nullptr ? aIssuer : cert)) == 1, "no issuer");
        return certificate;
    }

    void sign(X509* aCertificate, EVP_PKEY* aIssuerKey)
    {
        require(X509_sign(aCertificate, aIssuerKey, EVP_sha256()) > 0, "signing failed");
    }
}

WebLoginCertificates WebLoginCertificates::generate()
{
    WebLoginCertificates result;
    result.mAuthorityKey = makeKey();
    result.mAuthorityCertificate = makeCertificate(result.mAuthorityKey.get(), "ARV local web login authority", nullptr);
    X509* authority = result.mAuthorityCertificate.get();
    addExtension(authority, authority, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(authority, authority, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(authority, authority, NID_subject_key_identifier, "hash");
    sign(authority, result.mAuthorityKey.get());

    result.mServerKey = makeKey();
    result.mServerCertificate = makeCertificate(result.mServerKey.get(), "127.0.0.1", authority);
    X509* server = result.mServerCertificate.get();
    addExtension(server, authority, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server, authority, NID_key_usage, "critical,digitalSignature");
    addExtension(server, authority, NID_ext_key_usage, "serverAuth");
    addExtension(server, authority, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(server, authority, NID_authority_key_identifier, "keyid:always");
    sign(server, result.mAuthorityKey.get());
    return result;
}

std::string WebLoginCertificates::authorityPem() const
{
    std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), &BIO_free);
    require(memory != nullptr && PEM_write_bio_X509(memory.get(), mAuthorityCertificate.get()) == 1, "no PEM text");
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

void WebLoginCertificates::writeAuthority(const std::filesystem::path& aPath) const
{
    const std::string pem = authorityPem();
    std::filesystem::path temporary = aPath;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << pem;
        if (!file.good())
            throw std::runtime_error("WebLoginCertificates: cannot write " + temporary.string());
    }
    std::error_code error;
    std::filesystem::rename(temporary, aPath, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        throw std::runtime_error("WebLoginCertificates: cannot write " + aPath.string());
    }
}
