// The certificate authorities the build carries (OVELSTRA_CA_BUNDLE's certificates, PEM),
// compiled into the program; empty when the build trusts the system's store.
#pragma once

namespace engine {

extern const char kCarriedCaPem[];

}  // namespace engine
