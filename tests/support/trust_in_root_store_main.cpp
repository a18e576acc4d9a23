// Puts CA certificates (PEM files) into the local machine's Root store, so that the
// machine trusts what they signed: the set-up of a Wine prefix for the tests that talk
// HTTPS to the local services. Never run on a machine of one's own.
// Usage: trust_in_root_store <certificate.pem>...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "winapi.h"
// After winapi.h: its lean Windows headers leave the certificate API out.
#include <wincrypt.h>

namespace {

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The DER bytes of the first certificate in a PEM text; empty when there is none.
std::vector<BYTE> DecodePem(const std::string& pem) {
  DWORD size = 0;
  if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                            &size, nullptr, nullptr)) {
    return {};
  }
  std::vector<BYTE> der(size);
  if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                            &size, nullptr, nullptr)) {
    return {};
  }
  der.resize(size);
  return der;
}

bool AddToStore(HCERTSTORE store, const char* path) {
  const std::vector<BYTE> der = DecodePem(ReadFile(path));
  if (der.empty()) {
    std::fprintf(stderr, "%s: no PEM certificate\n", path);
    return false;
  }
  if (!CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
    std::fprintf(stderr, "%s: not added to Root (error %lu)\n", path, GetLastError());
    return false;
  }
  std::printf("%s: in the local machine's Root store\n", path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: trust_in_root_store <certificate.pem>...\n");
    return 2;
  }
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (!root) {
    std::fprintf(stderr, "the local machine's Root store does not open (error %lu)\n", GetLastError());
    return 1;
  }
  bool allAdded = true;
  for (int i = 1; i < argc; ++i) allAdded = AddToStore(root, argv[i]) && allAdded;
  CertCloseStore(root, 0);
  return allAdded ? 0 : 1;
}
