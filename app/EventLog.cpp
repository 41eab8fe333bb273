/*
 * Builds one JSON line per event, adds it to a running digest and hands it to the listener before
 * streaming or storing it. The constructor used decides which of the two happens. WriteTo
 * therefore has lines to write only for a log built without a file.
 */
#include "EventLog.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Time.h"

namespace Korvane {

EventLog::EventLog(const std::filesystem::path& file)
    : file_(file), stream_(std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc)) {
  if (!*stream_) throw std::runtime_error(file.string() + ": cannot be written");
}

double EventLog::Round(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

void EventLog::Add(const std::string& kind, nlohmann::json fields) {
  nlohmann::json line = nlohmann::json::object();
  line["t"] = Round(engine::Time::Now());
  line["event"] = kind;
  // A field named t or event would replace the value set above.
  for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  std::string text = line.dump();
  for (const char c : text + '\n') {
    digest_ ^= static_cast<unsigned char>(c);
    digest_ *= 1099511628211ull;
  }
  ++count_;
  if (listener_) listener_(kind, line);
  if (stream_) {
    *stream_ << text << '\n';
  } else {
    lines_.push_back(std::move(text));
  }
}

std::string EventLog::Digest() const { return fmt::format("{:016x}", digest_); }

void EventLog::WriteTo(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error(file.string() + ": cannot be written");
  for (const std::string& line : lines_) out << line << '\n';
  // Flushing before the check brings out write errors that buffering would still hide.
  out.flush();
  if (!out) throw std::runtime_error(file.string() + ": writing failed");
}

void EventLog::Flush() {
  if (!stream_) return;
  stream_->flush();
  if (!*stream_) throw std::runtime_error(file_.string() + ": writing failed");
}

}  // namespace Korvane
