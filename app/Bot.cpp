#include "Bot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "EventLog.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIInput.h"
#include "race/PlayerController.h"
#include "race/RacerPhysics.h"
#include "ui/TransformButtonManager.h"
#include "ui/UIManager.h"

namespace Korvane {

namespace {

constexpr std::array<const char*, 10> kTrackTags = {"ROAD",  "PATHWAY",    "OFFROAD",  "SNOW",
                                                   "WATER", "STAIR",      "FlyingZone", "Obstacle",
                                                   "Obstacle_DontDestroy", "EndLine"};

// Half the racer's width: a volume counts for the lane when it overlaps the racer's box.
constexpr float kRacerHalfWidth = 0.5f;
// A morph is asked for this much earlier than the form's own morph time, for the tap and the
// step it takes to arrive.
constexpr float kMorphMargin = 0.2f;
// How far past the point where the new form takes over an obstacle is still looked for: the
// destroyer must have completed its morph before it reaches the barrier.
constexpr float kObstacleLookAhead = 6.0f;
// How far past a wall's warning volume the helicopter is kept, to be past the wall's face.
constexpr float kWallClearance = 30.0f;
// Where a wall's face and its far end are, from the start of its warning volume.
constexpr float kWallFaceAfterWarning = 21.0f;
constexpr float kWallEndAfterWarning = 29.0f;
// How far below a helicopter the ground is looked for.
constexpr float kGroundLookDown = 40.0f;
// How high the jump road's ramp stands where its flying zone begins (docs/segments.md).
constexpr float kRampHeightAtZone = 1.23f;

const char* ButtonName(ButtonType button) {
  switch (button) {
    case ButtonType::LEFT: return "left";
    case ButtonType::CENTER: return "center";
    case ButtonType::RIGHT: return "right";
    default: return "none";
  }
}

}  // namespace

const char* FormName(int form) {
  static constexpr std::array<const char*, 9> kNames = {"HUMAN",     "CAR",        "BIKE",  "OFFROAD", "SNOW",
                                                        "WATER",     "DESTROYER",  "HELICOPTER", "FLYING"};
  return form >= 0 && form < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(form)] : "?";
}

PlayStyle Bot::StyleOf(BotStrategy strategy) {
  PlayStyle style;
  // A morph completing early puts the new form on the old terrain, where its cap is low, and the
  // speed falls to it within a few tenths of a second; completing late does the same to the old
  // form. So a bot without a reaction aims the completion at the terrain change itself.
  style.lead = 0.0f;
  switch (strategy) {
    case BotStrategy::Good:
      style.reaction = 0.25f;
      style.reactionSpread = 0.2f;
      style.wrongPick = 0.06f;
      style.latePick = 0.12f;
      style.lateBy = 0.8f;
      // A good player knows its own reaction and decides that much earlier, on average.
      style.lead = style.reaction + style.reactionSpread * 0.5f;
      style.boosterDelay = 0.4f;
      break;
    case BotStrategy::Casual:
      style.reaction = 0.45f;
      style.reactionSpread = 0.4f;
      style.wrongPick = 0.15f;
      style.latePick = 0.25f;
      style.lateBy = 1.5f;
      style.plans = false;
      style.lead = 0.0f;
      style.boosterDelay = 2.5f;
      style.usesFlying = false;
      break;
    default: break;
  }
  return style;
}

Bot::Bot(engine::Engine& engine, const GameSceneRefs& refs, BotStrategy strategy, EventLog* log)
    : engine_(engine), refs_(refs), strategy_(strategy), log_(log), style_(StyleOf(strategy)) {
  // A race's forms, written down without allocating while it runs.
  formsUsed_.reserve(128);
}

void Bot::ResetRace() {
  formsUsed_.clear();
  volumes_.clear();
  planner_.reset();
  pendingButton_.reset();
  tappedAt_.reset();
  boosterReadySince_.reset();
  jumpSeen_ = false;
  framesToPlan_ = 0;
}

void Bot::ReadTrack() {
  volumes_.clear();
  engine::Scene& scene = engine_.GetScene();
  for (const char* tag : kTrackTags) {
    for (engine::GameObject* object : scene.FindGameObjectsWithTag(tag)) {
      if (!object->ActiveInHierarchy()) continue;
      const auto* box = object->GetComponent<engine::BoxCollider>();
      if (!box || !box->IsTrigger()) continue;
      const engine::Transform& t = object->GetTransform();
      const engine::Vector3 center = t.TransformPoint(box->Center());
      const engine::Vector3 half = box->Size() * t.LossyScale() * 0.5f;
      volumes_.push_back({tag, center.x - std::abs(half.x), center.x + std::abs(half.x), center.z - std::abs(half.z),
                          center.z + std::abs(half.z), RacerPhysics::TerrainOfTag(tag),
                          engine::Handle<engine::GameObject>(object)});
    }
  }
  // Start order along the track, so the volume entered last is the one starting furthest on.
  std::stable_sort(volumes_.begin(), volumes_.end(), [](const Volume& a, const Volume& b) { return a.z0 < b.z0; });
  longest_ = 0.0f;
  for (const Volume& v : volumes_) longest_ = std::max(longest_, v.z1 - v.z0);

  // The player's lane as the planner sees it.
  lane_ = LaneTrack{};
  const PlayerController* player = refs_.player.Get();
  const float x = player ? player->GetTransform().Position().x : 0.0f;
  std::vector<std::pair<LaneTrack::Barrier, engine::Handle<engine::GameObject>>> barriers;
  for (const Volume& v : volumes_) {
    if (x + kRacerHalfWidth < v.x0 || x - kRacerHalfWidth > v.x1) continue;
    if (v.terrain) {
      lane_.terrains.push_back({v.z0, v.z1, *v.terrain});
    } else if (v.tag == "EndLine") {
      lane_.endZ = lane_.endZ ? std::min(*lane_.endZ, v.z0) : v.z0;
    } else if (v.tag == "FlyingZone") {
      lane_.flyingZones.push_back(v.z0);
    } else if (v.tag == "Obstacle_DontDestroy") {
      // A racer held at the wall's face rests 21.3 m past its warning; the barrier is behind 28 m past it.
      barriers.push_back({{v.z0, v.z0 + kWallFaceAfterWarning, v.z0 + kWallEndAfterWarning, true}, {}});
    } else if (v.tag == "Obstacle" && v.object) {
      // The block's front is the volume's object; a racer stops with its centre 1 m short of it.
      const float front = v.object->GetTransform().Position().z;
      barriers.push_back({{v.z0, front - 1.0f, front + 2.0f, false}, v.object});
    }
  }
  std::sort(barriers.begin(), barriers.end(), [](const auto& a, const auto& b) { return a.first.faceZ < b.first.faceZ; });
  barrierBlocks_.clear();
  for (auto& [barrier, block] : barriers) {
    lane_.barriers.push_back(barrier);
    barrierBlocks_.push_back(block);
  }
}

std::size_t Bot::FirstReaching(float z) const {
  const auto it = std::lower_bound(volumes_.begin(), volumes_.end(), z - longest_,
                                   [](const Volume& v, float from) { return v.z0 < from; });
  return static_cast<std::size_t>(it - volumes_.begin());
}

std::optional<MapEventType> Bot::TerrainAt(float x, float z) const {
  std::optional<MapEventType> terrain;
  for (std::size_t i = FirstReaching(z); i < volumes_.size(); ++i) {
    const Volume& v = volumes_[i];
    if (v.z0 > z) break;
    if (z >= v.z1 || x + kRacerHalfWidth < v.x0 || x - kRacerHalfWidth > v.x1) continue;
    if (v.terrain) terrain = v.terrain;
  }
  return terrain;
}

bool Bot::Ahead(std::string_view tag, float x, float from, float to) const {
  for (std::size_t i = FirstReaching(from); i < volumes_.size(); ++i) {
    const Volume& v = volumes_[i];
    if (v.z0 > to) break;
    if (v.tag != tag || v.z1 < from || !v.object) continue;
    if (x + kRacerHalfWidth < v.x0 || x - kRacerHalfWidth > v.x1) continue;
    return true;
  }
  return false;
}

int Bot::BestFormAhead(float x, float z, float vz, const int (&forms)[3], int current) const {
  return RankFormsAhead(x, z, vz, forms, current, true);
}

int Bot::WorstFormAhead(float x, float z, float vz, const int (&forms)[3], int current) const {
  return RankFormsAhead(x, z, vz, forms, current, false);
}

int Bot::RankFormsAhead(float x, float z, float vz, const int (&forms)[3], int current, bool best) const {
  const TableManager* tables = TableManager::Instance();
  if (!tables) return current;
  const float morphTime = tables->ConfigData_Property.PLAYER_TRANSFORM_TIME + kMorphMargin;
  const float takeOver = z + std::max(vz, 2.0f) * morphTime;
  const auto offered = [&](TransformerType form) {
    return std::find(std::begin(forms), std::end(forms), static_cast<int>(form)) != std::end(forms);
  };
  constexpr int kDestroyer = static_cast<int>(TransformerType::DESTROYER);
  constexpr int kHelicopter = static_cast<int>(TransformerType::HELICOPTER);
  // A wall stands some way past its warning volume: the helicopter is kept until it is over it.
  if (best && Ahead("Obstacle_DontDestroy", x, z - kWallClearance, takeOver + kObstacleLookAhead) &&
      offered(TransformerType::HELICOPTER))
    return kHelicopter;
  // From the racer's back: a racer pressed against a block is level with the end of its volume.
  if (best && Ahead("Obstacle", x, z - 1.5f, takeOver + kObstacleLookAhead)) {
    if (offered(TransformerType::DESTROYER)) return kDestroyer;
    if (offered(TransformerType::HELICOPTER)) return kHelicopter;
  }
  if (strategy_ == BotStrategy::HoldForm && std::find(std::begin(forms), std::end(forms), heldForm_) != std::end(forms)) {
    // Past a wall or an obstacle the held form takes over again once the helicopter is over the
    // face or the destroyer has broken through.
    return heldForm_;
  }
  const PlayerController* player = refs_.player.Get();
  const MapEventType terrain = TerrainAt(x, takeOver).value_or(player ? player->LandMapType : MapEventType::ROAD);
  // The flying craft's jump speed lasts only until the next landing, after which it crawls with the
  // form it left locked behind: a jump is not worth a morph, so caps are compared on the ground.
  const bool jump = false;
  int chosen = current;
  float chosenCap = 0.0f;
  bool any = false;
  // The current form first, so that a tie keeps it.
  const auto consider = [&](int form) {
    const float cap = tables->GetPlayerMaxPower(terrain, static_cast<TransformerType>(form), jump);
    if (!any || (best ? cap > chosenCap + 0.01f : cap < chosenCap - 0.01f)) {
      chosenCap = cap;
      chosen = form;
      any = true;
    }
  };
  consider(current);
  for (int form : forms) consider(form);
  return chosen;
}

bool Bot::TapButton(ButtonType button) {
  engine::Handle<engine::Button> handle = button == ButtonType::LEFT     ? refs_.leftButton
                                          : button == ButtonType::CENTER ? refs_.centerButton
                                                                         : refs_.rightButton;
  engine::Button* widget = handle.Get();
  if (!widget || !widget->IsInteractable()) return false;
  return engine_.Get<engine::UIInput>().Tap(*widget);
}

void Bot::Act() {
  PlayerController* player = refs_.player.Get();
  TransformButtonManager* buttons = refs_.transformButtons.Get();
  if (!player || !buttons || !player->PlayerMoveSwitch) return;
  const int forms[3] = {buttons->LeftIndex, buttons->CenterIndex, buttons->RightIndex};
  const auto slotOf = [](ButtonType b) { return b == ButtonType::LEFT ? 0 : b == ButtonType::CENTER ? 1 : 2; };
  if (formsUsed_.empty() && buttons->SelectedButton != ButtonType::NONE)
    formsUsed_.push_back(forms[slotOf(buttons->SelectedButton)]);

  if (strategy_ != BotStrategy::Slowest) PressBooster(*player, static_cast<float>(engine::Time::Now()));
  if (strategy_ == BotStrategy::BestForm || strategy_ == BotStrategy::Good || strategy_ == BotStrategy::Casual) {
    if (!buttons->UI_ChangingSwitch && buttons->SelectedButton != ButtonType::NONE) ActStyled(*player, *buttons, forms);
    return;
  }

  if (strategy_ == BotStrategy::NeverSwitch || buttons->UI_ChangingSwitch || buttons->SelectedButton == ButtonType::NONE)
    return;
  const int target = forms[slotOf(buttons->SelectedButton)];
  // A morph still running: its form is not in charge yet.
  if (player->CurrentIndex != target) return;
  const engine::Vector3 position = player->GetTransform().Position();
  const engine::Rigidbody* body = player->PlayerRigid.Get();
  const float vz = body ? body->Velocity().z : 0.0f;
  const int best = strategy_ == BotStrategy::Slowest ? WorstFormAhead(position.x, position.z, vz, forms, target)
                                                     : BestFormAhead(position.x, position.z, vz, forms, target);
  if (best == target) return;
  for (ButtonType button : {ButtonType::LEFT, ButtonType::CENTER, ButtonType::RIGHT}) {
    if (button == buttons->SelectedButton || forms[slotOf(button)] != best) continue;
    if (!TapButton(button)) continue;
    formsUsed_.push_back(best);
    if (log_)
      log_->Add("form_requested", {{"form", FormName(best)}, {"button", ButtonName(button)}, {"z", EventLog::Round(position.z)}});
    return;
  }
}

}  // namespace Korvane

namespace Korvane {

void Bot::PressBooster(PlayerController& player, float now) {
  engine::Button* booster = refs_.boosterButton.Get();
  if (!booster || !booster->IsInteractable()) {
    boosterReadySince_.reset();
    return;
  }
  if (!boosterReadySince_) boosterReadySince_ = now + style_.boosterDelay * random_.Value();
  if (now < *boosterReadySince_) return;
  if (engine_.Get<engine::UIInput>().Tap(*booster) && log_)
    log_->Add("booster", {{"z", EventLog::Round(player.GetTransform().Position().z)}});
  boosterReadySince_.reset();
}

PlanState Bot::StateNow(const PlayerController& player, const TransformButtonManager& buttons) const {
  PlanState s;
  s.z = player.GetTransform().Position().z;
  const engine::Rigidbody* body = player.PlayerRigid.Get();
  s.v = body ? body->Velocity().z : 0.0f;
  s.form = player.CurrentIndex;
  if (s.form == static_cast<int>(TransformerType::HELICOPTER) && body) {
    // The ground straight below: the track's solids, not the racers, the debris or the volumes.
    const engine::Vector3 at = body->Position();
    engine::RaycastHit hit;
    constexpr std::uint32_t kGround = RacerPhysics::kTrackSolids & ~(1u << kRacerLayer);
    if (engine_.Get<engine::PhysicsWorld>().Raycast(at, {0.0f, -1.0f, 0.0f}, kGroundLookDown, &hit, kGround))
      s.lift = std::max(0.0f, hit.distance - RacerPhysics::kHalfHeight);
    s.liftV = body->Velocity().y;
  }
  s.selected = buttons.SelectedButton == ButtonType::LEFT ? 0 : buttons.SelectedButton == ButtonType::CENTER ? 1 : 2;
  const int forms[3] = {buttons.LeftIndex, buttons.CenterIndex, buttons.RightIndex};
  if (forms[s.selected] != player.CurrentIndex) {
    s.morphingTo = s.selected;
    // What is left of the morph since the bot's own tap (half of it, not knowing when it came).
    const float morphTime = planner_->Rules().morphTime;
    s.morphLeft = tappedAt_ ? std::clamp(morphTime - (static_cast<float>(engine::Time::Now()) - *tappedAt_), 0.0f, morphTime)
                            : morphTime * 0.5f;
  }
  const float cycle = buttons.OneCycle_CoolTime;
  const auto left = [cycle](bool on, int count, float discounter) {
    return on ? std::max(0, count - 1) * cycle + discounter : 0.0f;
  };
  s.lockLeft = {left(buttons.LeftCoolTimeSwitch, buttons.Left_CycleCount, buttons.Left_CycleDiscounter),
                left(buttons.CenterCoolTimeSwitch, buttons.Center_CycleCount, buttons.Center_CycleDiscounter),
                left(buttons.RightCoolTimeSwitch, buttons.Right_CycleCount, buttons.Right_CycleDiscounter)};
  s.terrain = player.LandMapType;
  s.airborne = player.JumpState;
  if (s.airborne) {
    s.height = std::max(0.0f, player.GetTransform().Position().y - jumpBaseY_);
    s.vy = body ? body->Velocity().y : 0.0f;
  }
  s.overCap = player.MaxPowerDecreaseAccumTime;
  if (const UIManager* ui = UIManager::Instance()) {
    if (ui->BoosterUseSwitch) {
      s.boostLeft = std::max(ui->BoosterTime(), 0.0f);
    } else if (const PlanRules& rules = planner_->Rules(); rules.boostTime > 0.0f) {
      s.boostIn = std::max(rules.boostRecovery - ui->BoosterTime(), 0.0f) + rules.boostDelay;
    }
  }
  return s;
}

void Bot::ActStyled(PlayerController& player, TransformButtonManager& buttons, const int (&forms)[3]) {
  const TableManager* tables = TableManager::Instance();
  if (!tables) return;
  const float now = static_cast<float>(engine::Time::Now());
  // The jump state, from a flying zone to the next landing: the level of the landing is the
  // height at the zone less the ramp's height there.
  if (player.JumpState && !jumpSeen_) jumpBaseY_ = player.GetTransform().Position().y - kRampHeightAtZone;
  jumpSeen_ = player.JumpState;
  if (!planner_) {
    PlanRules rules;
    rules.forms = {forms[0], forms[1], forms[2]};
    rules.morphTime = tables->ConfigData_Property.PLAYER_TRANSFORM_TIME;
    try {
      rules.coolTime = tables->GetAbility_CoolTime().COOLTIME;
    } catch (const std::exception&) {
    }
    rules.lead = style_.lead;
    rules.reaction = style_.reaction + style_.reactionSpread * 0.5f;
    rules.flyingSafety = style_.reactionSpread * 0.5f;
    rules.allowFlying = style_.usesFlying;
    try {
      const Table_Ability_Booster& booster = tables->GetAbility_Booster();
      rules.boostTime = booster.USING_TIME;
      rules.boostPower = booster.PLUS_POWER;
      rules.boostRecovery = booster.RECOVORY_TIME;
      rules.boostDelay = style_.boosterDelay * 0.5f;
    } catch (const std::exception&) {
    }
    planner_.emplace(*tables, lane_, rules);
  }
  const PlanState state = StateNow(player, buttons);
  // A block broken (by the player or a computer racer) no longer holds anyone: a plan that still
  // counted it would climb over it in the helicopter.
  for (std::size_t i = 0; i < lane_.barriers.size(); ++i)
    if (!lane_.barriers[i].wall && !barrierBlocks_[i].Get()) lane_.barriers[i].broken = true;

  if (pendingButton_) {
    if (now < pendingAt_) return;
    const int button = *pendingButton_;
    pendingButton_.reset();
    const ButtonType type = button == 0 ? ButtonType::LEFT : button == 1 ? ButtonType::CENTER : ButtonType::RIGHT;
    if (type != buttons.SelectedButton && TapButton(type)) {
      tappedAt_ = now;
      formsUsed_.push_back(forms[button]);
      if (log_)
        log_->Add("form_requested", {{"form", FormName(forms[button])},
                                     {"button", ButtonName(type)},
                                     {"z", EventLog::Round(state.z)},
                                     {"mistake", pendingWrong_}});
    }
    return;
  }
  // The judgement is not made every frame: a few per second are what a player manages too.
  if (framesToPlan_-- > 0) return;
  // The best bot looks every frame (its timing at the ramps depends on it).
  framesToPlan_ = strategy_ == BotStrategy::BestForm ? 0 : 2;
  const std::optional<int> want = style_.plans ? planner_->Choose(state) : planner_->Habit(state);
  if (!want) return;
  int button = *want;
  pendingWrong_ = false;
  if (style_.wrongPick > 0.0f && random_.Value() < style_.wrongPick) {
    // The other free button, if there is one.
    for (int b = 0; b < 3; ++b)
      if (b != button && b != state.selected && state.lockLeft[static_cast<std::size_t>(b)] <= 0.0f) {
        button = b;
        pendingWrong_ = true;
        break;
      }
  }
  float delay = style_.reaction + style_.reactionSpread * random_.Value();
  if (style_.latePick > 0.0f && random_.Value() < style_.latePick) delay += style_.lateBy * random_.Value();
  pendingButton_ = button;
  pendingAt_ = now + delay;
  // The best bot's reaction is nil: it presses in this very frame.
  if (delay <= 0.0f) ActStyled(player, buttons, forms);
}

}  // namespace Korvane
