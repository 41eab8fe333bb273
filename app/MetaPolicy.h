#pragma once

#include <optional>
#include <string>

#include "GameScene.h"

namespace engine {
class Engine;
}

namespace Korvane {

class EventLog;

// What the headless player spends its gold on, on the title screen, each time it is there:
// level after level while the gold lasts.
enum class UpgradeRule {
  // Nothing.
  None,
  // The ability whose next level costs less (the booster on a tie).
  Cheapest,
  // The booster until it is at its maximum, then the cool-time.
  Booster,
  // The cool-time until it is at its maximum, then the booster.
  CoolTime,
};

struct MetaPolicyOptions {
  UpgradeRule buy = UpgradeRule::Cheapest;
  // Takes the roulette's rewarded video on every N-th result screen (the 1st, the N+1-th, ...);
  // 0 never does. A video that fails is not asked for again on that screen: the bot declines.
  int multiplierEvery = 2;
};

// The headless player's part outside the race, all through taps on the real buttons: on the
// result screen it claims, then takes the multiplier or declines; on the title it buys upgrades.
class MetaPolicy {
 public:
  MetaPolicy(engine::Engine& engine, const GameSceneRefs& refs, MetaPolicyOptions options, EventLog* log);

  // One step on the result screen; call once a frame while it is up.
  void ActOnResult();
  // One step on the title screen; true once nothing more is to be bought.
  bool ActOnTitle();
  // A new result screen (counts towards multiplierEvery).
  void NewResult();

  int Results() const { return results_; }
  int Multipliers() const { return multipliers_; }
  int UpgradesBought() const { return bought_; }

 private:
  bool Tap(const engine::Handle<engine::Button>& button);
  // The ability the rule buys next, if its next level is affordable.
  std::optional<AbilityType> NextPurchase() const;

  engine::Engine& engine_;
  GameSceneRefs refs_;
  MetaPolicyOptions options_;
  EventLog* log_;
  int results_ = 0;
  int multipliers_ = 0;
  int bought_ = 0;
  bool claimed_ = false;
  bool askedVideo_ = false;
  bool declined_ = false;
  // When the roulette offer came up on this screen (a failed video brings it back: not reset).
  std::optional<double> offeringSince_;
};

// "none", "cheapest", "booster", "cooltime".
std::optional<UpgradeRule> UpgradeRuleNamed(const std::string& name);
const char* UpgradeRuleName(UpgradeRule rule);

}  // namespace Korvane
