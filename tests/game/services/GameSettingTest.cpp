/*
 * Checks how the settings document becomes a GameSetting and what is reported when it cannot.
 * Several tests start from one valid JSON document built in memory, change a single thing,
 * serialise it and pass the text to ParseGameSetting. Error messages are mostly compared whole,
 * because they have to lead a reader to the file and the field. Two tests go through
 * LoadGameSetting and the file system instead: one reads the shipped assets, the other a path with
 * no file behind it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sdk/ads/AdSettings.h"
#include "services/GameSetting.h"
#include "services/GameSettingLoader.h"
#include "services/GameSettingSharedInfo.h"

using NuvixLab::GameSetting;
using NuvixLab::GameSettingError;
using NuvixLab::GameSettingSharedInfo;

namespace {

const std::filesystem::path kAssets = KORVANE_ASSETS_DIR;

// A complete, valid document; cases change one thing in it.
nlohmann::json ValidDocument() {
  // nlohmann turns a braced list into an object when each element is a pair that begins with a
  // string, so these nested braces give objects and not arrays.
  return {{"BuildTarget", "PRODUCTION"},
          {"SharedInfo",
           {{"DefaultIcon", "icon"},
            {"playStoreCompanyURL", "https://store.example/search?q=pub:Maker"},
            {"playStoreURL", "https://store.example/app"},
            {"itunesAppID", "123"},
            {"itunesURL", "https://apps.example/app"},
            {"appsFlyerDevKey", "attr-key-9f8e7d"},
            {"appLovin_PlacementID_AOS_Reward", "reward-aos"},
            {"appLovin_PlacementID_AOS_Interstitial", "inter-aos"},
            {"appLovin_PlacementID_AOS_Banner", "banner-aos"},
            {"appLovin_PlacementID_IOS_Reward", "reward-ios"},
            {"appLovin_PlacementID_IOS_Interstitial", "inter-ios"},
            {"appLovin_PlacementID_IOS_Banner", "banner-ios"}}}};
}

// Gives the message of the GameSettingError that parsing raises, or "no error" when the text is
// accepted, so a wrongly accepted document shows up as a text mismatch. An exception of another
// type is not caught and fails the calling test.
std::string ErrorOf(const std::string& text) {
  try {
    NuvixLab::ParseGameSetting(text, "game_setting.json");
  } catch (const GameSettingError& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST(GameSettingTest, ANewAssetStartsWithPlaceholderIdsAndAnEmptyStoreLink) {
  const GameSettingSharedInfo info;
  EXPECT_EQ(info.appLovin_PlacementID_AOS_Reward, "Rewarded_Android");
  EXPECT_EQ(info.appLovin_PlacementID_AOS_Interstitial, "Interstitial_Android");
  EXPECT_EQ(info.appLovin_PlacementID_AOS_Banner, "Banner_Android");
  EXPECT_EQ(info.appLovin_PlacementID_IOS_Reward, "Rewarded_IOS");
  EXPECT_EQ(info.appLovin_PlacementID_IOS_Interstitial, "Interstitial_IOS");
  EXPECT_EQ(info.appLovin_PlacementID_IOS_Banner, "Banner_IOS");
  EXPECT_TRUE(info.playStoreURL.empty());
  EXPECT_FALSE(info.playStoreCompanyURL.empty());
  EXPECT_TRUE(GameSetting::PageURL{}.isUse);
  // The numbers are pinned as integers, so renumbering an enumerator fails here even though code
  // using the names still compiles.
  EXPECT_EQ(static_cast<int>(GameSetting::Target::DEV), 1);
  EXPECT_EQ(static_cast<int>(GameSetting::Target::PRODUCTION), 10);
  EXPECT_EQ(static_cast<int>(GameSetting::OSType::IOS), 1);

  GameSetting setting;
  // With no SharedInfo assigned the link is an empty text; once one is set, StoreURL follows its
  // playStoreURL.
  EXPECT_EQ(setting.StoreURL(), "");
  setting.SharedInfo = std::make_shared<GameSettingSharedInfo>();
  setting.SharedInfo->playStoreURL = "https://store.example/app";
  EXPECT_EQ(setting.StoreURL(), "https://store.example/app");
}

TEST(GameSettingTest, ReadsEveryField) {
  const auto setting = NuvixLab::ParseGameSetting(ValidDocument().dump(), "game_setting.json");
  ASSERT_NE(setting->SharedInfo, nullptr);
  const GameSettingSharedInfo& info = *setting->SharedInfo;
  EXPECT_EQ(setting->BuildTarget, GameSetting::Target::PRODUCTION);
  EXPECT_EQ(setting->StoreURL(), "https://store.example/app");
  EXPECT_EQ(info.DefaultIcon, "icon");
  EXPECT_EQ(info.playStoreCompanyURL, "https://store.example/search?q=pub:Maker");
  EXPECT_EQ(info.itunesAppID, "123");
  EXPECT_EQ(info.itunesURL, "https://apps.example/app");
  EXPECT_EQ(info.appsFlyerDevKey, "attr-key-9f8e7d");
  EXPECT_EQ(info.appLovin_PlacementID_AOS_Reward, "reward-aos");
  EXPECT_EQ(info.appLovin_PlacementID_AOS_Interstitial, "inter-aos");
  EXPECT_EQ(info.appLovin_PlacementID_AOS_Banner, "banner-aos");
  EXPECT_EQ(info.appLovin_PlacementID_IOS_Reward, "reward-ios");
  EXPECT_EQ(info.appLovin_PlacementID_IOS_Interstitial, "inter-ios");
  EXPECT_EQ(info.appLovin_PlacementID_IOS_Banner, "banner-ios");
}

// An empty text is a valid placement id, which is different from an absent key: the table further
// down refuses a document without one.
TEST(GameSettingTest, AnEmptyPlacementIdIsAllowed) {
  nlohmann::json document = ValidDocument();
  document["SharedInfo"]["appLovin_PlacementID_AOS_Banner"] = "";
  const auto setting = NuvixLab::ParseGameSetting(document.dump(), "game_setting.json");
  EXPECT_EQ(setting->SharedInfo->appLovin_PlacementID_AOS_Banner, "");
}

// Ties two shipped files together: the Android placement ids in the game settings must equal those
// in the ad settings, so changing an id in one file alone fails here. The iOS ids are not
// compared.
TEST(GameSettingTest, TheShippedSettingsUseTheNetworksPlacements) {
  const auto setting = NuvixLab::LoadGameSetting(kAssets / NuvixLab::kGameSettingFile);
  const auto network = sdk::ads::LoadAdsSettings(kAssets / sdk::ads::kAdsSettingsFile);
  const GameSettingSharedInfo& info = *setting->SharedInfo;
  EXPECT_EQ(info.appLovin_PlacementID_AOS_Interstitial, network.placements.interstitial);
  EXPECT_EQ(info.appLovin_PlacementID_AOS_Reward, network.placements.rewarded);
  EXPECT_EQ(info.appLovin_PlacementID_AOS_Banner, network.placements.banner);
  EXPECT_FALSE(setting->StoreURL().empty());
}

struct BadSettingCase {
  std::string name;
  std::function<void(nlohmann::json&)> edit;
  std::string error;
};

TEST(GameSettingTest, BadInputGivesOneErrorNamingTheFileAndTheField) {
  const std::vector<BadSettingCase> cases = {
      {"missing build target", [](nlohmann::json& d) { d.erase("BuildTarget"); },
       R"(game_setting.json: field "BuildTarget": missing)"},
      {"unknown build target", [](nlohmann::json& d) { d["BuildTarget"] = "STAGING"; },
       R"(game_setting.json: field "BuildTarget": expected "DEV" or "PRODUCTION", got "STAGING")"},
      {"missing shared info", [](nlohmann::json& d) { d.erase("SharedInfo"); },
       R"(game_setting.json: field "SharedInfo": missing)"},
      {"shared info not an object", [](nlohmann::json& d) { d["SharedInfo"] = 3; },
       R"(game_setting.json: field "SharedInfo": expected an object, got 3)"},
      {"misspelt placement key",
       [](nlohmann::json& d) {
         // "Id" in place of "ID": the lookup is case-sensitive, so the expected key is reported as
         // missing and the misspelt one is not mentioned.
         d["SharedInfo"].erase("appLovin_PlacementID_AOS_Reward");
         d["SharedInfo"]["appLovin_PlacementId_AOS_Reward"] = "reward-aos";
       },
       R"(game_setting.json: field "SharedInfo.appLovin_PlacementID_AOS_Reward": missing)"},
      {"placement id of the wrong type", [](nlohmann::json& d) { d["SharedInfo"]["playStoreURL"] = true; },
       R"(game_setting.json: field "SharedInfo.playStoreURL": expected a text, got true)"},
      {"attribution key is never quoted",
       [](nlohmann::json& d) { d["SharedInfo"]["appsFlyerDevKey"] = {{"k", "s3cr3t"}}; },
       R"(game_setting.json: field "SharedInfo.appsFlyerDevKey": expected a text)"},
      {"not an object", [](nlohmann::json& d) { d = nlohmann::json::array(); },
       "game_setting.json: expected an object, got []"},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so that one edit does not carry over into the next.
    nlohmann::json document = ValidDocument();
    c.edit(document);
    EXPECT_EQ(ErrorOf(document.dump()), c.error) << c.name;
  }
}

TEST(GameSettingTest, UnreadableOrMalformedFilesAreNamed) {
  EXPECT_TRUE(ErrorOf("{\"BuildTarget\": ").starts_with("game_setting.json: not valid JSON ("));
  // The text before the brackets is 15 characters long and its brace is level 1, so the first [ is
  // level 2 at column 16. Level 65, the first beyond the limit, is then at column 16 + 63 = 79.
  EXPECT_EQ(ErrorOf("{\"SharedInfo\": " + std::string(100000, '[')),
            "game_setting.json: not valid JSON (line 1, column 79: nested more than 64 levels deep)");
  // Column 16 is where the number starts. It is beyond the range of a double, and the message
  // quotes it as written.
  EXPECT_EQ(ErrorOf("{\"SharedInfo\": -1e999}"), "game_setting.json: not valid JSON (line 1, column 16: the number -1e999 is too large)");
  const std::filesystem::path missing = std::filesystem::temp_directory_path() / "korvane-no-such-settings.json";
  try {
    NuvixLab::LoadGameSetting(missing);
    // Without this line a load that raised nothing would pass the test.
    FAIL() << "expected an error";
  } catch (const GameSettingError& e) {
    EXPECT_EQ(std::string(e.what()), missing.string() + ": cannot be read");
  }
}
