// The user-interface thread's message queue. Posted and input messages share one
// queue so that their order holds; WM_QUIT, WM_PAINT and WM_TIMER are made when
// the queue has nothing else, as on Windows. Waiting is GLib's: the thread runs
// GTK's main context until something arrives, and a post from another thread
// wakes that context.
#include <deque>
#include <future>
#include <mutex>

#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

// A queued message with the text its key press produced; characters is empty for messages that
// carry none.
struct Posted {
  MSG message;
  std::string characters;
};

// A SendMessageA call from another thread: the sender waits on result, which the user-interface
// thread fills after running the window procedure.
struct CrossThreadSend {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::promise<LRESULT> result;
};

// The mutex guards all the other fields, since any thread may post, send or quit.
struct Queue {
  std::mutex mutex;
  std::deque<Posted> posted;
  std::deque<std::shared_ptr<CrossThreadSend>> sends;
  bool quit = false;
  int quitCode = 0;
};

// Built on first use, which C++ makes safe when several threads arrive at once.
Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// Retrieval state of the user-interface thread.
DWORD lastMessageTime = 0;
// The last removed key press that had characters, kept for TranslateMessage until it is translated
// or another such key replaces it.
Posted lastKey;

// Both bounds zero means no filter; otherwise both ends are included.
bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// GLib remembers a wakeup that comes before the wait begins, so a post made between the queue
// check and the blocking iteration is not lost.
void Wake() { g_main_context_wakeup(nullptr); }

// Runs the waiting sends in order of arrival. The lock covers only the taking of one entry: a
// window procedure may itself post messages, which would lock the same non-recursive mutex again.
void DeliverCrossThreadSends() {
  Queue& queue = TheQueue();
  for (;;) {
    std::shared_ptr<CrossThreadSend> send;
    {
      std::lock_guard lock(queue.mutex);
      if (queue.sends.empty()) return;
      send = queue.sends.front();
      queue.sends.pop_front();
    }
    WindowRef window = FindWindow(send->hwnd);
    // Setting the value releases the sender. A window that has gone since the send gives 0, so
    // that the sender does not wait for ever.
    send->result.set_value(window ? CallProcedure(window, send->message, send->wParam, send->lParam) : 0);
  }
}

// Finds the oldest message that passes both filters; those that do not match keep their place.
// Messages for windows that no longer exist are dropped on the way, even when remove is false.
bool TakePosted(HWND filter, UINT first, UINT last, bool remove, Posted* taken) {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  for (auto it = queue.posted.begin(); it != queue.posted.end();) {
    HWND target = it->message.hwnd;
    // A null target belongs to the thread rather than to a window, so it is kept.
    if (target != nullptr && !WindowExists(target)) {
      it = queue.posted.erase(it);
      continue;
    }
    if (MatchesWindowFilter(filter, target) && InRange(it->message.message, first, last)) {
      *taken = *it;
      if (remove) queue.posted.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

// Quit is a flag and not a queue entry: two calls to PostQuitMessage before it is taken give one
// WM_QUIT with the later code. No window filter applies to it.
bool TakeQuit(UINT first, UINT last, bool remove, MSG* message) {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  if (!queue.quit || !InRange(WM_QUIT, first, last)) return false;
  *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, TickCount(), {}};
  if (remove) queue.quit = false;
  return true;
}

// Tries posted messages, quit, paint and timers in that order, stopping at the first that yields
// one. TakePaintMessage gets no remove flag because taking WM_PAINT does not clear the mark: it
// comes again until the window is painted or validated.
bool TakeMessage(HWND filter, UINT first, UINT last, bool remove, MSG* message) {
  Posted taken;
  if (TakePosted(filter, first, last, remove, &taken)) {
    *message = taken.message;
    // A mere peek must not change lastKey, or TranslateMessage would act on a key not yet taken
    // from the queue.
    if (remove && !taken.characters.empty()) lastKey = taken;
  } else if (!TakeQuit(first, last, remove, message) &&
             !(InRange(WM_PAINT, first, last) && TakePaintMessage(filter, message)) &&
             !(InRange(WM_TIMER, first, last) && TakeTimerMessage(filter, remove, message))) {
    return false;
  }
  if (remove) lastMessageTime = message->time;
  return true;
}

void PushPosted(Posted posted, bool front) {
  Queue& queue = TheQueue();
  {
    std::lock_guard lock(queue.mutex);
    if (front) {
      queue.posted.push_front(std::move(posted));
    } else {
      queue.posted.push_back(std::move(posted));
    }
  }
  // Woken after the lock is released, so that the other thread does not run straight into a held
  // mutex.
  Wake();
}

// The caller of TranslateMessage passes its own copy of the message, so the key is recognised by
// its values; the pointer position is left out.
bool SameMessage(const MSG& a, const MSG& b) {
  return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
         a.time == b.time;
}

}  // namespace

// Microseconds to milliseconds, cut to 32 bits: the count wraps to 0 after about 49.7 days, so
// compare times by unsigned difference.
DWORD TickCount() { return static_cast<DWORD>(g_get_monotonic_time() / 1000); }

// Null lets everything through and -1 only messages without a window. Any other filter takes the
// window itself and those whose GetParent is that window, but not deeper descendants.
bool MatchesWindowFilter(HWND filter, HWND handle) {
  if (filter == nullptr) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return handle == nullptr;
  if (handle == filter) return true;
  return handle != nullptr && GetParent(handle) == filter;
}

void Enqueue(const MSG& message, std::string characters) { PushPosted(Posted{message, std::move(characters)}, false); }

LRESULT CallProcedure(const WindowRef& window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A WindowRef can outlive its window, so a destroyed one is answered with 0 instead of being
  // called.
  if (!window->alive || window->procedure == nullptr) return 0;
  return window->procedure(window->handle, message, wParam, lParam);
}

}  // namespace win32::windows

using namespace win32::windows;

// Returns -1 on an error, 0 for WM_QUIT and 1 for any other message. The first caller's thread
// becomes the user-interface thread.
BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!ClaimUserInterfaceThread()) return -1;
  // One look at GTK's pending events first, so that a steady stream of posted
  // messages cannot keep input and drawing waiting.
  g_main_context_iteration(nullptr, FALSE);
  for (;;) {
    DeliverCrossThreadSends();
    if (TakeMessage(hWnd, wMsgFilterMin, wMsgFilterMax, true, lpMsg)) return lpMsg->message != WM_QUIT;
    // Sleeps until a GLib source has run or Wake is called. Neither promises a message that passes
    // the filter, so the loop looks again.
    g_main_context_iteration(nullptr, TRUE);
  }
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ClaimUserInterfaceThread()) return FALSE;
  DeliverCrossThreadSends();
  g_main_context_iteration(nullptr, FALSE);
  // A second round, for sends that arrived while GTK's events were handled.
  DeliverCrossThreadSends();
  return TakeMessage(hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0, lpMsg) ? TRUE : FALSE;
}

BOOL WINAPI WaitMessage() {
  if (!ClaimUserInterfaceThread()) return FALSE;
  MSG ignored;
  for (;;) {
    DeliverCrossThreadSends();
    // With remove false the message stays queued, and lastKey and the message time stay as they
    // were, for the GetMessageA call that follows.
    if (TakeMessage(nullptr, 0, 0, false, &ignored)) return TRUE;
    g_main_context_iteration(nullptr, TRUE);
  }
}

DWORD WINAPI GetMessageTime() { return lastMessageTime; }

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (lpMsg == nullptr || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  // Only the key press taken last can be translated, and only once, since lastKey is cleared
  // below.
  if (!SameMessage(*lpMsg, lastKey.message) || lastKey.characters.empty()) return FALSE;
  UINT charMessage = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // Ahead of everything queued, so that fast typing keeps its order; one message a byte.
  const std::string& characters = lastKey.characters;
  // Backwards, because each push goes to the front: for "ab", b is pushed first and then a before
  // it, so a is read first.
  for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
    // Through unsigned char, since a byte such as 0xE9 would be sign-extended into a huge wParam
    // where char is signed.
    MSG charMsg{lpMsg->hwnd, charMessage, static_cast<WPARAM>(static_cast<unsigned char>(*it)), lpMsg->lParam,
                lpMsg->time, lpMsg->pt};
    PushPosted(Posted{charMsg, {}}, true);
  }
  lastKey = Posted{};
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (lpMsg == nullptr || lpMsg->hwnd == nullptr) return 0;
  WindowRef window = FindWindow(lpMsg->hwnd);
  if (window == nullptr) return 0;
  // TakeTimerMessage puts the timer's procedure in lParam; when there is one it is called in place
  // of the window's.
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
    return 0;
  }
  return CallProcedure(window, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // A null window is allowed: the message then goes to the thread, which is how a modal dialog
  // wakes its loop.
  if (hWnd != nullptr && !WindowExists(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Enqueue(MSG{hWnd, Msg, wParam, lParam, TickCount(), {}});
  return TRUE;
}

// From another thread the call waits until the user-interface thread takes the
// message in GetMessageA or PeekMessageA, as on Windows; a thread that waits for
// the sender meanwhile deadlocks, as on Windows.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // On the user-interface thread the procedure is called directly and finishes before this
  // returns, ahead of anything queued.
  if (OnUserInterfaceThread()) {
    WindowRef window = FindWindow(hWnd);
    return window ? CallProcedure(window, Msg, wParam, lParam) : 0;
  }
  if (!WindowExists(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Shared, because the sender can wake and return while the other thread is still inside
  // set_value.
  auto send = std::make_shared<CrossThreadSend>(CrossThreadSend{hWnd, Msg, wParam, lParam, {}});
  std::future<LRESULT> result = send->result.get_future();
  {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.sends.push_back(send);
  }
  Wake();
  return result.get();
}

// The quit message belongs to the user-interface thread's queue, whichever thread posts it.
void WINAPI PostQuitMessage(int nExitCode) {
  Queue& queue = TheQueue();
  {
    std::lock_guard lock(queue.mutex);
    queue.quit = true;
    queue.quitCode = nExitCode;
  }
  Wake();
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return lpPrevWndFunc == nullptr ? 0 : lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
