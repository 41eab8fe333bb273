#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Korvane {

// What happened in a headless run, one JSON object a line, in the order it happened. Times are
// game seconds, so a run under a fixed seed writes the same lines every time.
class EventLog {
 public:
  // Adds `kind` and the game time `t` (rounded to the millisecond) to the fields.
  void Add(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

  const std::vector<std::string>& Lines() const { return lines_; }
  // Throws std::runtime_error naming the file when it cannot be written.
  void WriteTo(const std::filesystem::path& file) const;

  static double Round(double seconds);

  // Hears every event as it is added, with its fields (for a watcher of a run in progress).
  using Listener = std::function<void(const std::string& kind, const nlohmann::json& line)>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

 private:
  std::vector<std::string> lines_;
  Listener listener_;
};

}  // namespace Korvane
