#pragma once
// For tests of HTTPS: a self-signed certificate for "127.0.0.1" and its key, written as PEM
// files, and the first record a TLS client sends.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct TlsFiles {
  std::string certificate;
  std::string privateKey;
};

// False when OpenSSL fails; the files go into `folder`.
inline bool WriteSelfSignedCertificate(const std::string& folder, TlsFiles& out) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) return false;
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(cert, san, -1);
  X509_EXTENSION_free(san);
  X509_EXTENSION* basic = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, "critical,CA:TRUE");
  X509_add_ext(cert, basic, -1);
  X509_EXTENSION_free(basic);
  bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
  out.certificate = folder + "/cert.pem";
  out.privateKey = folder + "/key.pem";
  if (ok) {
    FILE* c = std::fopen(out.certificate.c_str(), "w");
    FILE* k = std::fopen(out.privateKey.c_str(), "w");
    ok = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

// The ClientHello record OpenSSL's client sends first (a new one each call); empty when OpenSSL
// fails.
inline std::string ClientHello() {
  std::string hello;
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL* ssl = context ? SSL_new(context) : nullptr;
  if (ssl) {
    BIO* in = BIO_new(BIO_s_mem());
    BIO* out = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl, in, out);
    SSL_set_connect_state(ssl);
    SSL_do_handshake(ssl);  // waits for the server's answer
    char piece[4096];
    for (int n; (n = BIO_read(out, piece, sizeof piece)) > 0;) hello.append(piece, static_cast<size_t>(n));
    SSL_free(ssl);
  }
  SSL_CTX_free(context);
  return hello;
}

}  // namespace testing_support
