#include "EventLog.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/core/Time.h"

namespace Korvane {

double EventLog::Round(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

void EventLog::Add(const std::string& kind, nlohmann::json fields) {
  nlohmann::json line = nlohmann::json::object();
  line["t"] = Round(engine::Time::Now());
  line["event"] = kind;
  for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  lines_.push_back(line.dump());
  if (listener_) listener_(kind, line);
}

void EventLog::WriteTo(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error(file.string() + ": cannot be written");
  for (const std::string& line : lines_) out << line << '\n';
  out.flush();
  if (!out) throw std::runtime_error(file.string() + ": writing failed");
}

}  // namespace Korvane
