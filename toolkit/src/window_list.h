// A list of native windows and what each stands for, so a message about a window
// finds its object directly. Used on the UI thread only, as the windows are.
#pragma once

#include <map>

#include "winapi.h"

namespace toolkit {

template <class T>
class WindowList {
 public:
  void Add(HWND hwnd, T* object) { entries_[hwnd] = object; }
  void Remove(HWND hwnd) { entries_.erase(hwnd); }
  // What `hwnd` stands for, or null.
  T* Find(HWND hwnd) const {
    auto found = entries_.find(hwnd);
    return found == entries_.end() ? nullptr : found->second;
  }

 private:
  std::map<HWND, T*> entries_;
};

}  // namespace toolkit
