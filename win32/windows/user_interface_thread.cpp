/*
 * Ties windows, the queue and GTK to the first thread that claims them. The claim is not given up
 * again, and the mutex lets any thread ask who holds it.
 */
#include <mutex>
#include <thread>

#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

std::mutex threadMutex;
std::thread::id userInterfaceThread;

}  // namespace

bool OnUserInterfaceThread() {
  std::lock_guard lock(threadMutex);
  // Before a claim the stored id stands for no thread, so this is false for every caller.
  return userInterfaceThread == std::this_thread::get_id();
}

bool ClaimUserInterfaceThread() {
  std::lock_guard lock(threadMutex);
  if (userInterfaceThread == std::thread::id()) userInterfaceThread = std::this_thread::get_id();
  if (userInterfaceThread == std::this_thread::get_id()) return true;
  SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
  return false;
}

bool GtkReady() {
  if (!ClaimUserInterfaceThread()) return false;
  // Tried once: without a display every later call fails the same way.
  static const bool ready = gtk_init_check(nullptr, nullptr);
  if (!ready) SetLastError(ERROR_NOT_SUPPORTED);
  return ready;
}

}  // namespace win32::windows
