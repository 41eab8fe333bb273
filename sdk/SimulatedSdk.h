#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonMapper.h"

// What the simulated stand-ins of sdk/ share: their settings files and their late answers.
namespace sdk {

// A settings file that cannot be used: one line naming the file and the field.
class SdkSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a settings record; every field must be present.
template <class Settings>
Settings LoadSdkSettings(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw SdkSettingsError(file.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  Settings settings;
  try {
    const nlohmann::json json = nlohmann::json::parse(text.str());
    engine::FromJsonValue(json, settings);
    if (const auto missing = engine::MissingField<Settings>(json))
      throw SdkSettingsError(fmt::format("{}: field \"{}\": missing", file.string(), *missing));
  } catch (const nlohmann::json::exception& e) {
    throw SdkSettingsError(fmt::format("{}: not valid JSON ({})", file.string(), e.what()));
  } catch (const engine::JsonMapError& e) {
    throw SdkSettingsError(fmt::format("{}: {}", file.string(), e.what()));
  }
  return settings;
}

// Writes a stand-in's own file through a temporary beside it, so that a kill leaves the old or
// the new file whole; false when it cannot be written.
inline bool WriteFileWhole(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

// Runs fn after delay seconds of game time on the running engine's scheduler, unless the stand-in
// that asked (its liveness flag) is gone by then. Answers never come from inside the call.
template <class F>
void Later(const std::shared_ptr<bool>& alive, float delaySeconds, F fn) {
  engine::Engine::Current().GetScheduler().Invoke(
      [alive, fn = std::move(fn)]() mutable {
        if (*alive) fn();
      },
      delaySeconds);
}

}  // namespace sdk
