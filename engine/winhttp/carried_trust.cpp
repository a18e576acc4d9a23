#include "winhttp/carried_trust.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "winhttp/carried_ca.h"

namespace engine {
namespace {

constexpr std::string_view kPemEnd = "-----END CERTIFICATE-----";

struct StoreClose {
  void operator()(HCERTSTORE store) const { CertCloseStore(store, 0); }
};
using Store = std::unique_ptr<void, StoreClose>;

struct EngineFree {
  void operator()(HCERTCHAINENGINE engine) const { CertFreeCertificateChainEngine(engine); }
};
using ChainEngine = std::unique_ptr<void, EngineFree>;

struct ChainFree {
  void operator()(PCCERT_CHAIN_CONTEXT chain) const { CertFreeCertificateChain(chain); }
};
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree>;

// One PEM certificate (up to and with its end line) into the store; false when it is none.
bool AddPemCertificate(HCERTSTORE store, std::string_view pem) {
  DWORD size = 0;
  const DWORD length = static_cast<DWORD>(pem.size());
  if (!CryptStringToBinaryA(pem.data(), length, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) return false;
  std::string der(size, '\0');
  if (!CryptStringToBinaryA(pem.data(), length, CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()), &size,
                            nullptr, nullptr)) {
    return false;
  }
  return CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), size,
                                          CERT_STORE_ADD_ALWAYS, nullptr);
}

// A memory store holding every certificate of the carried PEM text.
Store CarriedCaStore() {
  Store store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  if (!store) return store;
  std::string_view pem = kCarriedCaPem;
  for (std::size_t end = pem.find(kPemEnd); end != std::string_view::npos; end = pem.find(kPemEnd)) {
    if (!AddPemCertificate(store.get(), pem.substr(0, end + kPemEnd.size()))) return Store();
    pem.remove_prefix(end + kPemEnd.size());
  }
  return store;
}

// A chain engine whose only roots are the carried CAs. The size stops before the exclusive
// flags, which Windows 7 and Wine do not know.
ChainEngine CarriedCaEngine(HCERTSTORE roots) {
  CERT_CHAIN_ENGINE_CONFIG config{};
  config.cbSize = offsetof(CERT_CHAIN_ENGINE_CONFIG, dwExclusiveFlags);
  config.hExclusiveRoot = roots;
  HCERTCHAINENGINE engine = nullptr;
  if (!CertCreateCertificateChainEngine(&config, &engine)) return ChainEngine();
  return ChainEngine(engine);
}

bool PassesSslPolicy(PCCERT_CHAIN_CONTEXT chain, const wchar_t* serverName) {
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
  ssl.cbSize = sizeof ssl;
  ssl.dwAuthType = AUTHTYPE_SERVER;
  ssl.pwszServerName = const_cast<wchar_t*>(serverName);
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  return CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) && status.dwError == 0;
}

}  // namespace

bool CarriesCa() { return kCarriedCaPem[0] != '\0'; }

bool ChainsToCarriedCa(PCCERT_CONTEXT certificate, const wchar_t* serverName) {
  const Store roots = CarriedCaStore();
  if (!roots) return false;
  const ChainEngine engine = CarriedCaEngine(roots.get());
  if (!engine) return false;
  CERT_CHAIN_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  PCCERT_CHAIN_CONTEXT chainContext = nullptr;
  if (!CertGetCertificateChain(static_cast<HCERTCHAINENGINE>(engine.get()), certificate, nullptr,
                               certificate->hCertStore, &parameters, 0, nullptr, &chainContext)) {
    return false;
  }
  const Chain chain(chainContext);
  // The SSL policy alone has been seen to pass a chain that does not end at a trusted root.
  return chain->TrustStatus.dwErrorStatus == CERT_TRUST_NO_ERROR && PassesSslPolicy(chain.get(), serverName);
}

}  // namespace engine
