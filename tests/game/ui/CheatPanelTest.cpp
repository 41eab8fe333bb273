/*
 * Exercises the developer cheat panel: choosing a stage, adding gold, switching the ad mode and
 * wiping the saved data. The panel works on a stage choice of its own, taken from the game when it
 * opens and written back only by the stage save. Results are therefore checked in the panel, in
 * GameManager and in the prefs file separately.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "game/ui/EconomyScene.h"

using namespace Korvane;

namespace {

// Adds the cheat widgets to the shared scene, hidden at first, and enables the panel before moving
// to the title screen.
struct CheatPanel : EconomyScene {
  void SetUp() override {
    EconomyScene::SetUp();
    ui->CHEAT_Panel = Widget("CHEAT_Panel");
    ui->CHEAT_Panel->SetActive(false);
    ui->CHEAT_StageText = Label("CHEAT_StageText");
    ui->CHEAT_AD_StateText = Label("CHEAT_AD_StateText");
    ui->CheatPanelEnabled = true;
    screens->SetTrigger("Title_FromAppStart");
  }
  int Stages() const { return static_cast<int>(tables->Map_Wave_List->size()); }
};

// A step past either end stops at the opposite end, however far it overshoots. From stage index 1,
// three to the left gives the last stage, where a modulo would give the one before it.
TEST_F(CheatPanel, TheStageArrowsWrapToTheOtherEndNotByModulo) {
  struct Case {
    int from;
    int step;  // negative: left
    int to;
  };
  const int last = Stages() - 1;
  for (const Case c : {Case{0, -1, last}, Case{1, -3, last}, Case{last, 1, 0}, Case{last - 1, 5, 0}, Case{3, 2, 5},
                       Case{3, -2, 1}}) {
    game->WaveNumber = c.from;
    // Opening the panel copies WaveNumber into its choice, so the wave has to be set first.
    ui->CHEAT_PanelOpen();
    if (c.step < 0) ui->CHEAT_LeftStage(-c.step);
    else ui->CHEAT_RightStage(c.step);
    EXPECT_EQ(ui->CheatWave(), c.to) << c.from << " by " << c.step;
    EXPECT_EQ(ui->CHEAT_StageText->text, "STAGE : " + std::to_string(c.to + 1));
  }
}

TEST_F(CheatPanel, GoldIsAddedUpToTheLargestAmountAndSavedWhenThePanelCloses) {
  // Only 5000 below the largest int, so the added gold has to be capped there; a plain addition
  // could overflow.
  game->Player_Gold = INT_MAX - 5000;
  ui->CHEAT_PanelOpen();
  ui->CHEAT_GetGold();
  EXPECT_EQ(game->Player_Gold, INT_MAX);
  EXPECT_EQ(ui->TopGoldText->text, UIManager::GetCommaText(INT_MAX));
  ui->CHEAT_Panel_Close();
  EXPECT_EQ(StoredGold(), INT_MAX);
  EXPECT_FALSE(ui->CHEAT_Panel->ActiveSelf());
}

TEST_F(CheatPanel, AStageIsChangedOnlyOnTheTitleScreen) {
  ui->CHEAT_PanelOpen();
  ui->CHEAT_RightStage(4);
  screens->SetTrigger("InGame_FromTitle");
  ui->CHEAT_Stage_Save();
  EXPECT_EQ(game->WaveNumber, 0) << "not during a race";
  screens->SetTrigger("Result_FromInGame");
  screens->SetTrigger("Title_FromResult");
  // Reopening resets the choice to the unchanged wave 0, so four steps right give 4 and not 8.
  ui->CHEAT_PanelOpen();
  ui->CHEAT_RightStage(4);
  ui->CHEAT_Stage_Save();
  EXPECT_EQ(game->WaveNumber, 4);
  EXPECT_EQ(engine::Prefs(prefs.path).GetInt(GameManager::kWaveNumberKey, -1), 4);
}

TEST_F(CheatPanel, TheAdModeTextFollowsTheSwitch) {
  ui->CHEAT_PanelOpen();
  EXPECT_EQ(ui->CHEAT_AD_StateText->text, UIManager::kCheatWatchAdsText);
  ui->CHEAT_AD_State_Changing();
  EXPECT_TRUE(game->AD_SkipMode);
  EXPECT_EQ(ui->CHEAT_AD_StateText->text, UIManager::kCheatSkipAdsText);
}

TEST_F(CheatPanel, AWipeLeavesNothingForTheQuitToWriteBack) {
  game->WaveNumber = 7;
  game->Player_Gold = 900;
  game->Player_BoosterLevel = 4;
  game->PlayerDataSave();
  engine->Get<engine::AudioMixer>().GetMaster().SetMuted(true);
  pacing->IsInterstitialAds();
  ui->CHEAT_Cache_Clear();
  EXPECT_TRUE(engine->QuitRequested());
  engine->SendApplicationQuit();
  // Destroys the engine so that whatever is written on quit or teardown is in the file before it
  // is read. The fixture's pointers and its `scene` reference dangle from here on; only `prefs`
  // may still be used.
  engine.reset();
  const engine::Prefs stored(prefs.path);
  for (const char* key : {GameManager::kWaveNumberKey, GameManager::kGoldKey, GameManager::kBoosterLevelKey, "test_remain",
                          "test_days"})
    EXPECT_FALSE(stored.HasKey(key)) << key;
  // The master channel, if written at all, is written as a first launch has it.
  engine::Engine fresh(engine::EngineOptions{.prefsPath = prefs.path});
  EXPECT_FALSE(fresh.Get<engine::AudioMixer>().GetMaster().IsMuted());
}

TEST_F(CheatPanel, WithoutDeveloperToolsNothingHappens) {
  // With the flag off, each entry point must refuse by itself, since the tests call them without
  // going through a visible panel.
  ui->CheatPanelEnabled = false;
  game->Player_Gold = 10;
  ui->CHEAT_PanelOpen();
  ui->CHEAT_GetGold();
  ui->CHEAT_Cache_Clear();
  EXPECT_FALSE(ui->CHEAT_Panel->ActiveSelf());
  EXPECT_EQ(game->Player_Gold, 10);
  EXPECT_FALSE(engine->QuitRequested());
}

}  // namespace
