// COM references for the Windows canvas, released on scope exit.
#pragma once

#include <windows.h>

namespace toolkit {

template <typename Interface>
class ComHeld {
 public:
  ComHeld() = default;
  ~ComHeld() {
    if (object_) object_->Release();
  }
  ComHeld(const ComHeld&) = delete;
  ComHeld& operator=(const ComHeld&) = delete;
  Interface** Out() { return &object_; }
  Interface* Get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  Interface* object_ = nullptr;
};

}  // namespace toolkit
