#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "services/GameSetting.h"

namespace NuvixLab {

// The shipped settings assets, relative to the assets folder.
inline constexpr const char* kGameSettingFile = "settings/game_setting.json";

// One problem with the settings file, naming the file and the field, e.g.
//   assets/settings/game_setting.json: field "SharedInfo.playStoreURL": missing
// The attribution key never appears in it.
class GameSettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the settings file into a GameSetting and the GameSettingSharedInfo it points to.
// Every field must be present; BuildTarget is "DEV" or "PRODUCTION". An empty placement id is
// allowed (it switches that ad kind off). Throws GameSettingError.
std::shared_ptr<GameSetting> LoadGameSetting(const std::filesystem::path& file);
// The same for settings text; where names the text's origin in the error.
std::shared_ptr<GameSetting> ParseGameSetting(const std::string& text, const std::string& where);

}  // namespace NuvixLab
