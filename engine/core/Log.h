#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

// The engine log: information and error lines, to the console and to a log file.
// Texts are UTF-8 and written exactly as given.
class Log {
 public:
  // Console plus a log file (its folder is created). Safe to call again to move the file.
  // The file gets every line; the console only errors unless consoleInfo.
  static void Init(const std::filesystem::path& logFile, bool consoleInfo = true);
  // No console or file output; captures still see every line.
  static void InitForTests();
  static void Info(std::string_view text);
  static void Error(std::string_view text);

 private:
  static void Write(LogLevel level, std::string_view text);
};

// Records every log line written while it lives, for tests to assert on.
class LogCapture {
 public:
  enum class Keep { All, Errors };
  explicit LogCapture(Keep keep = Keep::All);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Errors() const;
  std::vector<std::string> Infos() const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  Keep keep_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
