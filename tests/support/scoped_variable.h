// An environment variable set for the length of a test (and for the processes it starts
// meanwhile), its earlier value put back afterwards. Windows tree only.
#pragma once

#include <string>

namespace testing_support {

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool hadOld_ = false;
};

}  // namespace testing_support
