/*
 * Checks that ad settings load from JSON, survive a round trip and are refused with exact messages
 * when wrong. The fixture gives each test a temporary folder, and Write puts the text there that
 * LoadAdsSettings then reads. The failure tests start from ValidSettings, break one thing and
 * compare the error text, which is the file path followed by the problem. The last test shows that
 * the network's constructor checks ranges too, without a file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonMapper.h"
#include "sdk/ads/AdSettings.h"
#include "sdk/ads/SimulatedAdNetwork.h"

using namespace sdk::ads;
namespace fs = std::filesystem;

namespace {

// Some expected messages quote these values. The close button case, for example, names the lengths
// 10 and 5 set here, so changing them means changing those texts.
AdsSettings ValidSettings() {
  AdsSettings s;
  s.sdkKey = "test-key-0123456789abcdef";
  s.placements = {"inter-main", "reward-main", "banner-main"};
  s.randomSeed = 3;
  s.countryCode = "KR";
  s.initializationSeconds = 0.5f;
  s.fillRate = 1.0f;
  s.loadLatencySeconds = {1.0f, 2.0f};
  s.loadTimeoutSeconds = 10.0f;
  s.interstitialSeconds = 5.0f;
  s.rewardedVideoSeconds = 10.0f;
  s.closeButtonDelaySeconds = 2.0f;
  s.revenuePerImpressionUsd = {0.01, 0.02, 0.001};
  s.reward = {"Coins", 25};
  return s;
}

struct AdSettingsTest : ::testing::Test {
  // The process id keeps test processes that run at the same time out of each other's folder,
  // which TearDown deletes whole.
  fs::path folder = fs::temp_directory_path() / ("korvane-ads-settings-" + std::to_string(::getpid()));
  fs::path file = folder / "ads.json";

  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  // The stream closes when the function returns, so the text is fully written before a test loads
  // the file. Truncation lets one test write several times.
  void Write(const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
};

TEST_F(AdSettingsTest, ShippedSettingsLoadAndMakeANetwork) {
  const AdsSettings settings = LoadAdsSettings(fs::path(KORVANE_ASSETS_DIR) / kAdsSettingsFile);
  EXPECT_FALSE(settings.sdkKey.empty());
  EXPECT_NO_THROW(SimulatedAdNetwork{settings});
}

TEST_F(AdSettingsTest, AWrittenRecordReadsBackTheSame) {
  const AdsSettings original = ValidSettings();
  Write(engine::ToJsonValue(original).dump(2));
  const AdsSettings read = LoadAdsSettings(file);
  // Both records are compared as JSON, so a difference in any field that the mapper writes makes
  // the test fail.
  EXPECT_EQ(engine::ToJsonValue(read), engine::ToJsonValue(original));
}

TEST_F(AdSettingsTest, AMalformedFileGivesOneErrorNamingTheFileAndField) {
  struct Case {
    const char* name;
    std::function<void(nlohmann::ordered_json&)> edit;
    // The whole message after the file path, since the comparison below is for equality.
    std::string problem;
  };
  // Each edit changes one entry of a valid record. A changed entry may still break a rule that
  // involves others: a close delay of 12 is judged against both ad lengths, 10 and 5.
  const Case cases[] = {
      {"rate above one", [](auto& j) { j["fillRate"] = 1.5; },
       "field \"fillRate\": expected a number from 0 to 1, got 1.5"},
      {"negative rate", [](auto& j) { j["watchToEndRate"] = -0.25; },
       "field \"watchToEndRate\": expected a number from 0 to 1, got -0.25"},
      {"text for a number", [](auto& j) { j["displayFailureRate"] = "often"; },
       "field \"displayFailureRate\": expected a number, got \"often\""},
      {"missing field", [](auto& j) { j.erase("interstitialSeconds"); }, "field \"interstitialSeconds\": missing"},
      {"missing nested field", [](auto& j) { j["placements"].erase("banner"); },
       "field \"placements.banner\": missing"},
      {"nested record of the wrong type", [](auto& j) { j["loadLatencySeconds"] = 2; },
       "field \"loadLatencySeconds\": expected an object, got 2"},
      {"latency range upside down", [](auto& j) { j["loadLatencySeconds"] = {{"min", 2}, {"max", 1}}; },
       "field \"loadLatencySeconds.max\": expected at least loadLatencySeconds.min (2), got 1"},
      {"zero length", [](auto& j) { j["rewardedVideoSeconds"] = 0; },
       "field \"rewardedVideoSeconds\": expected a number above 0, got 0"},
      {"close button after the video", [](auto& j) { j["closeButtonDelaySeconds"] = 12; },
       "field \"closeButtonDelaySeconds\": expected less than rewardedVideoSeconds (10) and at most "
       "interstitialSeconds (5), got 12"},
      {"negative revenue", [](auto& j) { j["revenuePerImpressionUsd"]["banner"] = -1; },
       "field \"revenuePerImpressionUsd.banner\": expected a number of at least 0, got -1"},
      {"no reward", [](auto& j) { j["reward"]["amount"] = 0; },
       "field \"reward.amount\": expected an integer above 0, got 0"},
      {"shared placement", [](auto& j) { j["placements"]["rewarded"] = "inter-main"; },
       "field \"placements.rewarded\": must differ from placements.interstitial"},
      {"empty placement", [](auto& j) { j["placements"]["interstitial"] = ""; },
       "field \"placements.interstitial\": must not be empty"},
      {"empty key", [](auto& j) { j["sdkKey"] = ""; }, "field \"sdkKey\": must not be empty"},
      {"key of the wrong type keeps its value out of the message",
       [](auto& j) { j["sdkKey"] = nlohmann::ordered_json::array({"hidden-secret-value"}); },
       "field \"sdkKey\": expected a text"},
      {"seed out of range", [](auto& j) { j["randomSeed"] = -1; },
       "field \"randomSeed\": expected an integer from 0 to 4294967295, got -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so an edit cannot carry over into the next one.
    nlohmann::ordered_json json = engine::ToJsonValue(ValidSettings());
    c.edit(json);
    Write(json.dump(2));
    try {
      LoadAdsSettings(file);
      ADD_FAILURE() << "no error";
    } catch (const AdsSettingsError& e) {
      // Equality also proves that nothing follows the problem. For a key of the wrong type the
      // text ends at "expected a text", without the value that other fields quote.
      EXPECT_EQ(std::string(e.what()), file.string() + ": " + c.problem);
    }
  }
}

TEST_F(AdSettingsTest, UnreadableFilesNameTheFile) {
  try {
    LoadAdsSettings(folder / "absent.json");
    ADD_FAILURE() << "no error";
  } catch (const AdsSettingsError& e) {
    EXPECT_EQ(std::string(e.what()), (folder / "absent.json").string() + ": cannot be read");
  }
  // The opening part takes 11 columns, so column 75 holds the 64th bracket. With the outer object
  // counted as level one, that bracket opens level 65, one more than allowed.
  const std::string deep = "{\"reward\": " + std::string(100000, '[');
  const std::pair<std::string, std::string> texts[] = {
      {"{\"fillRate\": }", "not valid JSON ("},
      {"[1, 2]", "expected an object, got [1,2]"},
      {"{\"fillRate\": 1e400}", "not valid JSON (line 1, column 14: the number 1e400 is too large)"},
      {deep, "not valid JSON (line 1, column 75: nested more than 64 levels deep)"}};
  for (const auto& [text, problem] : texts) {
    SCOPED_TRACE(text);
    Write(text);
    try {
      LoadAdsSettings(file);
      ADD_FAILURE() << "no error";
    } catch (const AdsSettingsError& e) {
      // Only the beginning is compared, which leaves the JSON parser's own wording in the first
      // case open.
      EXPECT_TRUE(std::string(e.what()).starts_with(file.string() + ": " + problem)) << e.what();
    }
  }
}

TEST_F(AdSettingsTest, TheNetworkRefusesSettingsOutOfRange) {
  AdsSettings settings = ValidSettings();
  settings.networkErrorRate = 2.0f;
  try {
    SimulatedAdNetwork network(settings);
    ADD_FAILURE() << "no error";
  } catch (const AdsSettingsError& e) {
    // No path stands before the field here, because these settings never came from a file.
    EXPECT_EQ(std::string(e.what()), "field \"networkErrorRate\": expected a number from 0 to 1, got 2");
  }
}

}  // namespace
