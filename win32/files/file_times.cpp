/*
 * Converts file times to the host's timespec and builds them from packed DOS dates or local
 * wall-clock times. The arithmetic runs on a signed count of 100 ns ticks since 1601, shifted by
 * the epoch difference to reach Unix seconds.
 */
#include "host_file_time.h"

#include <cstdint>
#include <ctime>

#include "win32/errors.h"
#include "win32/file_times.h"

namespace win32 {
namespace {

constexpr std::int64_t kEpochDifference = 116444736000000000LL;  // 1601-01-01 to 1970-01-01 in 100 ns
constexpr std::int64_t kTicksPerSecond = 10000000LL;

std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME FileTimeOf(std::int64_t ticks) {
  const auto value = static_cast<std::uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

}  // namespace

timespec TimespecOf(const FILETIME* time) {
  if (time == nullptr) return timespec{0, UTIME_OMIT};
  const std::int64_t sinceEpoch = Ticks(*time) - kEpochDifference;
  std::int64_t seconds = sinceEpoch / kTicksPerSecond;
  std::int64_t remainder = sinceEpoch % kTicksPerSecond;
  // Division truncates toward zero, but tv_nsec must not be negative. One tick before 1970 gives 0
  // seconds and remainder -1, which becomes -1 second and 999999900 ns.
  if (remainder < 0) {
    remainder += kTicksPerSecond;
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(remainder * 100)};
}

}  // namespace win32

BOOL WINAPI DosDateTimeToFileTime(WORD wFatDate, WORD wFatTime, LPFILETIME lpFileTime) {
  tm fields{};
  // DOS years count from 1980 and tm_year from 1900; 0x5821 unpacks to 1 January 2024.
  fields.tm_year = 80 + (wFatDate >> 9);
  fields.tm_mon = ((wFatDate >> 5) & 0x0F) - 1;
  fields.tm_mday = wFatDate & 0x1F;
  fields.tm_hour = wFatTime >> 11;
  fields.tm_min = (wFatTime >> 5) & 0x3F;
  fields.tm_sec = (wFatTime & 0x1F) * 2;
  if (fields.tm_mon < 0 || fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_hour > 23 || fields.tm_min > 59 ||
      fields.tm_sec > 59) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::int64_t seconds = ::timegm(&fields);
  *lpFileTime = win32::FileTimeOf(seconds * win32::kTicksPerSecond + win32::kEpochDifference);
  return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  const std::int64_t ticks = win32::Ticks(*lpLocalFileTime) - win32::kEpochDifference;
  const time_t wallSeconds = static_cast<time_t>(ticks / win32::kTicksPerSecond);
  tm fields{};
  if (::gmtime_r(&wallSeconds, &fields) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Lets mktime work out whether daylight saving applied on that date.
  fields.tm_isdst = -1;
  const time_t utcSeconds = ::mktime(&fields);
  // UTC minus wall time, so -7200 in a zone two hours ahead; adding it to the original ticks keeps
  // the fraction of a second.
  const std::int64_t offset = static_cast<std::int64_t>(utcSeconds) - wallSeconds;
  *lpFileTime = win32::FileTimeOf(win32::Ticks(*lpLocalFileTime) + offset * win32::kTicksPerSecond);
  return TRUE;
}
