/*
 * Plays the screens between races by tapping their buttons. On a result screen NewResult clears
 * the per-screen flags, then ActOnResult, called once a frame, makes at most one tap: the claim,
 * then perhaps the video, then the decline. On the title, ActOnTitle asks NextPurchase what to buy
 * and spreads tab and purchase over several calls until it returns true. A flag is set only after
 * its tap succeeded, so a refused tap is tried again on a later frame.
 */
#include "MetaPolicy.h"

#include "EventLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"

namespace Korvane {

namespace {

const char* AbilityName(AbilityType type) { return type == AbilityType::BOOSTER ? "booster" : "cooltime"; }

bool Available(const engine::Handle<engine::Button>& button) {
  const engine::Button* b = button.Get();
  return b && b->IsInteractable() && b->GetGameObject().ActiveInHierarchy();
}

}  // namespace

std::optional<UpgradeRule> UpgradeRuleNamed(const std::string& name) {
  if (name == "none") return UpgradeRule::None;
  if (name == "cheapest") return UpgradeRule::Cheapest;
  if (name == "booster") return UpgradeRule::Booster;
  if (name == "cooltime") return UpgradeRule::CoolTime;
  return std::nullopt;
}

const char* UpgradeRuleName(UpgradeRule rule) {
  switch (rule) {
    case UpgradeRule::None: return "none";
    case UpgradeRule::Cheapest: return "cheapest";
    case UpgradeRule::Booster: return "booster";
    case UpgradeRule::CoolTime: return "cooltime";
  }
  return "?";
}

MetaPolicy::MetaPolicy(engine::Engine& engine, const GameSceneRefs& refs, MetaPolicyOptions options, EventLog* log)
    : engine_(engine), refs_(refs), options_(options), log_(log) {}

// False when the button is gone, hidden or disabled, or when UIInput does not accept the tap.
bool MetaPolicy::Tap(const engine::Handle<engine::Button>& button) {
  engine::Button* b = button.Get();
  return b && Available(button) && engine_.Get<engine::UIInput>().Tap(*b);
}

void MetaPolicy::NewResult() {
  // Counted from 1, which is why ActOnResult subtracts 1 before it applies multiplierEvery.
  ++results_;
  claimed_ = false;
  askedVideo_ = false;
  declined_ = false;
  offeringSince_.reset();
}

void MetaPolicy::ActOnResult() {
  const UIManager* ui = UIManager::Instance();
  const GameManager* game = GameManager::Instance();
  if (!ui || !game) return;
  using Stage = UIManager::ResultStage;
  const Stage stage = ui->CurrentResultStage();
  if (stage == Stage::Opened && !claimed_) {
    // Read before the tap, so that the log shows the gold on both sides of the claim.
    const int before = game->Player_Gold;
    if (Tap(refs_.claimButton)) {
      claimed_ = true;
      if (log_) log_->Add("claimed", {{"reward", ui->CurrentRewardGold()}, {"gold_before", before}, {"gold", game->Player_Gold}});
    }
    return;
  }
  if (stage != Stage::Offering || declined_) return;
  // A player looks at the needle a moment before tapping: a different moment on each screen
  // (0 to 1.75 s), so that the multipliers drawn vary, the same in every run.
  const double now = engine::Time::Now();
  if (!offeringSince_) offeringSince_ = now;
  // The first screen waits 0.25 * (5 % 8) = 1.25 s, the second 0.25 * (10 % 8) = 0.5 s, the third
  // 1.75 s. As 5 and 8 share no factor, eight screens in a row get eight different waits.
  if (now - *offeringSince_ < 0.25 * ((results_ * 5) % 8)) return;
  // The test for above 0 comes first, as it keeps the remainder from dividing by zero.
  const bool wantVideo = options_.multiplierEvery > 0 && (results_ - 1) % options_.multiplierEvery == 0 && !askedVideo_;
  if (wantVideo) {
    if (Tap(refs_.rouletteButton)) {
      askedVideo_ = true;
      ++multipliers_;
      if (log_) log_->Add("multiplier_asked", {{"caption", ui->Roulette_Btn_Text ? ui->Roulette_Btn_Text->text : ""}});
    }
    // Leaves even when the tap failed, so the offer is not declined in a frame that wanted the
    // video.
    return;
  }
  if (Tap(refs_.continueButton)) declined_ = true;
}

std::optional<AbilityType> MetaPolicy::NextPurchase() const {
  const UIManager* ui = UIManager::Instance();
  const GameManager* game = GameManager::Instance();
  if (!ui || !game || options_.buy == UpgradeRule::None) return std::nullopt;
  const UIManager::AbilityState booster = ui->GetAbilityState(AbilityType::BOOSTER);
  const UIManager::AbilityState coolTime = ui->GetAbilityState(AbilityType::COOL_TIME);
  // An ability without levels counts as closed, like one at its maximum.
  const auto open = [&](const UIManager::AbilityState& s) { return s.levels > 0 && !s.AtMax(); };
  std::optional<AbilityType> pick;
  switch (options_.buy) {
    case UpgradeRule::Cheapest:
      if (open(booster) && (!open(coolTime) || booster.price <= coolTime.price)) pick = AbilityType::BOOSTER;
      else if (open(coolTime)) pick = AbilityType::COOL_TIME;
      break;
    case UpgradeRule::Booster:
      // The other ability is a fallback for a booster that is closed, not for one that costs too
      // much.
      pick = open(booster) ? std::optional(AbilityType::BOOSTER) : open(coolTime) ? std::optional(AbilityType::COOL_TIME) : std::nullopt;
      break;
    case UpgradeRule::CoolTime:
      pick = open(coolTime) ? std::optional(AbilityType::COOL_TIME) : open(booster) ? std::optional(AbilityType::BOOSTER) : std::nullopt;
      break;
    case UpgradeRule::None: break;
  }
  if (!pick) return std::nullopt;
  const int price = *pick == AbilityType::BOOSTER ? booster.price : coolTime.price;
  // Checked after the pick, so the rule saves up: under Booster, with 100 gold, a booster at 300
  // and a cool-time at 50, nothing is bought.
  if (game->Player_Gold < price) return std::nullopt;
  return pick;
}

bool MetaPolicy::ActOnTitle() {
  const std::optional<AbilityType> next = NextPurchase();
  if (!next) return true;
  // Needs no null check: NextPurchase names an ability only when both instances exist.
  UIManager* ui = UIManager::Instance();
  const GameManager* game = GameManager::Instance();
  // The tab first, then the gold button, one tap a frame.
  if (ui->SelectedAbility() != *next) {
    // A tab that cannot be tapped ends the shopping, so the caller does not wait on it forever.
    if (!Tap(*next == AbilityType::BOOSTER ? refs_.boosterTab : refs_.coolTimeTab)) return true;
    return false;
  }
  // Kept from before the tap, since the price paid is that of the old level.
  const UIManager::AbilityState before = ui->GetAbilityState(*next);
  const int gold = game->Player_Gold;
  if (!Tap(refs_.upgradeButton)) return true;
  const UIManager::AbilityState after = ui->GetAbilityState(*next);
  // The level, not the tap, proves the purchase; if it did not change, stopping here avoids
  // tapping without end.
  if (after.level == before.level) return true;
  ++bought_;
  if (log_)
    log_->Add("upgrade_bought", {{"ability", AbilityName(*next)}, {"level", after.level}, {"price", before.price},
                                 {"gold_before", gold}, {"gold", game->Player_Gold}});
  return false;
}

}  // namespace Korvane
