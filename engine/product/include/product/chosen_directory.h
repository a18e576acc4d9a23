// The directory the user chose, exactly as typed; empty until an install starts.
#pragma once

#include <string>

namespace product {

// Set by the wizard's worker thread just before the install run; read by the registration.
extern std::string chosenDirectory;

}  // namespace product
