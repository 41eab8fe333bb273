#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace Korvane {

// Where the start-up time goes: named steps, each timed from the end of the one before (the
// first from the process start). Written to the log (an information line, shown with --verbose)
// so that a slow start can be told apart without a profiler.
class StartupTimes {
 public:
  using Clock = std::chrono::steady_clock;
  explicit StartupTimes(Clock::time_point start = Clock::now()) : start_(start), last_(start) {}

  // Ends the step named so, now.
  void Mark(std::string name);
  double TotalMs() const;
  const std::vector<std::pair<std::string, double>>& Steps() const { return steps_; }
  // "what: 12.3 ms total (a 1.0, b 11.3)".
  std::string Describe(const std::string& what) const;
  // "a 1.0, b 11.3".
  std::string StepsText() const;

 private:
  Clock::time_point start_, last_;
  std::vector<std::pair<std::string, double>> steps_;
};

}  // namespace Korvane
