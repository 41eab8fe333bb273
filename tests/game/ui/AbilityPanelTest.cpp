/*
 * Checks the ability upgrade panel from three sides at once: the labels and buttons of UIManager,
 * the gold and levels held by GameManager, and the values that reach the prefs file. A typical
 * test writes a level and an amount of gold straight into the game, opens a tab so the panel
 * redraws from them, then presses an upgrade button. A gold purchase is settled within the click,
 * while a video purchase stays open until the scripted network's callbacks are invoked. Expected
 * prices and level counts are read from the loaded tables, so the percentage test alone is tied to
 * particular row values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/tween/Tweens.h"
#include "game/ui/EconomyScene.h"

using namespace Korvane;

namespace {

// Starts each test on the title screen with the panel filled in. The helpers take the ability
// type, so one test body can run for both abilities.
struct AbilityPanel : EconomyScene {
  void SetUp() override {
    EconomyScene::SetUp();
    screens->SetTrigger("Title_FromAppStart");
    ui->OnTitleUISetting();
  }
  // The row count is also the highest level, because row 0 describes level 1.
  int Levels(AbilityType type) const {
    return static_cast<int>(type == AbilityType::BOOSTER ? tables->Ability_Booster_List->size()
                                                         : tables->Ability_CoolTime_List->size());
  }
  // The price of leaving `level` for the next one, from row `level - 1`. Valid for 1 to
  // Levels(type); a level of 0 would index before the first row.
  int Price(AbilityType type, int level) const {
    return type == AbilityType::BOOSTER ? (*tables->Ability_Booster_List)[level - 1].PRICE
                                        : (*tables->Ability_CoolTime_List)[level - 1].PRICE;
  }
  // Returns a reference to the live game field, so a test can assign through it. The panel is not
  // told of the change; call Show afterwards to redraw it.
  int32_t& Level(AbilityType type) const {
    return type == AbilityType::BOOSTER ? game->Player_BoosterLevel : game->Player_CoolTime_Level;
  }
  void Show(AbilityType type) { ui->OnClickAbilityTab(static_cast<int>(type)); }
  // Opens the prefs file anew instead of asking the running engine, so it sees only what was
  // really written. A missing key gives -1, which no saved level or gold amount here equals.
  int Stored(const char* key) const { return engine::Prefs(prefs.path).GetInt(key, -1); }
  // The reward is reported before the ad is hidden. Hiding alone means the player closed the video
  // early, as AFailedVideoGrantsNothingAndGivesTheOfferBack shows.
  void VideoWatched() {
    network->Callbacks().rewarded.onAdReceivedReward.Invoke(kReward, {"Reward", 1}, {});
    network->Callbacks().rewarded.onAdHidden.Invoke(kReward, {});
  }
};

TEST_F(AbilityPanel, EachLevelShowsItsNumberAndTheNextPriceAndTheLastShowsMax) {
  for (const AbilityType type : {AbilityType::BOOSTER, AbilityType::COOL_TIME}) {
    const int n = Levels(type);
    // Both ends of the table: n - 1 is the last level that still shows a price, n the first that
    // shows MAX.
    for (const int level : {1, 2, n - 1, n}) {
      SCOPED_TRACE(fmt::format("ability {} level {}", static_cast<int>(type), level));
      Level(type) = level;
      // Plenty of gold, so that a disabled button can only be due to the maximum level.
      game->Player_Gold = 1000000;
      Show(type);
      if (level < n) {
        EXPECT_EQ(ui->Text_AbilityLevel->text, fmt::format("Level : {}", level));
        EXPECT_EQ(ui->ButtonText_UpgradeGold->text, UIManager::GetCommaText(Price(type, level)));
        EXPECT_EQ(ui->ButtonText_AD_UpgradeGold->text, ui->ButtonText_UpgradeGold->text);
        EXPECT_TRUE(ui->Button_Normal_Upgrade->IsInteractable());
      } else {
        EXPECT_EQ(ui->Text_AbilityLevel->text, "Level : MAX");
        EXPECT_EQ(ui->ButtonText_UpgradeGold->text, "MAX");
        EXPECT_EQ(ui->ButtonText_UpgradeGold->color, ui->RedColor());
        EXPECT_FALSE(ui->Button_Normal_Upgrade->IsInteractable());
        EXPECT_FALSE(ui->Button_AD_Upgrade->IsInteractable());
      }
      EXPECT_EQ(ui->Image_AbilityBG->sprite, type == AbilityType::BOOSTER ? "Ability_BoosterBG" : "Ability_TransformBG");
    }
  }
}

// The percentage from the table's decimal values, worked out by hand from the shipped rows.
TEST_F(AbilityPanel, ThePercentageIsTheTablesOwnRatioRoundedUpAndNeverOneTooHigh) {
  struct Case {
    AbilityType type;
    int level;
    int percent;
    const char* text;
  };
  // Booster 4.0 .. 12.0: level 2 (4.4) is 5 %, level 3 (4.8) 10 %; cool-time 6.0 .. 2.0:
  // level 2 (5.79) is 5.25 %, shown 6 %.
  const Case cases[] = {
      {AbilityType::BOOSTER, 1, 0, "Increase Booster +0%"},
      {AbilityType::BOOSTER, 2, 5, "Increase Booster +5%"},
      {AbilityType::BOOSTER, 3, 10, "Increase Booster +10%"},
      {AbilityType::BOOSTER, 20, 100, "Increase Booster +100%"},
      {AbilityType::COOL_TIME, 1, 0, "Decrease Transform\nCool-Time +0%"},
      {AbilityType::COOL_TIME, 2, 6, "Decrease Transform\nCool-Time +6%"},
      {AbilityType::COOL_TIME, 20, 100, "Decrease Transform\nCool-Time +100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Level(c.type) = c.level;
    Show(c.type);
    // Level 3 of the booster is (4.8 - 4.0) / (12.0 - 4.0) = 0.1. In float, 4.8 is stored slightly
    // too large, so a bare round-up of the ratio times 100 would give 11 instead of 10.
    EXPECT_EQ(ui->GetAbilityPercent(c.type), c.percent);
    EXPECT_EQ(ui->Text_AbilityContent->text, c.text);
  }
}

TEST_F(AbilityPanel, ARateFrom99PercentOnIsFullAndTheSlidersMoveToTheRates) {
  auto& rows = *tables->Ability_Booster_List;
  const float first = rows.front().PLUS_POWER, last = rows.back().PLUS_POWER;
  // Puts level 2 at 99.5 % of the way from the first row to the last; with 4.0 and 12.0 that is
  // 11.96. The rate must then snap to exactly 1, not stay at 0.995.
  rows[1].PLUS_POWER = first + 0.995f * (last - first);
  Level(AbilityType::BOOSTER) = 2;
  EXPECT_FLOAT_EQ(ui->GetAbilityRate(AbilityType::BOOSTER), 1.0f);
  EXPECT_EQ(ui->GetAbilityPercent(AbilityType::BOOSTER), 100);
  ui->AbilitySliderUpdate();
  // The sliders travel to their new values over time, so frames must pass before they are read.
  // The cool-time ability is still at level 1, hence the 0 for its slider.
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(ui->Slider_Booster->Value(), 1.0f);
  EXPECT_FLOAT_EQ(ui->Slider_Transform->Value(), 0.0f);
}

TEST_F(AbilityPanel, GoldExactlyAtThePriceBuysAndOneShortDoesNot) {
  // Zero short means gold equal to the price, which must be enough; one short is the nearest
  // amount that must be refused.
  for (const int shortBy : {0, 1}) {
    SCOPED_TRACE(shortBy);
    Level(AbilityType::BOOSTER) = 1;
    game->Player_Gold = Price(AbilityType::BOOSTER, 1) - shortBy;
    Show(AbilityType::BOOSTER);
    EXPECT_EQ(ui->Button_Normal_Upgrade->IsInteractable(), shortBy == 0);
    EXPECT_EQ(ui->ButtonText_UpgradeGold->color, shortBy == 0 ? engine::Color::White() : ui->RedColor());
  }
}

TEST_F(AbilityPanel, ABuyChargesTheCurrentPriceRaisesTheLevelAndSavesBoth) {
  const int price = Price(AbilityType::COOL_TIME, 1);
  // Enough for two levels and 5 over. The remainder proves that level 1's price was charged, not
  // that of the level just reached, and it keeps the gold button on offer.
  game->Player_Gold = price + Price(AbilityType::COOL_TIME, 2) + 5;
  Show(AbilityType::COOL_TIME);
  ui->OnClick_Upgrade(false);
  EXPECT_EQ(game->Player_CoolTime_Level, 2);
  EXPECT_EQ(game->Player_Gold, Price(AbilityType::COOL_TIME, 2) + 5);
  EXPECT_EQ(Stored(GameManager::kCoolTimeLevelKey), 2);
  EXPECT_EQ(Stored(GameManager::kGoldKey), game->Player_Gold);
  EXPECT_TRUE(ui->Button_Normal_Upgrade->GetGameObject().ActiveSelf()) << "the next level is affordable";
  EXPECT_FALSE(ui->Button_AD_Upgrade->GetGameObject().ActiveSelf());
}

TEST_F(AbilityPanel, LeftShortTheAdButtonOffersTheNextLevelForAVideoAndTheGoldStays) {
  // Exactly one purchase's worth, so the first click leaves 0 gold and the panel swaps the gold
  // button for the video button.
  game->Player_Gold = Price(AbilityType::BOOSTER, 1);
  Show(AbilityType::BOOSTER);
  ui->OnClick_Upgrade(false);
  ASSERT_EQ(game->Player_BoosterLevel, 2);
  EXPECT_EQ(game->Player_Gold, 0);
  EXPECT_FALSE(ui->Button_Normal_Upgrade->GetGameObject().ActiveSelf());
  EXPECT_TRUE(ui->Button_AD_Upgrade->GetGameObject().ActiveSelf());
  EXPECT_TRUE(ui->Button_AD_Upgrade->IsInteractable());
  ui->OnClick_Upgrade(true);
  // The click only opens a request; the level may not rise until the reward callback arrives.
  ASSERT_TRUE(game->IsAdRequestPending());
  VideoWatched();
  EXPECT_EQ(game->Player_BoosterLevel, 3);
  EXPECT_EQ(game->Player_Gold, 0);
  EXPECT_EQ(Stored(GameManager::kBoosterLevelKey), 3);
  EXPECT_TRUE(ui->Button_Normal_Upgrade->GetGameObject().ActiveSelf()) << "the gold button returns";
}

TEST_F(AbilityPanel, AFailedVideoGrantsNothingAndGivesTheOfferBack) {
  game->Player_Gold = Price(AbilityType::BOOSTER, 1);
  Show(AbilityType::BOOSTER);
  ui->OnClick_Upgrade(false);
  ASSERT_TRUE(ui->Button_AD_Upgrade->GetGameObject().ActiveSelf());
  ui->OnClick_Upgrade(true);
  // While the request is pending the button is locked, so a second click cannot ask for another
  // video.
  EXPECT_FALSE(ui->Button_AD_Upgrade->IsInteractable());
  network->Callbacks().rewarded.onAdHidden.Invoke(kReward, {});  // closed before the reward
  EXPECT_EQ(game->Player_BoosterLevel, 2);
  EXPECT_EQ(game->Player_Gold, 0);
  EXPECT_TRUE(ui->Button_AD_Upgrade->IsInteractable());
  EXPECT_TRUE(ui->Button_AD_Upgrade->GetGameObject().ActiveSelf());
}

TEST_F(AbilityPanel, AVideoLevelsTheAbilityItWasAskedForWhateverTabIsOpenWhenItReturns) {
  Show(AbilityType::BOOSTER);
  ui->OnClick_Upgrade(true);
  // Changes the tab between request and reward. The reward must follow the ability remembered at
  // the click, and the redraw must still show the tab now open.
  Show(AbilityType::COOL_TIME);
  VideoWatched();
  EXPECT_EQ(game->Player_BoosterLevel, 2);
  EXPECT_EQ(game->Player_CoolTime_Level, 1);
  EXPECT_EQ(ui->SelectedAbility(), AbilityType::COOL_TIME);
  EXPECT_EQ(ui->Text_AbilityLevel->text, "Level : 1");
}

TEST_F(AbilityPanel, APurchaseChecksTheGoldAndTheMaximumAgain) {
  struct Case {
    const char* what;
    int level;
    int gold;
  };
  const int n = Levels(AbilityType::BOOSTER);
  // The maximum comes second on purpose: it leaves the booster at level n for the video check
  // after the loop.
  for (const Case c : {Case{"one short", 1, Price(AbilityType::BOOSTER, 1) - 1}, Case{"at the maximum", n, 1000000}}) {
    SCOPED_TRACE(c.what);
    Level(AbilityType::BOOSTER) = c.level;
    game->Player_Gold = c.gold;
    Show(AbilityType::BOOSTER);
    // Calls the purchase directly, past the button that would be disabled in both cases, so the
    // purchase's own checks have to refuse it.
    ui->Ability_Upgrade_Callback(true);
    EXPECT_EQ(game->Player_BoosterLevel, c.level);
    EXPECT_EQ(game->Player_Gold, c.gold);
  }
  // A video granted at the maximum adds no level past the table either.
  ui->OnClick_Upgrade(true);
  VideoWatched();
  EXPECT_EQ(game->Player_BoosterLevel, n);
}

TEST_F(AbilityPanel, ReachingTheMaximumSavesAtOnceAndOffersNoVideo) {
  const int n = Levels(AbilityType::BOOSTER);
  Level(AbilityType::BOOSTER) = n - 1;
  // Pays for the last step exactly. With 0 gold left the video button would normally appear, so
  // its absence is due to the maximum alone.
  game->Player_Gold = Price(AbilityType::BOOSTER, n - 1);
  Show(AbilityType::BOOSTER);
  ui->OnClick_Upgrade(false);
  EXPECT_EQ(Stored(GameManager::kBoosterLevelKey), n);
  EXPECT_EQ(ui->Text_AbilityLevel->text, "Level : MAX");
  EXPECT_FALSE(ui->Button_AD_Upgrade->GetGameObject().ActiveSelf());
}

TEST_F(AbilityPanel, TabsSwapScalesAndASwitchMidwayCompletesTheRunningPairFirst) {
  EXPECT_FLOAT_EQ(ui->BoosterBtnObj->GetTransform().LocalScale().x, 1.1f);
  EXPECT_FLOAT_EQ(ui->TransformBtnObj->GetTransform().LocalScale().x, 0.8f);
  Show(AbilityType::COOL_TIME);
  // Three frames are 0.06 s, so the next click lands while the first pair of scale tweens is still
  // running. Both tabs must still settle at exactly 1.1 and 0.8.
  Step(3);
  Show(AbilityType::BOOSTER);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(ui->BoosterBtnObj->GetTransform().LocalScale().x, 1.1f);
  EXPECT_FLOAT_EQ(ui->TransformBtnObj->GetTransform().LocalScale().x, 0.8f);
  Show(AbilityType::COOL_TIME);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(ui->TransformBtnObj->GetTransform().LocalScale().x, 1.1f);
  EXPECT_FLOAT_EQ(ui->BoosterBtnObj->GetTransform().LocalScale().x, 0.8f);
}

}  // namespace
