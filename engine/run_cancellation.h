// Whether the user has asked to leave the install that is running. Every step of a run
// that can take long (waits, transfers, the hash, setting files aside, each extracted
// entry) asks, so that leaving takes seconds, not the rest of the download.
#pragma once

namespace engine {

// Safe from any thread; the run clears it when it returns.
void RequestRunCancel();
bool RunCancelled();
void ClearRunCancel();

// The install-end report's text for a run the user left.
inline constexpr char kCancelledByUserText[] = "cancelled by user";

}  // namespace engine
