/*
 * Plays whole races without a window and reports how they went. A session installs the silent
 * platform, builds the scene and loops: one fixed step, a check for a stuck flow, a look at ad
 * requests, then the action of the current phase. Phases run from the app start through title,
 * opening, race, finish and result, and back to the title until enough races are done. The bot
 * drives the race and the meta policy acts on the title and result screens, while the watchers log
 * what changed since the last frame. Facts of the running race gather in current_, which is folded
 * into the report once the title shows again.
 */
#include "HeadlessRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "GameScene.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/WallClock.h"
#include "sdk/analytics/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIStateMachine.h"
#include "race/Artificial_Intelligence_Controller.h"
#include "race/CameraManager.h"
#include "race/GameManager.h"
#include "race/ObstacleController.h"
#include "race/PlayerController.h"
#include "services/AdsManager.h"
#include "ui/TransformButtonManager.h"
#include "ui/UIManager.h"

namespace Korvane {

// finishSeconds grows only for races the player finished, so an average must divide by finished,
// not by races: one finish in 40 s and one loss give races 2, finished 1 and finishSeconds 40.
void RaceTotals::Add(const RaceResult& race) {
  ++races;
  won += race.place == 1 ? 1 : 0;
  if (race.finishTime) {
    ++finished;
    finishSeconds += *race.finishTime;
  }
  timedOut += race.timedOut ? 1 : 0;
}

// Empty when that racer did not cross; the names are those given to Finish: "player", "AI_1" and
// "AI_2".
std::optional<double> RaceResult::FinishOf(const std::string& racer) const {
  for (const RacerFinish& f : finishes)
    if (f.racer == racer) return f.time;
  return std::nullopt;
}

std::string DescribeRace(int index, const RaceResult& race) {
  std::string forms;
  // The separator goes in front of each form but the first, so two forms read "A > B" with nothing
  // trailing.
  for (int form : race.formsUsed) forms += (forms.empty() ? "" : " > ") + std::string(FormName(form));
  const std::string time = race.finishTime ? fmt::format("{:.2f} s", *race.finishTime) : std::string("did not finish");
  std::string others;
  for (const char* racer : {"AI_1", "AI_2"}) {
    // Searches the list itself instead of calling FinishOf, because the place is needed beside the
    // time.
    const auto finish = std::find_if(race.finishes.begin(), race.finishes.end(),
                                     [&](const RacerFinish& f) { return f.racer == racer; });
    others += finish == race.finishes.end() ? fmt::format(", {} did not finish", racer)
                                            : fmt::format(", {} {:.2f} s (place {})", racer, finish->time, finish->place);
  }
  return fmt::format("race {}: stage {}, place {}, finish {}{}, forms {}{}", index, race.stage, race.place, time, others,
                     forms.empty() ? "-" : forms, race.timedOut ? " (abandoned: time limit)" : "");
}

namespace {

// Fifty steps make one second at normal time scale, so a wait of 1.0 s is about 50 passes of the
// loop in Run.
constexpr float kFrame = 0.02f;
// Pauses a player takes before tapping, in game seconds: enough for the screen's camera move.
constexpr double kAppStartWait = 0.5;
constexpr double kTitleWait = 1.0;
// After the race: the finish slow-down (1 s) and the result camera move (0.5 s).
constexpr double kResultWait = 2.5;
constexpr double kContinueWait = 1.0;
// A screen that does not move on within this much game time means the flow is stuck.
constexpr double kStuckLimit = 60.0;
// The result screen may show an interstitial and a rewarded video, each with its loading.
constexpr double kResultStuckLimit = 150.0;
// The calendar of a headless run: a fixed day (2026-06-01, 09:00 UTC) on which game time runs,
// so that the same options give the same run whenever they are played.
constexpr std::int64_t kHeadlessEpoch = 1780304400;

// With no default case, a compiler can warn when a new terrain is missing here; a value outside
// the enumerators falls through to "?".
const char* TerrainName(MapEventType terrain) {
  switch (terrain) {
    case MapEventType::ROAD: return "ROAD";
    case MapEventType::PATHWAY: return "PATHWAY";
    case MapEventType::OFFROAD: return "OFFROAD";
    case MapEventType::SNOW: return "SNOW";
    case MapEventType::WATER: return "WATER";
    case MapEventType::STAIR: return "STAIR";
  }
  return "?";
}

using AdEventMember = NuvixLab::AdsManager::AdEvent NuvixLab::AdsManager::*;
// Member pointers let SubscribeToAds treat all these events in one loop. The size must match the
// list: a larger one would fill the rest with null member pointers, which that loop would then
// use.
constexpr std::array<AdEventMember, 24> kAdEvents = {
    &NuvixLab::AdsManager::OnInterstitialClicked,       &NuvixLab::AdsManager::OnInterstitialDisplayed,
    &NuvixLab::AdsManager::OnInterstitialDisplayFailed, &NuvixLab::AdsManager::OnInterstitialLoaded,
    &NuvixLab::AdsManager::OnInterstitialHidden,        &NuvixLab::AdsManager::OnInterstitialLoadFailed,
    &NuvixLab::AdsManager::OnInterstitialAdRevenuePaid, &NuvixLab::AdsManager::OnInterstitialNotReady,
    &NuvixLab::AdsManager::OnRewardVideoClicked,        &NuvixLab::AdsManager::OnRewardVideoDisplayed,
    &NuvixLab::AdsManager::OnRewardVideoDisplayFailed,  &NuvixLab::AdsManager::OnRewardVideoLoaded,
    &NuvixLab::AdsManager::OnRewardVideoHidden,         &NuvixLab::AdsManager::OnRewardVideoLoadFailed,
    &NuvixLab::AdsManager::OnRewardVideoAdRevenuePaid,  &NuvixLab::AdsManager::OnRewardVideoAdReceivedReward,
    &NuvixLab::AdsManager::OnRewardVideoNotReady,       &NuvixLab::AdsManager::OnRewardVideoTryAgainFailed,
    &NuvixLab::AdsManager::OnBannerClicked,             &NuvixLab::AdsManager::OnBannerLoaded,
    &NuvixLab::AdsManager::OnBannerLoadFailed,          &NuvixLab::AdsManager::OnBannerAdExpanded,
    &NuvixLab::AdsManager::OnBannerAdCollapsed,         &NuvixLab::AdsManager::OnBannerResultAdRevenuePaid,
};

const char* AdKindName(ADTYPE kind) {
  switch (kind) {
    case ADTYPE::RewardedVidio: return "rewarded";
    case ADTYPE::InterstitialVidio: return "interstitial";
    case ADTYPE::Banner: return "banner";
  }
  return "?";
}

// The runner's own position in the flow, kept apart from the game's screen name. An abandoned race
// goes from Racing straight to Result; other races pass through Finishing.
enum class Phase { AppStart, Title, Opening, Racing, Finishing, Result, Done };

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::AppStart: return "the app-start screen";
    case Phase::Title: return "the title screen";
    case Phase::Opening: return "the opening spin";
    case Phase::Racing: return "the race";
    case Phase::Finishing: return "the finish";
    case Phase::Result: return "the result screen";
    case Phase::Done: return "the end";
  }
  return "?";
}

// One headless session: the engine, the scene, the bot and what is watched between frames.
class Session {
 public:
  // The options are kept by reference and the log by pointer, so both must outlive the session; a
  // null log turns logging off while the report is still filled.
  Session(const HeadlessOptions& options, EventLog* log)
      : options_(options),
        log_(log),
        engine_(engine::EngineOptions{.prefsPath = options.prefsPath, .seed = options.seed}) {}

  // Can throw at the start for a bad stage or bad data, and later for a stuck flow; no report is
  // returned then.
  HeadlessReport Run() {
    // The same seed goes to the engine and to the ad network, so one number fixes both.
    const HeadlessPlatform platform = InstallHeadlessPlatform(engine_, options_.assetsDir, &options_.seed);
    // What the game tells analytics goes to the event stream too.
    platform.analytics->listener = [this](const sdk::analytics::SentEvent& e) {
      // The listener is attached before the scene is built, so events sent during the build count
      // too. "status" and "score" appear only when the event has them; readers must treat them as
      // optional.
      nlohmann::json fields = {{"kind", e.kind}, {"name", e.name}};
      if (!e.detail.empty()) fields["status"] = e.detail;
      if (e.score) fields["score"] = *e.score;
      Log("analytics", std::move(fields));
      ++report_.analyticsEvents;
    };
    // Uses unscaled time, so slow motion in the game does not slow the calendar. The cast drops
    // the fraction: at 2.9 s the clock reads the epoch plus 2.
    engine_.Get<engine::WallClock>().SetSource(
        [] { return kHeadlessEpoch + static_cast<std::int64_t>(engine::Time::UnscaledNow()); });
    GameSceneAssets assets = GameSceneAssets::Load(options_.assetsDir);
    assets.developerTools = assets.developerTools || options_.developerTools;
    // Only the errors are counted: a long run would otherwise hold every information line.
    engine::LogCapture capture(engine::LogCapture::Keep::Errors);
    // The singletons and handles used below exist only once this has run.
    engine_.GetScene().Load([&](engine::Scene& scene) { refs_ = BuildFullGameScene(scene, assets); });
    const TableManager* tables = TableManager::Instance();
    const std::size_t stageCount = tables ? tables->WaveMapIndexList.size() : 0;
    // Stages count from 1 for the user and from 0 in the preferences: --stage 3 stores 2, and
    // StartRace adds the 1 back. Without a table manager the count is 0 and any requested stage is
    // refused.
    if (options_.stage) {
      if (*options_.stage < 1 || static_cast<std::size_t>(*options_.stage) > stageCount)
        throw HeadlessUsageError(fmt::format("--stage {}: the game has stages 1 to {}", *options_.stage, stageCount));
      // Before the first frame, when the game flow reads the progress.
      engine_.GetPrefs().SetInt(GameManager::kWaveNumberKey, *options_.stage - 1);
    }
    Game().RunOutRace = options_.runOut.has_value();
    // The bot and the meta policy are optionals because they can be made only now, when the refs
    // have been filled.
    bot_.emplace(engine_, refs_, options_.strategy, log_);
    bot_->SetHeldForm(options_.heldForm);
    // Its own stream, so that the bot's draws leave the game's as they are.
    bot_->SetSeed(options_.seed * 2654435761u + 97u);
    meta_.emplace(engine_, refs_, options_.meta, log_);
    // Needs the AdsManager, so it comes after the scene is loaded.
    SubscribeToAds();

    Phase phase = Phase::AppStart;
    double phaseStart = engine::Time::Now();
    // Waits and stuck limits count from the moment a phase is entered, so phase changes must go
    // through here; setting phase alone would keep the old start.
    const auto enter = [&](Phase next) {
      phase = next;
      phaseStart = engine::Time::Now();
    };
    while (phase != Phase::Done) {
      // The step comes first, so the checks below see the state of the frame just played.
      engine_.Step(kFrame);
      const double now = engine::Time::Now();
      const double inPhase = now - phaseStart;
      // A race is left out because it has its own time limit. The error names the object that
      // covers the expected button, which is usually enough to see why the flow does not move.
      if (phase != Phase::Racing && inPhase > (phase == Phase::Result ? kResultStuckLimit : kStuckLimit))
        throw std::runtime_error(fmt::format("the headless run is stuck at {} (screen \"{}\"; a tap on {} lands on {})",
                                             PhaseName(phase), Screen(), ButtonOf(phase).Get() ? ButtonOf(phase)->GetGameObject().Name() : "nothing",
                                             WhatATapHits(ButtonOf(phase))));
      WatchAds();
      switch (phase) {
        case Phase::AppStart:
          // The tests run left to right, so no tap is made before the wait is over. After that the
          // tap is repeated on each frame until the title is up.
          if (inPhase >= kAppStartWait && Tap(refs_.appStartButton) && Screen() == "Title") enter(Phase::Title);
          break;
        case Phase::Title:
          ExpectBlockerDown();
          // The start button is tapped only when the policy answers true; until then it gets
          // another turn on the next frame.
          if (inPhase >= kTitleWait && meta_->ActOnTitle() && Tap(refs_.gameStartButton)) enter(Phase::Opening);
          break;
        case Phase::Opening:
          // The race clock starts when the player is let go, not when the start button is tapped,
          // so the opening spin is not part of the finish times.
          if (refs_.player && refs_.player->PlayerMoveSwitch) {
            StartRace();
            enter(Phase::Racing);
          }
          break;
        case Phase::Racing:
          WatchRace();
          // The order settles ties within one frame: the game's own end comes before the time
          // limit, the limit before the run-out, and the bot acts only when none of them holds.
          if (!Game().GamePlayingState) {
            EndRace();
            enter(Phase::Finishing);
          } else if (now - raceStart_ > options_.raceTimeLimit) {
            Abandon();
            enter(Phase::Result);
          } else if (RunOutOver(now)) {
            // The computer racers' own ending of a lost race, once the run-out is over.
            refs_.player->OnGameEnd(false);
          } else {
            // The callback sees the frame before the bot has acted on it.
            if (options_.onRacingFrame && refs_.player && refs_.player->PlayerMoveSwitch) options_.onRacingFrame(engine_, refs_);
            bot_->Act();
          }
          break;
        case Phase::Finishing:
          // Computer racers may cross after the player, so the watch goes on here to record their
          // finishes.
          WatchRace();
          // Without a run-out the result is taken as soon as it shows. With one, the phase also
          // waits for both computer racers or for the run-out to end.
          if (inPhase >= kResultWait && Screen() == "Result" &&
              (AllComputerRacersFinished() || RunOutOver(now) || !options_.runOut)) {
            // In the stage change below, the stage number counted from 1 serves as the next index
            // counted from 0: with 10 stages, stage 3 sets WaveNumber to 3, the fourth, and stage
            // 10 sets it to 0, the first again.
            ResultOpened();
            // Before the result screen is left, where the next stage is built.
            if (options_.stagesInTurn && stageCount > 0)
              Game().WaveNumber = current_.stage % static_cast<int>(stageCount);
            enter(Phase::Result);
          }
          break;
        case Phase::Result:
          if (Screen() == "Title") {
            // The race must be added to the totals before RunIsOver looks at them.
            FinishRace();
            enter(RunIsOver() ? Phase::Done : Phase::Title);
          } else if (inPhase >= kContinueWait) {
            ExpectBlockerDown();
            meta_->ActOnResult();
          }
          break;
        case Phase::Done: break;
      }
    }
    // Sent before the preferences are read, so the report includes what the game saves on
    // quitting.
    engine_.SendApplicationQuit();
    const engine::Prefs& prefs = engine_.GetPrefs();
    report_.gold = prefs.GetInt(GameManager::kGoldKey, 0);
    report_.boosterLevel = prefs.GetInt(GameManager::kBoosterLevelKey, 1);
    report_.coolTimeLevel = prefs.GetInt(GameManager::kCoolTimeLevelKey, 1);
    report_.upgradesBought = meta_->UpgradesBought();
    report_.multipliersAsked = meta_->Multipliers();
    report_.gameSeconds = engine::Time::Now();
    report_.fixedSteps = engine::Time::FrameCount();
    report_.errorLines = capture.Errors().size();
    return report_;
  }

 private:
  // Throws instead of returning null, so callers can use the result directly; the manager is
  // looked up anew on each call.
  GameManager& Game() const {
    GameManager* game = GameManager::Instance();
    if (!game) throw std::runtime_error("the scene has no GameManager");
    return *game;
  }
  std::string Screen() const { return refs_.screens ? refs_.screens->CurrentState() : std::string(); }

  // Phases in which the runner waits for no tap give an empty handle, which the stuck message
  // prints as "nothing".
  engine::Handle<engine::Button> ButtonOf(Phase phase) const {
    switch (phase) {
      case Phase::AppStart: return refs_.appStartButton;
      case Phase::Title: return refs_.gameStartButton;
      case Phase::Result: return refs_.claimButton;
      default: return {};
    }
  }

  // For a stuck flow: the object a finger on the button's centre would reach.
  std::string WhatATapHits(const engine::Handle<engine::Button>& button) {
    const engine::Button* widget = button.Get();
    if (!widget) return "nothing";
    if (!widget->GetGameObject().ActiveInHierarchy()) return "nothing (the button is hidden)";
    // Ensure takes a changeable object while the widget is const here, hence the cast.
    const engine::RectTransform& rect = engine::RectTransform::Ensure(const_cast<engine::GameObject&>(widget->GetGameObject()));
    const engine::Canvas* canvas = nullptr;
    // Climbs from the button itself through its parents and stops at the nearest canvas; the root
    // of that canvas then turns the button's centre into screen coordinates.
    for (const engine::Transform* t = &widget->GetTransform(); t && !canvas; t = t->GetParent())
      canvas = t->GetGameObject().GetComponent<engine::Canvas>();
    if (!canvas) return "nothing (no canvas)";
    // The raycast returns what actually lies under that point, so a panel covering the button
    // shows up by its own name.
    const engine::Graphic* hit = engine_.Get<engine::UIInput>().Raycast(canvas->RootCanvas().CanvasToScreen(rect.WorldCenter()));
    return hit ? "\"" + hit->GetGameObject().Name() + "\"" + (widget->IsInteractable() ? "" : " (the button is not interactable)")
               : "nothing";
  }

  bool Tap(const engine::Handle<engine::Button>& button) {
    engine::Button* widget = button.Get();
    // Goes through the UI input, as a finger would, instead of calling the click listeners, so an
    // input blocker on top stops it. A button that no longer exists gives false.
    return widget && engine_.Get<engine::UIInput>().Tap(*widget);
  }

  void Log(const std::string& kind, nlohmann::json fields = nlohmann::json::object()) {
    if (log_) log_->Add(kind, std::move(fields));
  }

  void SubscribeToAds() {
    NuvixLab::AdsManager* ads = NuvixLab::AdsManager::Instance();
    if (!ads) return;
    for (AdEventMember member : kAdEvents) {
      // The name is copied into the listener because this local ends with the loop pass, while the
      // listener runs later.
      const std::string name = (ads->*member).Name();
      (ads->*member).Add([this, name] { Log("ad", {{"name", name}}); });
    }
  }

  // The game flow's ad requests: asked for, then settled.
  void WatchAds() {
    const GameManager* game = GameManager::Instance();
    if (!game) return;
    const bool pending = game->IsAdRequestPending();
    // Compares with the last frame, so a request that stays pending for many frames is logged
    // once. An interstitial is counted when its request is first seen, not when it settles.
    if (pending && !adPending_) {
      Log("ad_request", {{"kind", AdKindName(game->PendingAdType())}});
      if (game->PendingAdType() == ADTYPE::InterstitialVidio) ++report_.interstitialsShown;
    }
    else if (!pending && adPending_)
      Log("ad_settled");
    adPending_ = pending;
  }

  // Resets everything kept per race and takes the current terrain and forms as the starting point,
  // so that WatchRace reports only later changes. The caller has already checked that refs_.player
  // is alive.
  void StartRace() {
    raceStart_ = engine::Time::Now();
    current_ = RaceResult{};
    current_.stage = Game().WaveNumber + 1;
    bot_->ResetRace();
    bot_->ReadTrack();
    // Each position is stored beside its handle because a broken obstacle can no longer be asked
    // where it stood. Inactive obstacles are left out.
    obstacles_.clear();
    for (ObstacleController* obstacle : engine_.GetScene().FindObjectsOfType<ObstacleController>())
      if (obstacle->GetGameObject().ActiveInHierarchy())
        obstacles_.emplace_back(engine::Handle<engine::GameObject>(&obstacle->GetGameObject()),
                                obstacle->GetTransform().Position());
    PlayerController& player = *refs_.player;
    lastTerrain_ = player.LandMapType;
    lastForm_ = player.CurrentIndex;
    aiFinished_ = {false, false};
    playerCrossed_ = false;
    decidedAt_.reset();
    aiTerrain_ = {refs_.ai1 ? refs_.ai1->LandMapType : MapEventType::ROAD,
                  refs_.ai2 ? refs_.ai2->LandMapType : MapEventType::ROAD};
    nlohmann::json forms = nlohmann::json::array();
    if (const auto* buttons = refs_.transformButtons.Get())
      for (int form : {buttons->LeftIndex, buttons->CenterIndex, buttons->RightIndex}) forms.push_back(FormName(form));
    // The totals grow only in FinishRace, so the race now starting is one more than the count: the
    // first is race 1.
    Log("race_start", {{"race", report_.totals.races + 1}, {"stage", current_.stage}, {"forms", forms},
                       {"form", FormName(player.CurrentIndex)}});
  }

  // Rounded once here, so the log and the report carry the same number.
  double RaceTime() const { return EventLog::Round(engine::Time::Now() - raceStart_); }

  bool AllComputerRacersFinished() const { return aiFinished_[0] && aiFinished_[1]; }

  // The race was decided (the player or both computer racers crossed) more than the run-out ago.
  bool RunOutOver(double now) {
    if (!options_.runOut) return false;
    // The moment is taken once, on the first call that finds the race decided, and StartRace
    // clears it. The comparison is strict: decided at 40 s with a run-out of 5 s, the answer is
    // still false at 45 s and true on the next step.
    if (!decidedAt_ && (playerCrossed_ || AllComputerRacersFinished())) decidedAt_ = now;
    return decidedAt_ && now - *decidedAt_ > *options_.runOut;
  }

  // The caller supplies the place: computer racers get theirs from the number of finishes so far,
  // the player gets the rank held by the game.
  void Finish(const std::string& racer, int place, double z) {
    const double time = RaceTime();
    current_.finishes.push_back({racer, time, place});
    Log("finish", {{"racer", racer}, {"time", time}, {"place", place}, {"z", EventLog::Round(z)}});
  }

  // May run more than once in a frame: each report updates its last-seen value first, so a second
  // call finds nothing new.
  void WatchRace() {
    PlayerController& player = *refs_.player;
    const double z = player.GetTransform().Position().z;
    if (player.LandMapType != lastTerrain_) {
      lastTerrain_ = player.LandMapType;
      Log("terrain_entered", {{"racer", "player"}, {"terrain", TerrainName(lastTerrain_)}, {"z", EventLog::Round(z)}});
    }
    if (player.CurrentIndex != lastForm_) {
      lastForm_ = player.CurrentIndex;
      Log("form_completed", {{"form", FormName(lastForm_)}, {"z", EventLog::Round(z)}});
    }
    // A handle that has become empty means the obstacle is destroyed. erase returns the next
    // element, so the iterator advances only when the entry stays.
    for (auto it = obstacles_.begin(); it != obstacles_.end();) {
      if (it->first) {
        ++it;
        continue;
      }
      Log("obstacle_broken", {{"x", EventLog::Round(it->second.x)}, {"z", EventLog::Round(it->second.z)}});
      it = obstacles_.erase(it);
    }
    const std::array<engine::Handle<Artificial_Intelligence_Controller>, 2> ais = {refs_.ai1, refs_.ai2};
    for (std::size_t i = 0; i < ais.size(); ++i) {
      const Artificial_Intelligence_Controller* ai = ais[i].Get();
      if (!ai) continue;
      if (ai->LandMapType != aiTerrain_[i]) {
        aiTerrain_[i] = ai->LandMapType;
        Log("terrain_entered", {{"racer", i == 0 ? "AI_1" : "AI_2"},
                                {"terrain", TerrainName(aiTerrain_[i])},
                                {"z", EventLog::Round(ai->GetTransform().Position().z)}});
      }
      // The mark keeps a finish from being recorded on each later frame. With nobody home yet the
      // racer gets place 1, with one finish recorded place 2; two computer racers seen on the same
      // frame are placed in array order.
      if (aiFinished_[i] || !ai->EndingSwitch) continue;
      aiFinished_[i] = true;
      Finish(i == 0 ? "AI_1" : "AI_2", static_cast<int>(current_.finishes.size()) + 1, ai->GetTransform().Position().z);
    }
  }

  void EndRace() {
    WatchRace();
    const CameraManager* camera = CameraManager::Instance();
    // The result camera's tween tells a real finish from a lost race. Without a camera manager the
    // race counts as lost.
    const bool crossed = camera && camera->ResultCameraTween;
    current_.place = Game().Current_Player_Rank;
    if (crossed) {
      playerCrossed_ = true;
      Finish("player", current_.place, refs_.player->GetTransform().Position().z);
      // Taken from the entry Finish has just added, so it equals the player's time in the finishes
      // list exactly.
      current_.finishTime = current_.finishes.back().time;
    } else {
      Log("race_lost", {{"place", current_.place},
                        {"reason", options_.runOut ? "the run-out ended before the player crossed the end line"
                                                   : "both computer racers finished first"}});
    }
  }

  // The player gets last place of three and no finish time. The race still goes through the Result
  // phase and is counted once the title is back.
  void Abandon() {
    current_.timedOut = true;
    current_.place = 3;
    Log("race_abandoned", {{"after", RaceTime()}});
    // The pause button comes first, since it opens the panel that holds the home button.
    Tap(refs_.pauseButton);
    Tap(refs_.pauseHomeButton);
  }

  // The game opens the result screen itself, at the end of the player's finish, and takes the
  // race's input blocker down.
  void ResultOpened() {
    // Tells the policy that a new result is open before Run lets it act on that screen.
    meta_->NewResult();
    const UIManager* ui = UIManager::Instance();
    Log("result_opened", {{"place", current_.place}, {"reward", ui ? ui->CurrentRewardGold() : 0}});
  }

  // The blocker is up only from the race start to the release and from the finish to the result
  // screen; found up anywhere else it would swallow every tap, and the run stops.
  void ExpectBlockerDown() {
    const UIManager* ui = UIManager::Instance();
    // A missing UI manager or panel counts as down, so only a blocker that is really active stops
    // the run.
    const engine::GameObject* blocker = ui ? ui->BlockPanel.Get() : nullptr;
    if (blocker && blocker->ActiveSelf())
      throw std::runtime_error(fmt::format("the input blocker is stuck up on the screen \"{}\"", Screen()));
  }

  // Called once the title shows again, so the gold and levels read here include what was won or
  // bought on the result screen. current_ is completed before it is counted, passed to the
  // callback and copied into the report.
  void FinishRace() {
    current_.formsUsed = bot_->FormsUsed();
    const engine::Prefs& prefs = engine_.GetPrefs();
    Log("saved", {{"WaveNumber", prefs.GetInt(GameManager::kWaveNumberKey, 0)},
                  {"Player_Gold", prefs.GetInt(GameManager::kGoldKey, 0)},
                  {"Player_BoosterLevel", prefs.GetInt(GameManager::kBoosterLevelKey, 1)},
                  {"Player_CoolTime_Level", prefs.GetInt(GameManager::kCoolTimeLevelKey, 1)}});
    current_.goldAfter = prefs.GetInt(GameManager::kGoldKey, 0);
    current_.boosterLevelAfter = prefs.GetInt(GameManager::kBoosterLevelKey, 1);
    current_.coolTimeLevelAfter = prefs.GetInt(GameManager::kCoolTimeLevelKey, 1);
    report_.totals.Add(current_);
    // The totals already include this race, so the callback's number starts at 1.
    if (options_.onRace) options_.onRace(report_.totals.races, current_);
    // With nothing to keep, the lines below would erase from an empty vector, which is undefined.
    if (options_.keptRaces == 0) return;
    // Drops the oldest race to make room: with keptRaces 2, after race 3 the list holds races 2
    // and 3, while the totals still cover all three.
    if (report_.races.size() >= options_.keptRaces) report_.races.erase(report_.races.begin());
    report_.races.push_back(current_);
  }

  // Called after FinishRace, so current_ is the race just finished.
  bool RunIsOver() const {
    // The race count is the upper limit; winning the wanted stage can only end the run sooner.
    if (report_.totals.races >= options_.races) return true;
    return options_.untilStageWon && current_.place == 1 && current_.stage == *options_.untilStageWon;
  }

  const HeadlessOptions& options_;
  EventLog* log_;
  // Members are destroyed in reverse order, so the bot and the meta policy, both made from the
  // engine and the refs, go before them.
  engine::Engine engine_;
  GameSceneRefs refs_;
  std::optional<Bot> bot_;
  std::optional<MetaPolicy> meta_;
  HeadlessReport report_;
  RaceResult current_;
  double raceStart_ = 0.0;
  MapEventType lastTerrain_ = MapEventType::ROAD;
  int lastForm_ = -1;
  std::array<bool, 2> aiFinished_{};
  bool playerCrossed_ = false;
  // When the race was decided (see RunOutRace).
  std::optional<double> decidedAt_;
  std::array<MapEventType, 2> aiTerrain_{};
  std::vector<std::pair<engine::Handle<engine::GameObject>, engine::Vector3>> obstacles_;
  bool adPending_ = false;
};

}  // namespace

HeadlessReport RunHeadless(const HeadlessOptions& options, EventLog* log) {
  // The loop checks the count only after a race has been played, so a request for 0 would still
  // run one; it is refused before the engine is made.
  if (options.races < 1) throw HeadlessUsageError(fmt::format("--races {}: at least one race", options.races));
  Session session(options, log);
  return session.Run();
}

}  // namespace Korvane
