/*
 * Drives GameManager through a real engine and checks what it leaves behind: saved progress,
 * vibration requests, stage and rank changes, racer switches and ad outcomes. The base fixture
 * owns a temporary preferences file and an engine; derived fixtures add the tables, the racers or
 * a scripted ad network. Stored progress is loaded in the first frame or by calling
 * PlayerDataLoad, so tests either step the engine or call the manager's methods directly. In the
 * ad tests a request stores two callbacks, the scripted network raises events, and exactly one
 * callback is expected to run. A random-order test compares the manager with a small reference
 * model.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Image.h"
#include "race/Artificial_Intelligence_Controller.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "sdk/ads/AdNetworkHost.h"
#include "sdk/ads/ScriptedAdNetwork.h"
#include "services/AdsManager.h"
#include "services/GameSetting.h"
#include "services/NuvixGameManager.h"
#include "ui/UIManager.h"
#include "support/TempPrefs.h"

using namespace Korvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Lines = std::vector<std::string>;

namespace {

// The scripted network records its calls with these ids inside, so expected strings such as
// "ShowInterstitial(inter-main)" have to change together with them.
constexpr const char* kInter = "inter-main";
constexpr const char* kReward = "reward-main";
constexpr const char* kBanner = "banner-main";

// Builds a new settings object on each call, with only the three placement ids filled in, so no
// test shares settings with another.
std::shared_ptr<NuvixLab::GameSetting> AdSetting() {
  auto info = std::make_shared<NuvixLab::GameSettingSharedInfo>();
  info->appLovin_PlacementID_AOS_Interstitial = kInter;
  info->appLovin_PlacementID_AOS_Reward = kReward;
  info->appLovin_PlacementID_AOS_Banner = kBanner;
  auto setting = std::make_shared<NuvixLab::GameSetting>();
  setting->SharedInfo = info;
  return setting;
}

// A game manager on a preferences file of the test's own; nothing else unless a test adds it.
struct GameManagerTest : ::testing::Test {
  // Declared before the engine because members are initialised in order and the engine's
  // initialiser reads prefs.path. Destruction runs in reverse, so the engine is gone before this
  // member is destroyed.
  TempPrefs prefs{"korvane-flow"};
  // Held in an optional so a test can end the engine early with reset() and then read the file as
  // the next launch would, or start another one with emplace(). The fixed seed gives each engine
  // the same starting point.
  std::optional<engine::Engine> engine{std::in_place, engine::EngineOptions{.prefsPath = prefs.path, .seed = 1}};
  // Points at a component that lives in the engine's scene, so it dangles once the engine is
  // reset. Call AddGame again after creating a new engine.
  GameManager* game = nullptr;

  // Adding the component does not read the stored progress; that happens in the first Step. A test
  // may therefore set fields or preferences between the two. Calling it again adds another manager
  // and points game at the new one.
  void AddGame() { game = engine->GetScene().CreateGameObject("GameManager")->AddComponent<GameManager>(); }
  engine::Prefs& Prefs() { return engine->GetPrefs(); }
  // What a fresh launch would read from the file.
  int Stored(const char* key, int fallback = -1) const { return engine::Prefs(prefs.path).GetInt(key, fallback); }
};

// ---- progress ----

TEST_F(GameManagerTest, FirstLaunchStartsAtTheFirstStageWithLevelOneNoGoldAndVibrationOn) {
  AddGame();
  // These values differ from the expected ones on purpose: the checks after the step can pass only
  // if the start overwrote them.
  game->WaveNumber = 7;
  game->GamePlayingState = true;
  game->AD_SkipMode = true;
  engine->Step(0.02f);
  EXPECT_EQ(game->WaveNumber, 0);
  EXPECT_EQ(game->Player_BoosterLevel, 1);
  EXPECT_EQ(game->Player_CoolTime_Level, 1);
  EXPECT_EQ(game->Player_Gold, 0);
  EXPECT_TRUE(game->VibrationState);
  EXPECT_FALSE(game->GamePlayingState);
  EXPECT_FALSE(game->AD_SkipMode);
}

TEST_F(GameManagerTest, LoadReadsTheFiveKeysAndOnlyOneMeansVibrationOn) {
  struct Case {
    int vibration;
    bool on;
  };
  // Each case adds its own manager and calls the load directly. There is no TableManager in this
  // scene, so the stored numbers come through as they are. The cases 2 and -1 show that the switch
  // is compared with 1 and not merely tested for non-zero.
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    AddGame();
    Prefs().SetInt("WaveNumber", 4);
    Prefs().SetInt("Player_BoosterLevel", 3);
    Prefs().SetInt("Player_CoolTime_Level", 6);
    Prefs().SetInt("Player_Gold", 12345);
    Prefs().SetInt("VibrationState", c.vibration);
    game->PlayerDataLoad();
    EXPECT_EQ(game->WaveNumber, 4);
    EXPECT_EQ(game->Player_BoosterLevel, 3);
    EXPECT_EQ(game->Player_CoolTime_Level, 6);
    EXPECT_EQ(game->Player_Gold, 12345);
    EXPECT_EQ(game->VibrationState, c.on) << "stored " << c.vibration;
  }
}

TEST_F(GameManagerTest, SaveWritesTheFourProgressKeysToTheFileButNotTheVibrationSwitch) {
  AddGame();
  game->WaveNumber = 2;
  game->Player_BoosterLevel = 5;
  game->Player_CoolTime_Level = 4;
  game->Player_Gold = 900;
  game->VibrationState = false;
  game->PlayerDataSave();
  // Not dirty means that the save also flushed, which lets the checks below read the file through
  // a separate Prefs.
  EXPECT_FALSE(Prefs().IsDirty());
  EXPECT_EQ(Stored("WaveNumber"), 2);
  EXPECT_EQ(Stored("Player_BoosterLevel"), 5);
  EXPECT_EQ(Stored("Player_CoolTime_Level"), 4);
  EXPECT_EQ(Stored("Player_Gold"), 900);
  // The switch is false in memory here, yet the key is absent from the file. VibrateChange is the
  // method that stores it.
  EXPECT_FALSE(engine::Prefs(prefs.path).HasKey("VibrationState"));
}

// Gold and the stage counter change in memory between saves; sending the app away or closing
// it must not lose them.
TEST_F(GameManagerTest, ProgressReachesTheFileWhenTheAppIsSentAwayOrClosed) {
  const std::vector<std::pair<std::string, std::function<void(engine::Engine&)>>> cases = {
      {"backgrounded", [](engine::Engine& e) { e.SendApplicationPause(true); }},
      {"closed", [](engine::Engine& e) { e.SendApplicationQuit(); }},
  };
  for (const auto& [name, leave] : cases) {
    // Without this the second case could pass on the 4321 and 3 that the first case left in the
    // file.
    std::filesystem::remove(prefs.path);
    engine.emplace(engine::EngineOptions{.prefsPath = prefs.path, .seed = 1});
    AddGame();
    // The frame is needed: a manager that has not loaded its progress does not write it when the
    // app leaves.
    engine->Step(0.02f);
    game->Player_Gold = 4321;
    game->WaveNumber = 3;
    leave(*engine);
    engine.reset();  // killed right after: nothing else saves
    EXPECT_EQ(Stored("Player_Gold"), 4321) << name;
    EXPECT_EQ(Stored("WaveNumber"), 3) << name;
  }
}

TEST_F(GameManagerTest, AManagerThatNeverLoadedTheProgressDoesNotOverwriteItOnQuit) {
  // Written straight through Prefs and flushed, as an earlier launch would have left it.
  Prefs().SetInt("Player_Gold", 5000);
  Prefs().SetInt("WaveNumber", 12);
  Prefs().Save();
  AddGame();  // the scene never ran a frame
  // Both ways of leaving are tried in one run. A save from either would replace 5000 and 12 with
  // whatever the unloaded manager holds in its fields.
  engine->SendApplicationPause(true);
  engine->SendApplicationQuit();
  engine.reset();
  EXPECT_EQ(Stored("Player_Gold"), 5000);
  EXPECT_EQ(Stored("WaveNumber"), 12);
}

TEST_F(GameManagerTest, ComingBackToTheForegroundWritesNothing) {
  AddGame();
  engine->Step(0.02f);
  game->Player_Gold = 50;
  engine->SendApplicationPause(false);
  // Looks at the engine's in-memory preferences, so this is stricter than reading the file: the
  // key was not even set, neither by the resume nor by the load in the first frame.
  EXPECT_FALSE(Prefs().HasKey("Player_Gold"));
}

// ---- vibration ----

struct VibrationTest : GameManagerTest {
  // The initialiser runs after the base fixture is built, so the engine already exists. The
  // haptics service takes ownership of the recorder and the reference stays usable only as long as
  // that engine lives.
  engine::RecordingHaptics& vibrator =
      engine->Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());
};

TEST_F(VibrationTest, VibrateBuzzesOnlyWhileTheSwitchIsOn) {
  AddGame();
  game->VibrationState = true;
  game->Vibrate(15);
  game->VibrationState = false;
  game->Vibrate(100);
  // The request for 100 was made with the switch off and must leave no trace, so the list holds
  // the first request alone.
  EXPECT_THAT(vibrator.Requests(), ElementsAre(15));
}

TEST_F(VibrationTest, SwitchingOnGivesASeventyMillisecondPulseAndOffNone) {
  AddGame();
  auto* ui = engine->GetScene().CreateGameObject("UIManager")->AddComponent<UIManager>();
  // The manager reaches the pause icon through the UIManager, so the two sprite names and the
  // image are set before the first toggle. No frame is run, which keeps the load from overwriting
  // the switch set below.
  ui->Sprite_VibrateOn = "vibrate_on";
  ui->Sprite_VibrateOff = "vibrate_off";
  auto* pauseIcon = engine->GetScene().CreateGameObject("PauseIcon")->AddComponent<engine::Image>();
  ui->Pause_VibrateImage = pauseIcon;
  game->VibrationState = true;

  game->VibrateChange();
  EXPECT_FALSE(game->VibrationState);
  // The fallback of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(Prefs().GetInt("VibrationState", -1), 0);
  EXPECT_EQ(pauseIcon->sprite, "vibrate_off");
  EXPECT_THAT(vibrator.Requests(), IsEmpty());

  game->VibrateChange();
  EXPECT_TRUE(game->VibrationState);
  EXPECT_EQ(Prefs().GetInt("VibrationState", -1), 1);
  EXPECT_EQ(pauseIcon->sprite, "vibrate_on");
  // The recorder is not cleared between the toggles, so a single 70 covers both: one pulse for
  // switching on and none for switching off.
  EXPECT_THAT(vibrator.Requests(), ElementsAre(70));
  EXPECT_TRUE(Prefs().IsDirty()) << "the switch is stored but not flushed";
}

// ---- stages ----

struct StageTest : GameManagerTest {
  TableManager* tables = nullptr;
  engine::ParticleSystem* fireworks = nullptr;

  // Loads the project's own tables instead of invented rows, so the tests below work out their
  // limits from the table sizes and keep holding when rows are added. The components belong to the
  // scene; the fixture keeps plain pointers to them.
  void SetUp() override {
    const TableAssets assets = LoadTableAssets(std::filesystem::path(KORVANE_ASSETS_DIR) / "tables");
    engine->GetScene().Load([&](engine::Scene& s) {
      game = s.CreateGameObject("GameManager")->AddComponent<GameManager>();
      s.CreateGameObject("UIManager")->AddComponent<UIManager>();
      tables = s.CreateGameObject("TableManager")->AddComponent<TableManager>();
      assets.AssignTo(*tables);
      fireworks = s.CreateGameObject("Fireworks")->AddComponent<engine::ParticleSystem>();
      game->EndingFireWorkEffect = fireworks;
    });
  }
  // Cast to int because it is compared with and subtracted from WaveNumber, which can be negative
  // in these tests. Stages count from zero, so the last one is StageCount() - 1.
  int StageCount() const { return static_cast<int>(tables->Map_Wave_List->size()); }
};

TEST_F(StageTest, StoredProgressOutsideTheTablesIsBroughtIntoRangeWithOneWarning) {
  const int stages = StageCount();
  const int boosterLevels = static_cast<int>(tables->Ability_Booster_List->size());
  const int coolTimeLevels = static_cast<int>(tables->Ability_CoolTime_List->size());
  // Inside this test the struct hides the fixture's Stored(key) method.
  struct Stored {
    int wave, booster, coolTime, gold;
  };
  struct Case {
    const char* name;
    Stored stored;
    Stored expected;
  };
  // The stage is a zero-based index and ends at stages - 1, while the two levels count from one
  // and end at the table size. With 10 stages and 8 booster levels, a stored 15 and 9 become 9 and
  // 8. Gold has a lower limit of 0 and no upper limit here. The INT_MIN and INT_MAX rows would
  // expose any arithmetic done on a value before it is limited.
  const Case cases[] = {
      {"in range", {3, 2, 2, 500}, {3, 2, 2, 500}},
      {"a table update removed stages and levels", {stages + 5, boosterLevels + 1, coolTimeLevels + 9, 10},
       {stages - 1, boosterLevels, coolTimeLevels, 10}},
      {"below the first", {-1, 0, -1, -5}, {0, 1, 1, 0}},
      {"the ends of an int", {INT_MAX, INT_MIN, INT_MAX, INT_MIN}, {stages - 1, 1, coolTimeLevels, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs().SetInt("WaveNumber", c.stored.wave);
    Prefs().SetInt("Player_BoosterLevel", c.stored.booster);
    Prefs().SetInt("Player_CoolTime_Level", c.stored.coolTime);
    Prefs().SetInt("Player_Gold", c.stored.gold);
    // Created anew in each case, so the counts below cover this one load.
    engine::LogCapture log;
    game->PlayerDataLoad();
    EXPECT_EQ(game->WaveNumber, c.expected.wave);
    EXPECT_EQ(game->Player_BoosterLevel, c.expected.booster);
    EXPECT_EQ(game->Player_CoolTime_Level, c.expected.coolTime);
    EXPECT_EQ(game->Player_Gold, c.expected.gold);
    EXPECT_THAT(log.Errors(), IsEmpty());
    // However many of the four values were corrected, a single line is expected. In the "below the
    // first" case all four change and the log still holds one entry.
    const bool changed = c.stored.wave != c.expected.wave || c.stored.booster != c.expected.booster ||
                         c.stored.coolTime != c.expected.coolTime || c.stored.gold != c.expected.gold;
    // An ASSERT, because the next checks index the first entry and must not run on an empty list.
    // The warning is expected among the infos, while the error list stays empty.
    ASSERT_EQ(log.Infos().size(), changed ? 1u : 0u);
    if (changed) {
      EXPECT_THAT(log.Infos()[0], ::testing::StartsWith("Warning: the stored progress was outside the tables"));
      if (c.stored.wave != c.expected.wave) {
        EXPECT_THAT(log.Infos()[0], ::testing::HasSubstr(fmt::format("WaveNumber {} -> {}", c.stored.wave, c.expected.wave)));
      }
    }
    // The race can be built and read from what was loaded.
    EXPECT_NO_THROW(tables->GetAbility_Booster());
    EXPECT_NO_THROW(tables->GetAbility_CoolTime());
    // The tables find the current row through the manager's WaveNumber, so an index left out of
    // range would show up here.
    EXPECT_EQ(tables->GetCurrentWaveData().WAVE, (*tables->Map_Wave_List)[static_cast<std::size_t>(game->WaveNumber)].WAVE);
  }
}

TEST_F(StageTest, OnlyAWinAdvancesTheStageAndTheLastWinWrapsToTheFirst) {
  // Keeps the cases distinct. With exactly three stages last is 2, so the winning cases are 0 to
  // 1, 1 to 2 and 2 back to 0; with fewer, the ordinary advance and the step onto the last stage
  // would be the same case.
  ASSERT_GE(StageCount(), 3);
  struct Case {
    int wave;
    int rank;
    int expected;
  };
  const int last = StageCount() - 1;
  for (const Case c : {Case{0, 1, 1}, Case{last - 1, 1, last}, Case{last, 1, 0}, Case{0, 2, 0}, Case{last, 3, last},
                       Case{5, 2, 5}}) {
    game->WaveNumber = c.wave;
    game->Current_Player_Rank = c.rank;
    game->GamePlayingState = true;
    game->OnStageClear();
    EXPECT_EQ(game->WaveNumber, c.expected) << "stage " << c.wave << ", place " << c.rank;
    EXPECT_FALSE(game->GamePlayingState);
  }
  // The -1 is the fallback of Stored, so the key never reached the file during all six clears.
  EXPECT_EQ(Stored("WaveNumber"), -1) << "a clear alone saves nothing";
}

TEST_F(StageTest, AClearRestartsTheFireworks) {
  fireworks->Play();
  // Moves the effect away from its start. Otherwise the zero checked after the clear would prove
  // nothing.
  engine->Step(0.5f);
  ASSERT_GT(fireworks->CycleTime(), 0.0f);
  game->OnStageClear();
  EXPECT_TRUE(fireworks->IsPlaying());
  EXPECT_EQ(fireworks->CycleTime(), 0.0f) << "stopped, then played from the start";
}

TEST_F(StageTest, TheStageRecordIsTakenAtTheBuildAndKeptUntilTheNext) {
  // The clear moves WaveNumber from 2 to 3 at once, but the record taken by OnGameInitialize stays
  // on row 2 until the next build. Code that runs between the two must pick the one it means: the
  // counter names the next stage, the record the one just raced.
  game->WaveNumber = 2;
  game->OnGameInitialize();
  EXPECT_EQ(game->CurrentWaveData().WAVE, (*tables->Map_Wave_List)[2].WAVE);
  game->Current_Player_Rank = 1;
  game->OnStageClear();
  EXPECT_EQ(game->WaveNumber, 3);
  EXPECT_EQ(game->CurrentWaveData().INDEX, (*tables->Map_Wave_List)[2].INDEX) << "still the stage just finished";
  game->OnGameInitialize();
  EXPECT_EQ(game->CurrentWaveData().INDEX, (*tables->Map_Wave_List)[3].INDEX);
}

TEST_F(StageTest, TheRaceStartPutsThePlayerFirst) {
  game->Current_Player_Rank = 3;
  game->OnGameStart();
  EXPECT_EQ(game->Current_Player_Rank, 1);
}

// The three racers as bare components: enough to see which the flow moves when.
struct RacerFlowTest : StageTest {
  PlayerController* player = nullptr;
  Artificial_Intelligence_Controller* ai1 = nullptr;
  Artificial_Intelligence_Controller* ai2 = nullptr;
  engine::GameObject* human = nullptr;

  // The base set-up has to come first, because it creates the manager whose three script fields
  // are filled in below.
  void SetUp() override {
    StageTest::SetUp();
    player = engine->GetScene().CreateGameObject("Player")->AddComponent<PlayerController>();
    human = engine->GetScene().CreateGameObject("Human");
    // The manager turns this object through the player's list; the facing test reads its rotation.
    player->Objects.emplace_back(human);
    ai1 = engine->GetScene().CreateGameObject("AI1")->AddComponent<Artificial_Intelligence_Controller>();
    ai2 = engine->GetScene().CreateGameObject("AI2")->AddComponent<Artificial_Intelligence_Controller>();
    game->PlayerScript = player;
    game->AI1_Script = ai1;
    game->AI2_Script = ai2;
  }
  // The order is player, first computer, second computer, and the expected lists below rely on it.
  std::vector<bool> Moving() const { return {player->PlayerMoveSwitch, ai1->PlayerMoveSwitch, ai2->PlayerMoveSwitch}; }
};

TEST_F(RacerFlowTest, TheStartReleasesAllThreeAClearFreezesTheComputersAndHomeStopsEveryone) {
  game->OnGameStart();
  EXPECT_THAT(Moving(), ElementsAre(true, true, true));
  game->OnStageClear();
  EXPECT_THAT(Moving(), ElementsAre(true, false, false)) << "the player slows down on its own";
  // Started again so that all three are moving before the stop. After the clear the computers were
  // already frozen, and their false would say nothing about OnGameStopAndInit.
  game->OnGameStart();
  game->OnGameStopAndInit();
  EXPECT_THAT(Moving(), ElementsAre(false, false, false));
}

TEST_F(RacerFlowTest, TheHumanModelFacesTheCameraOnTheAppStartScreen) {
  game->OnCharacterStateChange(true);
  EXPECT_NEAR(human->GetTransform().LocalEulerAngles().y, 180.0f, 1e-3f);
  game->OnCharacterStateChange(false);
  // The length of the angle vector is near zero only if all three angles are, so this checks that
  // the turn is fully undone and not just the yaw.
  EXPECT_NEAR(glm::length(human->GetTransform().LocalEulerAngles()), 0.0f, 1e-3f);
}

// ---- ad requests ----

// The game manager on the real ad wrapper, on a scripted network that serves every kind, with an
// indicator panel to watch. Every callback writes its name to `outcomes`.
struct AdRequestTest : GameManagerTest {
  // Owned by the engine's AdNetworkHost after Install; this pointer is for scripting the network
  // and reading its calls.
  sdk::ads::ScriptedAdNetwork* network = nullptr;
  NuvixLab::AdsManager* ads = nullptr;
  engine::GameObject* indicator = nullptr;
  Lines outcomes;

  // Does by hand what the scene start does in the first frame, so the tests in this fixture need
  // no Step. The order matters: the network is installed and the settings are assigned before
  // AdsInitialize uses them. The calls recorded so far are cleared last, so a test sees only what
  // its own requests cause.
  void SetUp() override {
    auto owned = std::make_unique<sdk::ads::ScriptedAdNetwork>();
    // Taken before the move, which leaves owned empty.
    network = owned.get();
    engine->Get<sdk::ads::AdNetworkHost>().Install(std::move(owned));
    AddGame();
    auto* ui = engine->GetScene().CreateGameObject("UIManager")->AddComponent<UIManager>();
    indicator = engine->GetScene().CreateGameObject("Indicator");
    indicator->SetActive(false);
    ui->IndicatorPanel = indicator;
    ads = NuvixLab::AdsManager::Instance();
    ads->kGameSetting = AdSetting();
    ads->AdsInitialize();
    network->CompleteInitialization();
    game->OnAdsInit();
    network->SetInterstitialReady(kInter, true);
    network->SetRewardedAdReady(kReward, true);
    network->ClearCalls();
  }

  // Stores both callbacks for the next request, replacing any that were set. The tag is captured
  // by value because the callbacks run after this function has returned. Settling a request clears
  // them, so it has to be called again before each new one.
  void Expect(const std::string& tag) {
    game->AD_CALLBACK_SUCCESS = [this, tag] { outcomes.push_back(tag + " success"); };
    game->AD_CALLBACK_FAIL = [this, tag] { outcomes.push_back(tag + " fail"); };
  }
  // Gives the tests the event lists that the wrapper listens to; invoking one plays the part of
  // the network reporting something.
  sdk::ads::AdCallbacks& Sdk() { return network->Callbacks(); }
};

// Uses the plain fixture because the ad fixture already does this wiring by hand. Here the single
// Step has to do it.
TEST_F(GameManagerTest, TheSceneStartStartsTheAdWrapperAndListensToIt) {
  auto owned = std::make_unique<sdk::ads::ScriptedAdNetwork>();
  sdk::ads::ScriptedAdNetwork* network = owned.get();
  engine->Get<sdk::ads::AdNetworkHost>().Install(std::move(owned));
  AddGame();
  NuvixLab::AdsManager::Instance()->kGameSetting = AdSetting();
  engine->Step(0.02f);
  // The order is part of the check: the key is set before the network is initialised, and
  // initialisation is requested once.
  EXPECT_THAT(network->Calls(), ElementsAre("SetSdkKey()", "Initialize"));
  network->CompleteInitialization();
  network->SetInterstitialReady(kInter, true);
  int successes = 0;
  game->AD_CALLBACK_SUCCESS = [&] { ++successes; };
  game->OnInterstitialAd();
  // The success callback can run only if the manager subscribed to the wrapper during its start,
  // so this event tests the whole path from network to game.
  network->Callbacks().interstitial.onAdHidden.Invoke(kInter, {});
  EXPECT_EQ(successes, 1);
}

// Two classes are called GameManager. The one in NuvixLab only carries settings here, and adding
// it must not make the race manager's Instance() return anything.
TEST_F(GameManagerTest, TheFrameworksSettingsHolderIsNotTheGameFlow) {
  engine::GameObject* holder = engine->GetScene().CreateGameObject("Settings");
  auto* settings = holder->AddComponent<NuvixLab::GameManager>();
  settings->settings = AdSetting();
  EXPECT_EQ(GameManager::Instance(), nullptr);
  AddGame();
  EXPECT_EQ(GameManager::Instance(), game);
}

TEST_F(AdRequestTest, SkipModeSucceedsAtOnceWithoutAskingTheWrapper) {
  game->AD_SkipMode = true;
  Expect("rewarded");
  game->OnRewardedAd();
  // The first request has used up its callbacks, so a fresh pair is stored before the second.
  Expect("interstitial");
  game->OnInterstitialAd();
  EXPECT_THAT(outcomes, ElementsAre("rewarded success", "interstitial success"));
  EXPECT_THAT(network->Calls(), IsEmpty());
  EXPECT_FALSE(indicator->ActiveSelf());
}

TEST_F(AdRequestTest, AnAdThatIsNotReadyFailsAtOnceAndSaysSo) {
  network->SetRewardedAdReady(kReward, false);
  engine::LogCapture log;
  Expect("rewarded");
  game->OnRewardedAd();
  EXPECT_THAT(outcomes, ElementsAre("rewarded fail"));
  // Both lines belong to one log entry, hence the single string with a line break in it.
  EXPECT_THAT(log.Errors(), ElementsAre("광고 호출 실패!\nThe ad could not be shown; the request fails"));
  EXPECT_FALSE(game->IsAdRequestPending());
  EXPECT_FALSE(indicator->ActiveSelf());
  EXPECT_THAT(network->Calls(), IsEmpty());
}

TEST_F(AdRequestTest, AShownAdKeepsTheRequestPendingBehindTheIndicator) {
  Expect("interstitial");
  game->OnInterstitialAd();
  EXPECT_THAT(network->Calls(), ElementsAre("ShowInterstitial(inter-main)"));
  EXPECT_TRUE(game->IsAdRequestPending());
  EXPECT_TRUE(indicator->ActiveSelf());
  EXPECT_THAT(outcomes, IsEmpty());
  Sdk().interstitial.onAdHidden.Invoke(kInter, {});
  EXPECT_THAT(outcomes, ElementsAre("interstitial success"));
  EXPECT_FALSE(indicator->ActiveSelf());
  // Both callbacks are dropped, not just the one that ran, so a later event has nothing left to
  // call.
  EXPECT_FALSE(game->AD_CALLBACK_SUCCESS);
  EXPECT_FALSE(game->AD_CALLBACK_FAIL);
}

TEST_F(AdRequestTest, ABannerRequestIsSettledAsSoonAsTheBannerIsShown) {
  Expect("banner");
  game->OnBannerAd();
  EXPECT_THAT(network->Calls(), ElementsAre("ShowBanner(banner-main)"));
  EXPECT_THAT(outcomes, ElementsAre("banner success"));
  // The request is already over, so a later load failure must not add a second outcome; the list
  // still holds the one success.
  Sdk().banner.onAdLoadFailed.Invoke(kBanner, {});
  EXPECT_THAT(outcomes, ElementsAre("banner success"));
}

// Which network event settles which request, and how. Events of the other kinds, load
// completions, displays, clicks and payments settle nothing.
TEST_F(AdRequestTest, OnlyTheOutcomeOfTheRequestsOwnKindSettlesIt) {
  using Fire = std::function<void(sdk::ads::AdCallbacks&)>;
  const sdk::ads::ErrorInfo error{sdk::ads::ErrorCode::NoFill, "test", 0.0f};
  const sdk::ads::Reward reward{"Reward", 1};
  const std::vector<std::pair<std::string, Fire>> events = {
      {"inter loaded", [&](auto& c) { c.interstitial.onAdLoaded.Invoke(kInter, {}); }},
      {"inter load failed", [&](auto& c) { c.interstitial.onAdLoadFailed.Invoke(kInter, error); }},
      {"inter displayed", [&](auto& c) { c.interstitial.onAdDisplayed.Invoke(kInter, {}); }},
      {"inter display failed", [&](auto& c) { c.interstitial.onAdDisplayFailed.Invoke(kInter, error, {}); }},
      {"inter clicked", [&](auto& c) { c.interstitial.onAdClicked.Invoke(kInter, {}); }},
      {"inter hidden", [&](auto& c) { c.interstitial.onAdHidden.Invoke(kInter, {}); }},
      {"reward loaded", [&](auto& c) { c.rewarded.onAdLoaded.Invoke(kReward, {}); }},
      {"reward load failed", [&](auto& c) { c.rewarded.onAdLoadFailed.Invoke(kReward, error); }},
      {"reward displayed", [&](auto& c) { c.rewarded.onAdDisplayed.Invoke(kReward, {}); }},
      {"reward display failed", [&](auto& c) { c.rewarded.onAdDisplayFailed.Invoke(kReward, error, {}); }},
      {"reward paid", [&](auto& c) { c.rewarded.onAdRevenuePaid.Invoke(kReward, {}); }},
      {"reward hidden", [&](auto& c) { c.rewarded.onAdHidden.Invoke(kReward, {}); }},
      {"reward granted then hidden",
       [&](auto& c) {
         // The grant alone does not end the request. It is remembered until the close, which then
         // counts as success; the "reward hidden" case closes without a grant and fails.
         c.rewarded.onAdReceivedReward.Invoke(kReward, reward, {});
         c.rewarded.onAdHidden.Invoke(kReward, {});
       }},
      {"banner loaded", [&](auto& c) { c.banner.onAdLoaded.Invoke(kBanner, {}); }},
      {"banner load failed", [&](auto& c) { c.banner.onAdLoadFailed.Invoke(kBanner, error); }},
  };
  struct Expectation {
    std::string event;
    std::string interstitial;  // outcome of a pending interstitial request ("" = still pending)
    std::string rewarded;
  };
  // Lists the events in the same order as above, since the loop pairs them by index. All 15 run
  // under both request kinds, which makes 30 checks.
  const std::vector<Expectation> table = {
      {"inter loaded", "", ""},
      {"inter load failed", "", ""},  // about the next ad: the one shown is still on screen
      {"inter displayed", "", ""},
      {"inter display failed", "fail", ""},
      {"inter clicked", "", ""},
      {"inter hidden", "success", ""},
      {"reward loaded", "", ""},
      {"reward load failed", "", ""},
      {"reward displayed", "", ""},
      {"reward display failed", "", "fail"},
      {"reward paid", "", ""},
      {"reward hidden", "", "fail"},
      {"reward granted then hidden", "", "success"},
      {"banner loaded", "", ""},
      {"banner load failed", "", ""},
  };
  ASSERT_EQ(table.size(), events.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Stops the test if the two lists drift apart, before an event is judged by another event's
    // row.
    ASSERT_EQ(table[i].event, events[i].first);
    for (const bool rewarded : {false, true}) {
      outcomes.clear();
      Expect("request");
      if (rewarded) game->OnRewardedAd();
      else game->OnInterstitialAd();
      events[i].second(Sdk());
      const std::string& expected = rewarded ? table[i].rewarded : table[i].interstitial;
      const std::string what = table[i].event + (rewarded ? " during a rewarded request" : " during an interstitial");
      if (expected.empty()) {
        EXPECT_THAT(outcomes, IsEmpty()) << what;
        EXPECT_TRUE(game->IsAdRequestPending()) << what;
        EXPECT_TRUE(indicator->ActiveSelf()) << what;
        // Whatever this call adds to the outcomes is wiped at the top of the next pass.
        game->AdCallbackCheckAndReset(false);  // clear it for the next case
      } else {
        EXPECT_THAT(outcomes, ElementsAre("request " + expected)) << what;
        EXPECT_FALSE(game->IsAdRequestPending()) << what;
        EXPECT_FALSE(indicator->ActiveSelf()) << what;
      }
    }
  }
}

TEST_F(AdRequestTest, ANewRequestReplacesThePendingOneWhoseCallbacksNeverRun) {
  Expect("first");
  game->OnInterstitialAd();
  Expect("second");
  game->OnRewardedAd();
  // The pending request is now a rewarded one, so the close of an interstitial no longer matches
  // its kind. Neither the first pair of callbacks nor the second may run.
  Sdk().interstitial.onAdHidden.Invoke(kInter, {});  // the first one's outcome: no longer asked for
  EXPECT_THAT(outcomes, IsEmpty());
  Sdk().rewarded.onAdReceivedReward.Invoke(kReward, {"Reward", 1}, {});
  Sdk().rewarded.onAdHidden.Invoke(kReward, {});
  EXPECT_THAT(outcomes, ElementsAre("second success"));
}

TEST_F(AdRequestTest, ACallbackMayAskForTheNextAdAndThatRequestKeepsItsCallbacks) {
  // Makes a new request from inside the callback that ends the old one. This works only if the
  // manager has let go of the finished request before running its callback; clearing afterwards
  // would wipe the new pair and hide the indicator again.
  game->AD_CALLBACK_SUCCESS = [this] {
    outcomes.push_back("interstitial success");
    Expect("rewarded");
    game->OnRewardedAd();
  };
  game->OnInterstitialAd();
  Sdk().interstitial.onAdHidden.Invoke(kInter, {});
  EXPECT_TRUE(game->IsAdRequestPending());
  EXPECT_TRUE(indicator->ActiveSelf()) << "the second request's indicator stays up";
  Sdk().rewarded.onAdHidden.Invoke(kReward, {});
  EXPECT_THAT(outcomes, ElementsAre("interstitial success", "rewarded fail"));
}

TEST_F(AdRequestTest, ALoadFailingWhileTheVideoPlaysLeavesTheRequestToTheVideosOwnClose) {
  Expect("rewarded");
  game->OnRewardedAd();
  // A retry of an earlier load answers while the video is on screen.
  Sdk().rewarded.onAdLoadFailed.Invoke(kReward, {sdk::ads::ErrorCode::NoFill, "test", 0.0f});
  EXPECT_THAT(outcomes, IsEmpty());
  EXPECT_TRUE(indicator->ActiveSelf()) << "the video is still playing";
  Sdk().rewarded.onAdReceivedReward.Invoke(kReward, {"Reward", 1}, {});
  Sdk().rewarded.onAdHidden.Invoke(kReward, {});
  EXPECT_THAT(outcomes, ElementsAre("rewarded success"));
}

TEST_F(AdRequestTest, EventsWithNothingPendingRunNothing) {
  Sdk().interstitial.onAdHidden.Invoke(kInter, {});
  Sdk().rewarded.onAdLoadFailed.Invoke(kReward, {sdk::ads::ErrorCode::NoFill, "test", 0.0f});
  EXPECT_THAT(outcomes, IsEmpty());
  // Having callbacks stored is not the same as having a request pending: the event neither runs
  // them nor counts as their outcome.
  Expect("late");
  Sdk().interstitial.onAdHidden.Invoke(kInter, {});
  EXPECT_THAT(outcomes, IsEmpty()) << "callbacks stored without a request wait for one";
}

TEST_F(AdRequestTest, AThrowingCallbackIsLoggedAndTheRequestIsStillOver) {
  engine::LogCapture log;
  game->AD_CALLBACK_SUCCESS = [] { throw std::runtime_error("boom"); };
  game->OnInterstitialAd();
  // The exception must not come back out of Invoke, or the test would end here. It is logged, and
  // the request is closed all the same.
  Sdk().interstitial.onAdHidden.Invoke(kInter, {});
  EXPECT_THAT(log.Errors(), ElementsAre("GameManager: the ad success callback failed: boom"));
  EXPECT_FALSE(game->IsAdRequestPending());
}

// Hundreds of random event orders: every request gets exactly one callback, the one its own
// kind's first outcome calls for, whatever else the network reports meanwhile.
TEST_F(AdRequestTest, RandomEventOrdersSettleEachRequestOnceWithTheRightOutcome) {
  // The grant and the close are separate events here, so a random order can produce a close
  // without a grant or a grant that no close follows. kCount is the upper bound for the random
  // choice and is never drawn.
  enum class Ev { InterLoaded, InterLoadFailed, InterDisplayFailed, InterHidden, RewardLoaded, RewardLoadFailed,
                  RewardDisplayFailed, RewardGranted, RewardHidden, BannerLoaded, BannerLoadFailed, kCount };
  const sdk::ads::ErrorInfo error{sdk::ads::ErrorCode::NoFill, "test", 0.0f};
  const auto fire = [&](Ev e) {
    auto& c = Sdk();
    switch (e) {
      case Ev::InterLoaded: c.interstitial.onAdLoaded.Invoke(kInter, {}); break;
      case Ev::InterLoadFailed: c.interstitial.onAdLoadFailed.Invoke(kInter, error); break;
      case Ev::InterDisplayFailed: c.interstitial.onAdDisplayFailed.Invoke(kInter, error, {}); break;
      case Ev::InterHidden: c.interstitial.onAdHidden.Invoke(kInter, {}); break;
      case Ev::RewardLoaded: c.rewarded.onAdLoaded.Invoke(kReward, {}); break;
      case Ev::RewardLoadFailed: c.rewarded.onAdLoadFailed.Invoke(kReward, error); break;
      case Ev::RewardDisplayFailed: c.rewarded.onAdDisplayFailed.Invoke(kReward, error, {}); break;
      case Ev::RewardGranted: c.rewarded.onAdReceivedReward.Invoke(kReward, {"Reward", 1}, {}); break;
      case Ev::RewardHidden: c.rewarded.onAdHidden.Invoke(kReward, {}); break;
      case Ev::BannerLoaded: c.banner.onAdLoaded.Invoke(kBanner, {}); break;
      case Ev::BannerLoadFailed: c.banner.onAdLoadFailed.Invoke(kBanner, error); break;
      case Ev::kCount: break;
    }
  };
  // The constant seed repeats the same rounds on each run. The standard leaves the mapping inside
  // uniform_int_distribution to the library, so another standard library may produce different
  // rounds.
  std::mt19937 random(20261230);
  // Returns 0 to n - 1 with both ends included, so n must be at least 1.
  const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  int settledByEvents = 0;
  for (int round = 0; round < 400; ++round) {
    const int kind = pick(3);  // 0 interstitial, 1 rewarded, 2 banner
    // True in about three of four rounds. The flag is given to both kinds, so the model needs no
    // record of which one was unavailable.
    const bool ready = pick(4) != 0;
    network->SetInterstitialReady(kInter, ready);
    network->SetRewardedAdReady(kReward, ready);
    outcomes.clear();
    Expect("r" + std::to_string(round));
    if (kind == 0) game->OnInterstitialAd();
    else if (kind == 1) game->OnRewardedAd();
    else game->OnBannerAd();

    // The reference: when the request ends, and how.
    std::string expected;
    if (kind == 2) expected = "success";            // a banner is done once shown (always ready here)
    else if (!ready) expected = "fail";             // nothing to show
    bool granted = false;                            // cleared by showing the video
    // Between 0 and 9 events, so some rounds end with the request still pending and are finished
    // after the loop.
    const int count = pick(10);
    for (int i = 0; i < count; ++i) {
      const Ev e = static_cast<Ev>(pick(static_cast<int>(Ev::kCount)));
      // Only the first outcome counts. Once expected is set, later events are still fired but may
      // not change it.
      if (expected.empty()) {
        if (kind == 0 && e == Ev::InterHidden) expected = "success";
        // A shown ad's request is settled by its own close or display failure, not by a load.
        if (kind == 0 && e == Ev::InterDisplayFailed) expected = "fail";
        // For a rewarded request, the order grant, interstitial close, rewarded close gives
        // "success": the grant is noted, the interstitial close is ignored as another kind, and
        // the rewarded close finds granted set. Without the grant it gives "fail".
        if (kind == 1 && e == Ev::RewardHidden) expected = granted ? "success" : "fail";
        if (kind == 1 && e == Ev::RewardDisplayFailed) expected = "fail";
        if (!expected.empty()) ++settledByEvents;
      }
      if (e == Ev::RewardGranted) granted = true;
      fire(e);
      // Checked after each event, so a second callback is caught at the event that caused it.
      ASSERT_LE(outcomes.size(), 1u) << "round " << round;
    }
    // Closes a request that no event has ended, so the next round starts with nothing pending. A
    // banner never gets here, because its outcome is set before the loop.
    if (expected.empty()) {
      ASSERT_THAT(outcomes, IsEmpty()) << "round " << round << " is still pending";
      fire(kind == 0 ? Ev::InterHidden : Ev::RewardHidden);
      expected = kind == 0 || granted ? "success" : "fail";
    }
    ASSERT_THAT(outcomes, ElementsAre("r" + std::to_string(round) + " " + expected)) << "round " << round;
    ASSERT_FALSE(game->IsAdRequestPending());
    ASSERT_FALSE(indicator->ActiveSelf());
  }
  // Guards against a test that passes without testing much: if most rounds ended at the request
  // itself or in the forced close, the random events would have proved little.
  EXPECT_GT(settledByEvents, 100) << "the sequences reached the event-driven outcomes";
}

}  // namespace
