/*
 * Gives the time as UTC seconds and as ISO dates, from the system clock or from a source put in
 * its place. Whether source_ is set also decides how dates are made: by its fixed offset, or by
 * the system's time zone. The static parsers use no clock and refuse text with anything left over.
 */
#include "engine/core/WallClock.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include <fmt/format.h>

namespace engine {

std::int64_t WallClock::NowUtcSeconds() const {
  if (source_) return source_();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string WallClock::LocalDate() const { return LocalDateOf(NowUtcSeconds()); }

std::string WallClock::LocalDateOf(std::int64_t utcSeconds) const {
  using namespace std::chrono;
  if (!source_) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    // If the system cannot convert the time, the code below gives the UTC date instead.
    if (::localtime_r(&t, &local))
      return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  }
  // floor rounds toward the past, so a moment before 1970 gets its own day: -1 gives 1969-12-31.
  const sys_days day = floor<days>(sys_seconds(seconds(utcSeconds + (source_ ? utcOffsetSeconds_ : 0))));
  const year_month_day ymd(day);
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()));
}

void WallClock::SetSource(Source source, int utcOffsetSeconds) {
  source_ = std::move(source);
  utcOffsetSeconds_ = utcOffsetSeconds;
}

void WallClock::UseSystemClock() {
  source_ = nullptr;
  utcOffsetSeconds_ = 0;
}

bool WallClock::IsIsoDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int y = 0;
  unsigned m = 0, d = 0;
  const char* s = text.data();
  if (std::from_chars(s, s + 4, y).ptr != s + 4) return false;
  if (std::from_chars(s + 5, s + 7, m).ptr != s + 7) return false;
  if (std::from_chars(s + 8, s + 10, d).ptr != s + 10) return false;
  // Refuses days the calendar lacks: 2023-02-29 fails, 2024-02-29 passes.
  return std::chrono::year_month_day(std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)).ok();
}

std::optional<std::int64_t> WallClock::ParseSeconds(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The number must fill the whole text: "12a" and " 12" give nothing, and a value too large for
  // 64 bits comes back as an error.
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace engine
