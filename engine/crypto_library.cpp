#include "crypto_library.h"

#include <gcrypt.h>

namespace engine {
namespace {

bool SetUpCryptoLibrary() {
  if (gcry_check_version(GCRYPT_VERSION) == nullptr) return false;
  // Another library in the process may have finished the set-up already.
  if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) == 0) {
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  }
  return true;
}

}  // namespace

bool EnsureCryptoLibraryReady() {
  // C++ runs the set-up once even when threads race to it.
  static const bool ready = SetUpCryptoLibrary();
  return ready;
}

}  // namespace engine
