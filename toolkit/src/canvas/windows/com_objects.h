// COM for the Windows canvas: references released on scope exit, and COM on the drawing thread.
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

// COM for as long as the canvas draws. A thread already in the other apartment kind has COM
// too, and its owner ends it.
class ComForDrawing {
 public:
  ComForDrawing() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComForDrawing() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComForDrawing(const ComForDrawing&) = delete;
  ComForDrawing& operator=(const ComForDrawing&) = delete;

 private:
  HRESULT result_;
};

}  // namespace toolkit
