/*
 * Blocks the calling thread for at least the given milliseconds.
 */
#include <chrono>
#include <thread>

#include "win32/files.h"

void WINAPI Sleep(DWORD dwMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds)); }
