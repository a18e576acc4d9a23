// Timers are GLib timeouts that only mark themselves due; WM_TIMER is made from a
// due timer when the queue is otherwise empty, so timers never pile up.
#include <map>
#include <utility>

#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

using TimerKey = std::pair<HWND, UINT_PTR>;

// Its GLib timeout keeps running between messages; due is set by a tick and cleared when WM_TIMER
// is taken.
struct Timer {
  guint source = 0;
  TIMERPROC procedure = nullptr;
  bool due = false;
  std::uint64_t order = 0;  // when it became due, to take the longest waiting first
};

std::map<TimerKey, Timer> timers;  // user-interface thread only
std::uint64_t dueCounter = 0;
// Ids for timers without a window, starting at 1 because SetTimer returns 0 for failure.
UINT_PTR nextThreadTimerId = 1;

// A tick on a timer already due changes nothing, so it keeps its place in line: a 10 ms timer left
// unread for 50 ms yields one message.
gboolean MarkDue(gpointer data) {
  auto found = timers.find(*static_cast<TimerKey*>(data));
  if (found != timers.end() && !found->second.due) {
    found->second.due = true;
    found->second.order = ++dueCounter;
  }
  return G_SOURCE_CONTINUE;
}

// GLib calls this when the timeout is destroyed, which frees the key that SetTimer allocated for
// it.
void DeleteKey(gpointer data) { delete static_cast<TimerKey*>(data); }

void Remove(std::map<TimerKey, Timer>::iterator it) {
  g_source_remove(it->second.source);
  timers.erase(it);
}

}  // namespace

bool TakeTimerMessage(HWND filter, bool remove, MSG* message) {
  auto chosen = timers.end();
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (!it->second.due || !MatchesWindowFilter(filter, it->first.first)) continue;
    // The smallest order has waited longest: of timers due with orders 7 and 4, the second goes
    // first, so a fast timer cannot starve a slow one.
    if (chosen == timers.end() || it->second.order < chosen->second.order) chosen = it;
  }
  if (chosen == timers.end()) return false;
  *message = MSG{chosen->first.first, WM_TIMER, chosen->first.second,
                 reinterpret_cast<LPARAM>(chosen->second.procedure), TickCount(), {}};
  // A peek leaves the timer due, so the same message can still be taken.
  if (remove) chosen->second.due = false;
  return true;
}

void ForgetWindowTimers(HWND handle) {
  for (auto it = timers.begin(); it != timers.end();) {
    // Taken before Remove, because erasing invalidates the iterator to the erased timer but not
    // the others.
    auto next = std::next(it);
    if (it->first.first == handle) Remove(it);
    it = next;
  }
}

}  // namespace win32::windows

using namespace win32::windows;

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  // Both branches keep the map to one thread: FindWindow refuses other threads, and without a
  // window the claim does.
  if (hWnd != nullptr ? FindWindow(hWnd) == nullptr : !ClaimUserInterfaceThread()) return 0;
  UINT_PTR id = hWnd != nullptr ? nIDEvent : nextThreadTimerId++;
  TimerKey key{hWnd, id};
  auto existing = timers.find(key);
  // Setting an id again replaces the timer, including a tick not yet delivered, and starts the
  // period over.
  if (existing != timers.end()) Remove(existing);
  // Windows raises periods below 10 ms to 10 ms.
  guint period = uElapse < 10 ? 10 : uElapse;
  Timer& timer = timers[key];
  timer.procedure = lpTimerFunc;
  timer.source = g_timeout_add_full(G_PRIORITY_DEFAULT, period, MarkDue, new TimerKey(key), DeleteKey);
  // A window's own id may be 0, which would read as failure, so 1 is returned for it.
  return hWnd != nullptr ? 1 : id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  if (!OnUserInterfaceThread()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return FALSE;
  }
  auto found = timers.find(TimerKey{hWnd, uIDEvent});
  if (found == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The due mark goes with the timer, so a tick not yet taken gives no WM_TIMER afterwards.
  Remove(found);
  return TRUE;
}
