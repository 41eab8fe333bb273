/*
 * Sends each log line first to the live LogCapture objects and then to one spdlog logger. Captures
 * register themselves in a shared list guarded by a mutex, and do not depend on which logger is
 * set. Until Init or InitForTests replaces it, the logger writes to stderr only.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

// Lines may come from a worker thread (the assets read while the window opens).
std::mutex& CapturesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

std::shared_ptr<spdlog::logger>& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = std::make_shared<spdlog::logger>("korvane", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    l->set_pattern("[%H:%M:%S.%e] [%l] %v");
    return l;
  }();
  return logger;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  {
    // The lock ends with this block, so console and file output happens outside it.
    const std::lock_guard lock(CapturesMutex());
    for (LogCapture* c : Captures())
      if (level == LogLevel::Error || c->keep_ == LogCapture::Keep::All) c->lines_.push_back({level, std::string(text)});
  }
  auto& logger = Logger();
  // The text goes in as an argument, not as the format, so braces in it are written as they are.
  logger->log(level == LogLevel::Error ? spdlog::level::err : spdlog::level::info, "{}", text);
  if (level == LogLevel::Error) logger->flush();
}

void Log::Init(const std::filesystem::path& logFile, bool consoleInfo) {
  auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  // Only the console sink is limited: at warn it drops information lines and passes errors, while
  // the file sink still gets both.
  console->set_level(consoleInfo ? spdlog::level::info : spdlog::level::warn);
  std::vector<spdlog::sink_ptr> sinks{console};
  std::error_code ec;
  if (logFile.has_parent_path()) std::filesystem::create_directories(logFile.parent_path(), ec);
  std::string fileProblem;
  try {
    // false means append, so lines from earlier runs stay in the file.
    sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile.string(), false));
  } catch (const spdlog::spdlog_ex& e) {
    fileProblem = e.what();
  }
  auto logger = std::make_shared<spdlog::logger>("korvane", sinks.begin(), sinks.end());
  logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  logger->flush_on(spdlog::level::info);
  Logger() = logger;
  // Reported only once the new logger is in place, so the message reaches its console, which works
  // without the file.
  if (!fileProblem.empty()) Error("Cannot write the log file " + logFile.string() + ": " + fileProblem);
}

void Log::InitForTests() {
  Logger() = std::make_shared<spdlog::logger>("korvane", std::make_shared<spdlog::sinks::null_sink_mt>());
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

LogCapture::LogCapture(Keep keep) : keep_(keep) {
  const std::lock_guard lock(CapturesMutex());
  Captures().push_back(this);
}
// Takes the same lock as Write, so no line can be on its way into lines_ while the capture leaves
// the list.
LogCapture::~LogCapture() {
  const std::lock_guard lock(CapturesMutex());
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<std::string> LogCapture::Errors() const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::Infos() const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == LogLevel::Info) out.push_back(l.text);
  return out;
}

}  // namespace engine
