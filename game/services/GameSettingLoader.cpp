/*
 * Turns the settings JSON into a GameSetting that holds its shared info. Text is parsed, mapped
 * onto a plain document struct, checked for missing keys and only then moved into the two data
 * objects, so a failure in those checks leaves no half-filled setting behind. Syntax, mapping and
 * field problems come out as GameSettingError, prefixed with the text's origin.
 */
#include "services/GameSettingLoader.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/JsonMapper.h"
#include "engine/core/JsonText.h"

namespace NuvixLab {
namespace {

// The file as written: the build target by name, the shared info inline.
struct GameSettingDocument {
  std::string BuildTarget;
  GameSettingSharedInfo SharedInfo;
  ENGINE_FIELDS(GameSettingDocument, BuildTarget, SharedInfo)
};

constexpr std::string_view kSecretField = "SharedInfo.appsFlyerDevKey";

// Leaves out the file name; the catch in ParseGameSetting puts it in front.
[[noreturn]] void Fail(std::string_view field, std::string_view problem) {
  throw GameSettingError(fmt::format("field \"{}\": {}", field, problem));
}

// The match is exact and case-sensitive, so "production" is refused.
GameSetting::Target ParseTarget(const std::string& name) {
  if (name == "DEV") return GameSetting::Target::DEV;
  if (name == "PRODUCTION") return GameSetting::Target::PRODUCTION;
  Fail("BuildTarget", fmt::format("expected \"DEV\" or \"PRODUCTION\", got \"{}\"", name));
}

}  // namespace

std::shared_ptr<GameSetting> ParseGameSetting(const std::string& text, const std::string& where) {
  nlohmann::json json;
  try {
    json = engine::ParseJsonText(text);
  } catch (const engine::JsonTextError& e) {
    throw GameSettingError(fmt::format("{}: not valid JSON ({})", where, e.what()));
  }
  GameSettingDocument document;
  GameSetting::Target target = GameSetting::Target::DEV;
  try {
    engine::FromJsonValue(json, document);
    // A missing key would quietly leave a placeholder placement id in use.
    if (const auto missing = engine::MissingField<GameSettingDocument>(json)) Fail(*missing, "missing");
    target = ParseTarget(document.BuildTarget);
  } catch (const engine::JsonMapError& e) {
    std::string problem = e.what();
    // The mapper quotes the offending value, which for the key could be the key itself.
    if (problem.starts_with(fmt::format("field \"{}\"", kSecretField))) {
      problem = fmt::format("field \"{}\": expected a text", kSecretField);
    }
    throw GameSettingError(fmt::format("{}: {}", where, problem));
  } catch (const GameSettingError& e) {
    // A throw from one handler is not caught by its siblings, so the origin is added once only.
    throw GameSettingError(fmt::format("{}: {}", where, e.what()));
  }

  auto sharedInfo = std::make_shared<GameSettingSharedInfo>(std::move(document.SharedInfo));
  sharedInfo->name = "GameSettingSharedInfo";
  auto setting = std::make_shared<GameSetting>();
  setting->name = "GameSetting";
  setting->BuildTarget = target;
  setting->SharedInfo = std::move(sharedInfo);
  return setting;
}

std::shared_ptr<GameSetting> LoadGameSetting(const std::filesystem::path& file) {
  // Binary mode keeps the bytes as they are, without line-end translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw GameSettingError(fmt::format("{}: cannot be read", file.string()));
  std::ostringstream text;
  text << in.rdbuf();
  return ParseGameSetting(text.str(), file.string());
}

}  // namespace NuvixLab
