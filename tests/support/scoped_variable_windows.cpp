/*
 * Sets an environment variable in the constructor and, in the destructor, puts back the value read
 * before, or deletes the variable by passing null when none was kept.
 */
#include "support/scoped_variable.h"

#include "winapi.h"

namespace testing_support {

// Only the pointer is kept, so the name must outlive the object.
ScopedVariable::ScopedVariable(const char* name, const std::string& value) : name_(name) {
  char old[MAX_PATH] = "";
  const DWORD length = GetEnvironmentVariableA(name, old, sizeof old);
  hadOld_ = length > 0 && length < sizeof old;
  old_ = old;
  SetEnvironmentVariableA(name, value.c_str());
}

ScopedVariable::~ScopedVariable() { SetEnvironmentVariableA(name_, hadOld_ ? old_.c_str() : nullptr); }

}  // namespace testing_support
