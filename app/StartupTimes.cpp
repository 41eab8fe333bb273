/*
 * Keeps a running list of named time steps: each mark measures from the one before and then takes
 * its place, so the steps add up to the total.
 */
#include "StartupTimes.h"

#include <fmt/format.h>

namespace Korvane {

namespace {
double Ms(StartupTimes::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

void StartupTimes::Mark(std::string name) {
  const Clock::time_point now = Clock::now();
  steps_.emplace_back(std::move(name), Ms(now - last_));
  last_ = now;
}

// Runs to the last mark, not to now; 0 before the first.
double StartupTimes::TotalMs() const { return Ms(last_ - start_); }

std::string StartupTimes::StepsText() const {
  std::string parts;
  for (const auto& [name, ms] : steps_) parts += fmt::format("{}{} {:.1f}", parts.empty() ? "" : ", ", name, ms);
  return parts;
}

std::string StartupTimes::Describe(const std::string& what) const {
  return fmt::format("{}: {:.1f} ms ({})", what, TotalMs(), StepsText());
}

}  // namespace Korvane
