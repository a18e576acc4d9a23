// The installer's fixed waits: between version queries, after each download attempt and
// after the registration. All of them pass through one waiter, which a test replaces to
// see each wait happen without waiting in real time.
#pragma once

#include <functional>

#include "winapi.h"

namespace fixed_wait {

enum class Reason { VersionRetry, AfterDownload, AfterRegistration };

using Waiter = std::function<void(Reason reason, DWORD milliseconds)>;

// Waits through the current waiter; unless replaced, it sleeps the calling thread.
void Wait(Reason reason, DWORD milliseconds);

// Replaces the waiter for every thread; an empty one restores sleeping. Safe from any
// thread, but a wait already under way finishes with the waiter it started with.
void ReplaceWaiter(Waiter waiter);

}  // namespace fixed_wait
