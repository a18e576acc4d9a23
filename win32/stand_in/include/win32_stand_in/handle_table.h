// The stand-in's kernel handles: each HANDLE names a live object of some kind
// (find handle, process, snapshot, token, ...). CloseHandle and the kind's own
// close call release it; a stale or foreign handle is refused, never followed.
#pragma once

#include <memory>

#include "win32/handles.h"

namespace win32 {

struct KernelObject {
  virtual ~KernelObject() = default;
};

HANDLE RegisterHandle(std::unique_ptr<KernelObject> object);

// The live object behind a handle, or null (last error ERROR_INVALID_HANDLE).
KernelObject* LookUpHandle(HANDLE handle);

template <typename Kind>
Kind* HandleAs(HANDLE handle) {
  return dynamic_cast<Kind*>(LookUpHandle(handle));
}

// Releases the object behind the handle; false for a handle that is not live.
bool ReleaseHandle(HANDLE handle);

}  // namespace win32
