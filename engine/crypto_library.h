// libgcrypt's one-time set-up, which must come before any other call into it.
#pragma once

namespace engine {

// Sets libgcrypt up on first use, safely from any thread, without secure memory (the
// check handles public keys and signatures only). False when the library linked is
// older than the headers the engine was built with; nothing may use it then.
bool EnsureCryptoLibraryReady();

}  // namespace engine
