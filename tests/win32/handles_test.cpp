#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_prefix.h"
#include "win32_stand_in/handle_table.h"
#include "winapi.h"

namespace {

struct Marker : win32::KernelObject {};

// A closed handle stays refused, however many objects are made after it: the
// allocator hands a freed object's address to the next one of its size, and a
// handle must not follow it there.
TEST(Handles, AClosedHandleIsRefusedAfterNewObjectsAreMade) {
  const HANDLE closed = win32::RegisterHandle(std::make_unique<Marker>());
  ASSERT_TRUE(CloseHandle(closed));
  std::vector<HANDLE> newer;
  for (int i = 0; i < 64; ++i) newer.push_back(win32::RegisterHandle(std::make_unique<Marker>()));

  for (HANDLE handle : newer) EXPECT_NE(handle, closed);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(win32::LookUpHandle(closed), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  for (HANDLE handle : newer) EXPECT_TRUE(CloseHandle(handle));
}

// The same through real file handles: a stale handle never reads a newer file.
TEST(Handles, AStaleFileHandleNeverReachesANewerFile) {
  testing_support::TempPrefix prefix;
  std::ofstream(prefix.Host("C:\\first.txt")) << "first";
  std::ofstream(prefix.Host("C:\\second.txt")) << "second";
  const HANDLE stale = CreateFileA("C:\\first.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(stale, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(stale));
  const HANDLE current =
      CreateFileA("C:\\second.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(current, INVALID_HANDLE_VALUE);

  char buffer[8];
  DWORD read = 0;
  EXPECT_FALSE(ReadFile(stale, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(read, 0u);
  CloseHandle(current);
}

}  // namespace
