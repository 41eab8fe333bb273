/*
 * Plays the result screen from the end of a race to the return to the title, checking texts,
 * buttons, stages and the gold in memory and in storage. A claim credits and saves the base reward
 * at once; the coins only animate it, and when they are done the roulette offer opens. From there
 * a watched video pays a multiple on top, while declining keeps the base reward. Most tests finish
 * a race, claim, let time pass and then act on the offer, in that order, because the handlers act
 * only in their own stage. The last fixture puts an interstitial between the save and the coins.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/tween/Tweens.h"
#include "game/ui/EconomyScene.h"

using namespace Korvane;
using Stage = UIManager::ResultStage;

namespace {

using ResultScreen = EconomyScene;

// The first-place reward of the shipped configuration table.
int FirstReward(const TableManager& tables) { return tables.ConfigData_Property.RESULT_REWARD_FIRST; }

// Claims and lets the coins land; the roulette offer is then up.
void ClaimAndPay(ResultScreen& t) {
  // The handler is called directly, and five seconds cover the longest path, the gift box followed
  // by the coin flight. Tests that then use the offer rely on this wait, as its buttons do nothing
  // in an earlier stage.
  t.ui->OnClickClaimButton();
  t.Seconds(5.0f);
}

TEST_F(ResultScreen, AVictoryShowsItsTitleAndGiftBoxAndTakesTheBlockerDown) {
  // The blocker is switched on first, so finding it off afterwards proves that the result screen
  // took it down.
  ui->BlockPanel->SetActive(true);
  FinishRace(1);
  EXPECT_EQ(screens->CurrentState(), "Result");
  EXPECT_FALSE(ui->BlockPanel->ActiveSelf());
  EXPECT_EQ(ui->Result_TitleText->text, "VICTORY");
  EXPECT_EQ(ui->Result_TitleText->color, UIManager::kVictoryColor);
  EXPECT_EQ(ui->Result_TitleTextShadow->effectColor, UIManager::kVictoryShadowColor);
  EXPECT_TRUE(ui->ClearGiftBox->ActiveSelf());
  // The amount is already written here but hidden behind the gift box; a race without the box
  // shows it at once.
  EXPECT_FALSE(ui->Result_GoldText->GetGameObject().ActiveSelf());
  EXPECT_EQ(ui->Result_GoldText->text, UIManager::GetCommaText(FirstReward(*tables)) + " GOLD");
  EXPECT_TRUE(ui->Result_ClaimButton->IsInteractable());
  EXPECT_FALSE(ui->Result_RewardPanel->ActiveSelf());
}

TEST_F(ResultScreen, AFailureIsRedWithTheAmountAtOnceAndNoGiftBox) {
  FinishRace(3);
  EXPECT_EQ(ui->Result_TitleText->text, "FAIL");
  EXPECT_EQ(ui->Result_TitleText->color, ui->RedColor());
  EXPECT_EQ(ui->Result_TitleTextShadow->effectColor, (engine::Color{0.5f, 0.0f, 0.0f, 1.0f}));
  EXPECT_FALSE(ui->ClearGiftBox->ActiveSelf());
  EXPECT_TRUE(ui->Result_GoldText->GetGameObject().ActiveSelf());
  EXPECT_EQ(ui->CurrentRewardGold(), tables->ConfigData_Property.RESULT_REWARD_THIRD);
}

TEST_F(ResultScreen, TheClaimCreditsAndSavesTheRewardAtTheTapAndTheCoinsCountUpFromTheAmountBefore) {
  game->Player_Gold = 1000;
  ui->OnInitGameUI();
  FinishRace(2);  // no gift box: the coins fly at once
  const int reward = tables->ConfigData_Property.RESULT_REWARD_SECOND;
  ui->OnClickClaimButton();
  // In the file before a single frame has passed: a kill now keeps it.
  EXPECT_EQ(StoredGold(), 1000 + reward);
  EXPECT_EQ(game->Player_Gold, 1000 + reward);
  Step();
  EXPECT_EQ(ui->TopGoldText->text, "1,000") << "the count-up starts from the gold before the reward";
  Seconds(1.5f);
  std::string shown = ui->TopGoldText->text;
  // std::stoi stops at the first character that is not a digit, so "1,250" would read as 1 if the
  // comma stayed in.
  std::erase(shown, ',');
  const int midway = std::stoi(shown);
  EXPECT_GT(midway, 1000);
  EXPECT_LT(midway, 1000 + reward);
  Seconds(2.0f);
  EXPECT_EQ(ui->TopGoldText->text, UIManager::GetCommaText(1000 + reward));
  EXPECT_EQ(ui->CurrentResultStage(), Stage::Offering);
  EXPECT_TRUE(ui->Result_RewardPanel->ActiveSelf());
  EXPECT_FALSE(ui->Result_ClaimButton->GetGameObject().ActiveSelf());
  EXPECT_EQ(ui->AnimationText->text, "+" + UIManager::GetCommaText(reward) + " GOLD");
  EXPECT_EQ(game->Player_Gold, 1000 + reward) << "paid once";
}

TEST_F(ResultScreen, OnAWinTheGiftBoxShakesOpenBeforeTheCoinsFly) {
  FinishRace(1);
  ui->OnClickClaimButton();
  // The checks fall at 0.5 s, 1.5 s and 2.0 s after the claim: box still shaking, coins running,
  // box gone. `IncreaseGoldSwitch` serves as the sign that the coins have started.
  Seconds(0.5f);
  EXPECT_TRUE(ui->ClearGiftBox->ActiveSelf());
  EXPECT_FALSE(coins->IncreaseGoldSwitch);
  Seconds(1.0f);
  EXPECT_TRUE(coins->IncreaseGoldSwitch);
  EXPECT_TRUE(ui->Result_GoldText->GetGameObject().ActiveSelf());
  Seconds(0.5f);
  EXPECT_FALSE(ui->ClearGiftBox->ActiveSelf()) << "the box shrinks away once open";
}

TEST_F(ResultScreen, TheRewardIsPaidOnceHoweverOftenTheClaimIsTapped) {
  FinishRace(1);
  ui->OnClickClaimButton();
  ui->OnClickClaimButton();
  // Direct calls skip whatever the button itself would block, so the payment has to guard itself,
  // both during the claim and again after the coins have landed.
  ui->ClaimReward();
  Seconds(5.0f);
  ui->ClaimReward();
  ui->ClaimCallback();
  EXPECT_EQ(game->Player_Gold, FirstReward(*tables));
  EXPECT_EQ(StoredGold(), FirstReward(*tables));
}

TEST_F(ResultScreen, TheRouletteCaptionShowsFromTheStartWhatATapWouldPay) {
  FinishRace(1);
  // A known wrong caption shows that the offer writes the text when it opens, not only once the
  // roulette moves on.
  ui->Roulette_Btn_Text->text = "stale";
  ClaimAndPay(*this);
  ASSERT_EQ(ui->CurrentResultStage(), Stage::Offering);
  const NuvixLab::RouletteSplitInfo now = roulette->GetCurrRouletteSplit(false);
  EXPECT_EQ(ui->Roulette_Btn_Text->text, "REWARD x" + std::to_string(now.MultipleValue));
}

TEST_F(ResultScreen, AWatchedVideoPaysTheRewardTimesTheMultiplierOnTopAndReturnsToTheTitle) {
  FinishRace(1);
  const int reward = FirstReward(*tables);
  ClaimAndPay(*this);
  // No time passes between this reading and the tap, so both see the same section. With a reward
  // of 100 and a multiplier of 3, the claim pays 100 and the video 300, which makes 400, or reward
  // * (1 + multiplier).
  const int multiplier = roulette->GetCurrRouletteSplit(false).MultipleValue;
  ui->OnClickADReward();
  EXPECT_FALSE(ui->Roulette_RewardBtn->IsInteractable());
  EXPECT_FALSE(ui->Result_NoThaksBtn->IsInteractable());
  EXPECT_EQ(ui->AnimationText->text, "+" + UIManager::GetCommaText(reward * multiplier) + " GOLD");
  EXPECT_EQ(game->PendingAdType(), ADTYPE::RewardedVidio);
  ASSERT_TRUE(game->IsAdRequestPending());
  RewardedVideoEnds(true);
  // Credited and saved as the video pays, before the coins fly.
  EXPECT_EQ(game->Player_Gold, reward * (1 + multiplier));
  EXPECT_EQ(StoredGold(), reward * (1 + multiplier));
  EXPECT_EQ(screens->CurrentState(), "Result");
  Seconds(3.5f);
  EXPECT_EQ(screens->CurrentState(), "Title");
  EXPECT_EQ(ui->TopGoldText->text, UIManager::GetCommaText(reward * (1 + multiplier)));
  EXPECT_EQ(game->Player_Gold, reward * (1 + multiplier));
}

TEST_F(ResultScreen, AVideoThatFailsOrIsClosedEarlyPaysNothingAndTheOfferComesBackSwinging) {
  FinishRace(1);
  const int reward = FirstReward(*tables);
  ClaimAndPay(*this);
  // Both ways of not earning the video must end alike: nothing paid beyond the base reward, both
  // buttons usable and the roulette swinging again. The second pass also proves that the offer can
  // be taken up after the first one came to nothing.
  for (const bool displayFails : {true, false}) {
    SCOPED_TRACE(displayFails ? "display failed" : "closed early");
    ui->OnClickADReward();
    if (displayFails)
      network->Callbacks().rewarded.onAdDisplayFailed.Invoke(kReward, {sdk::ads::ErrorCode::NoFill, "t", 0.0f}, {});
    else
      RewardedVideoEnds(false);
    EXPECT_EQ(game->Player_Gold, reward);
    EXPECT_EQ(ui->CurrentResultStage(), Stage::Offering);
    EXPECT_TRUE(ui->Roulette_RewardBtn->IsInteractable());
    EXPECT_TRUE(ui->Result_NoThaksBtn->IsInteractable());
    EXPECT_TRUE(roulette->DctRotator->IsTweening());
  }
  // The second tap draws again and a watched video pays.
  Seconds(0.3f);
  // The roulette has been swinging again, so the multiplier is read anew right before the tap; an
  // earlier value could belong to another section.
  const int multiplier = roulette->GetCurrRouletteSplit(false).MultipleValue;
  ui->OnClickADReward();
  RewardedVideoEnds(true);
  EXPECT_EQ(game->Player_Gold, reward * (1 + multiplier));
}

TEST_F(ResultScreen, ASectionPayingLessThanOnceCountsAsOnce) {
  // A multiplier of 0 is raised to 1, so the video adds the reward once more and the total is
  // twice the reward, not the base alone.
  for (auto& split : *roulette->SplitInfoList) split.MultipleValue = 0;
  FinishRace(1);
  const int reward = FirstReward(*tables);
  ClaimAndPay(*this);
  EXPECT_EQ(ui->Roulette_Btn_Text->text, "REWARD x1");
  ui->OnClickADReward();
  RewardedVideoEnds(true);
  EXPECT_EQ(game->Player_Gold, 2 * reward);
}

TEST_F(ResultScreen, GoldStopsAtTheLargestAmountInsteadOfWrapping) {
  // Ten below the limit, a reward above 10 would overflow an int. The claim and the video each add
  // to the gold, so both additions have to stop at INT_MAX, and the stored amount too.
  game->Player_Gold = INT_MAX - 10;
  FinishRace(1);
  ClaimAndPay(*this);
  EXPECT_EQ(game->Player_Gold, INT_MAX);
  ui->OnClickADReward();
  RewardedVideoEnds(true);
  EXPECT_EQ(game->Player_Gold, INT_MAX);
  EXPECT_EQ(StoredGold(), INT_MAX);
}

TEST_F(ResultScreen, DecliningSavesAndReturnsToTheTitleWithTheBaseRewardOnly) {
  FinishRace(2);
  const int reward = tables->ConfigData_Property.RESULT_REWARD_SECOND;
  ClaimAndPay(*this);
  ui->OnClickNoThanksBtn();
  EXPECT_EQ(screens->CurrentState(), "Title");
  EXPECT_EQ(StoredGold(), reward);
  EXPECT_EQ(ui->CurrentResultStage(), Stage::Closed);
  // With the stage closed, both handlers are called directly, so it is the stage check and not a
  // disabled button that has to stop the ad request.
  ui->OnClickNoThanksBtn();
  ui->OnClickADReward();
  EXPECT_FALSE(game->IsAdRequestPending()) << "the buttons act only while their offer is up";
}

TEST_F(ResultScreen, AZeroRewardOpensTheOfferAtOnceAndAWatchedVideoLeadsStraightToTheTitle) {
  // With nothing to count, no coin flight runs, and so no flight can move the stage on. The claim
  // has to open the offer itself and the video has to lead to the title itself, both checked
  // without a single step of time.
  tables->ConfigData_Property.RESULT_REWARD_THIRD = 0;
  game->Player_Gold = 50;
  FinishRace(3);
  ui->OnClickClaimButton();
  EXPECT_EQ(ui->CurrentResultStage(), Stage::Offering);
  EXPECT_FALSE(coins->IncreaseGoldSwitch);
  ui->OnClickADReward();
  RewardedVideoEnds(true);
  EXPECT_EQ(screens->CurrentState(), "Title");
  EXPECT_EQ(game->Player_Gold, 50);
}

struct PacedClaim : ResultScreen {
  // GoogleTest runs the constructor before SetUp, so the value is in place before the scene is
  // built. With it at 0 the first claim already asks for an interstitial.
  PacedClaim() { pacingFree = 0; }
};

TEST_F(PacedClaim, AnInterstitialDueComesAfterTheSaveAndAFailedOneStillLeadsToTheCoins) {
  FinishRace(1);
  ui->OnClickClaimButton();
  EXPECT_EQ(game->PendingAdType(), ADTYPE::InterstitialVidio);
  ASSERT_TRUE(game->IsAdRequestPending());
  EXPECT_EQ(StoredGold(), FirstReward(*tables)) << "saved before the interstitial shows";
  // A second without any ad callback shows that the coins wait for the ad's end and not for a
  // timer. The failure callback then has to carry the claim on, or the screen would stay in the
  // claiming stage.
  Seconds(1.0f);
  EXPECT_FALSE(coins->IncreaseGoldSwitch) << "the coins wait for the interstitial";
  InterstitialFailsToShow();
  EXPECT_EQ(ui->CurrentResultStage(), Stage::Claiming);
  Seconds(5.0f);
  EXPECT_EQ(ui->CurrentResultStage(), Stage::Offering);
  EXPECT_EQ(game->Player_Gold, FirstReward(*tables));
}

TEST_F(PacedClaim, AClosedInterstitialLeadsToTheCoinsToo) {
  FinishRace(3);
  ui->OnClickClaimButton();
  // The close callback is invoked directly. Third place has no gift box, so the coins follow
  // without its opening.
  network->Callbacks().interstitial.onAdHidden.Invoke(kInter, {});
  Seconds(5.0f);
  EXPECT_EQ(ui->CurrentResultStage(), Stage::Offering);
  EXPECT_EQ(game->Player_Gold, tables->ConfigData_Property.RESULT_REWARD_THIRD);
}

TEST_F(ResultScreen, TheEventTestButtonCountsFiveHundredWithoutPaying) {
  // Holding 7 gold, the text still ends at 500 and not at 507, so this count is display only and
  // leaves the player's gold alone.
  game->Player_Gold = 7;
  ui->OnClickEventStartBtn();
  Seconds(3.5f);
  EXPECT_EQ(ui->TopGoldText->text, "500");
  EXPECT_EQ(game->Player_Gold, 7);
}

}  // namespace
