#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

// The calendar clock: what time it is in the world, as opposed to the game's own clock (Time).
// Kept as UTC seconds since 1970 and written as plain numbers and ISO dates, so that what is
// stored reads back the same whatever the device's language or regional format.
// The system clock by default; tests and the headless runner give it a source of their own.
class WallClock : public Subsystem {
 public:
  explicit WallClock(Engine& /*engine*/) {}

  // UTC seconds since 1970-01-01.
  using Source = std::function<std::int64_t()>;

  std::int64_t NowUtcSeconds() const;
  // Today's date where the player is, "YYYY-MM-DD".
  std::string LocalDate() const;
  // The local date of a moment: the fixed offset of the source when one was given, else the
  // system's time zone.
  std::string LocalDateOf(std::int64_t utcSeconds) const;

  // From now on the time comes from source; dates are taken utcOffsetSeconds east of UTC.
  void SetSource(Source source, int utcOffsetSeconds = 0);
  void UseSystemClock();

  // A date written by LocalDate, checked (well-formed and a real calendar day).
  static bool IsIsoDate(const std::string& text);
  // Epoch seconds written as a decimal number; nothing for any other text.
  static std::optional<std::int64_t> ParseSeconds(const std::string& text);

 private:
  Source source_;
  int utcOffsetSeconds_ = 0;
};

}  // namespace engine
