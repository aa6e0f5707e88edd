// The real-time clock: UTC from the backend plus the program's own offset.
//
// Setting the time or the date only moves the offset, so the system clock is
// never touched and the harness's virtual clock stays exact. Calendar
// arithmetic is the proleptic Gregorian day count from 1970-01-01.
#include <atomic>
#include <cstdint>

#include "platform/backend.h"
#include "platform/civil_time.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"

namespace pc {
namespace {

using detail::CivilFromDays;
using detail::DaysFromCivil;

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

struct ClockState {
  // Added to the backend's UTC; read by the tick (the clock on the screen).
  std::atomic<int64_t> offset_micros{0};
};

ClockState clock_state;

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t LocalMicros() {
  return detail::CurrentBackend().UtcMicros() + clock_state.offset_micros.load(std::memory_order_relaxed);
}

}  // namespace

DateTime Now() {
  const int64_t micros = LocalMicros();
  const int64_t days = FloorDiv(micros, kMicrosPerDay);
  int64_t rest = micros - days * kMicrosPerDay;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / (3600 * kMicrosPerSecond));
  rest %= 3600 * kMicrosPerSecond;
  t.minute = static_cast<int>(rest / (60 * kMicrosPerSecond));
  rest %= 60 * kMicrosPerSecond;
  t.second = static_cast<int>(rest / kMicrosPerSecond);
  t.hundredths = static_cast<int>(rest % kMicrosPerSecond / 10000);
  return t;
}

void SetTime(int hour, int minute, int second, int hundredths) {
  // DOS refuses an impossible time and leaves the clock alone.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || hundredths < 0 ||
      hundredths > 99) {
    return;
  }
  const int64_t now = LocalMicros();
  const int64_t midnight = FloorDiv(now, kMicrosPerDay) * kMicrosPerDay;
  const int64_t wanted =
      midnight + ((int64_t{hour} * 60 + minute) * 60 + second) * kMicrosPerSecond + int64_t{hundredths} * 10000;
  clock_state.offset_micros.fetch_add(wanted - now, std::memory_order_relaxed);
}

void SetDate(int year, int month, int day) {
  // Only the offset moves, so any real calendar date will do (DOS itself
  // refused years outside 1980-2099; the clock dialog can ask for 1951).
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return;
  const int64_t now = LocalMicros();
  const int64_t time_of_day = now - FloorDiv(now, kMicrosPerDay) * kMicrosPerDay;
  const int64_t wanted = DaysFromCivil(year, month, day) * kMicrosPerDay + time_of_day;
  clock_state.offset_micros.fetch_add(wanted - now, std::memory_order_relaxed);
}

void DelayMs(uint32_t ms) {
  detail::RunTerminationIfRequested();
  detail::CurrentBackend().Delay(ms);
  detail::RunTerminationIfRequested();
}

namespace detail {
void ResetClock() { clock_state.offset_micros.store(0, std::memory_order_relaxed); }
}  // namespace detail

}  // namespace pc
