#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Korvane {

// What happened in a headless run, one JSON object a line, in the order it happened. Times are
// game seconds, so a run under a fixed seed writes the same lines every time. The log holds its
// lines, or streams each to a file as it comes so that a long run keeps none of them; either way
// it keeps a digest of every line, to tell one run from another.
class EventLog {
 public:
  EventLog() = default;
  // Streams to `file` (emptied first). Throws std::runtime_error naming the file when it cannot
  // be written.
  explicit EventLog(const std::filesystem::path& file);

  // Adds `kind` and the game time `t` (rounded to the millisecond) to the fields.
  void Add(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

  // The lines held; none when streaming.
  const std::vector<std::string>& Lines() const { return lines_; }
  std::size_t LineCount() const { return count_; }
  // FNV-1a (64 bits) of every line and its newline, as 16 hex digits.
  std::string Digest() const;

  // Writes the lines held. Throws std::runtime_error naming the file when it cannot be written.
  void WriteTo(const std::filesystem::path& file) const;
  // Pushes what was streamed to the file. Throws std::runtime_error naming it when writing failed.
  void Flush();

  static double Round(double seconds);

  // Hears every event as it is added, with its fields (for a watcher of a run in progress).
  using Listener = std::function<void(const std::string& kind, const nlohmann::json& line)>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

 private:
  std::vector<std::string> lines_;
  std::filesystem::path file_;
  std::unique_ptr<std::ofstream> stream_;
  std::size_t count_ = 0;
  std::uint64_t digest_ = 14695981039346656037ull;
  Listener listener_;
};

}  // namespace Korvane
