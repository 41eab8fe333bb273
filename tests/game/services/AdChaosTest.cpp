// The game's ad requests through the real ads manager and game manager, on a network that answers
// in seeded random orders: repeated callbacks, callbacks that come late (after the next request,
// after the manager is gone), rewards after the close, the app sent to the background, the pause
// menu's stopped clock. Whatever the order, a request gets exactly one outcome, and a rewarded
// request succeeds only for a video the network saw watched to its end.
//
// KORVANE_AD_CHAOS_EPISODES sets how many seeds are tried in all (10,000 by default), spread over
// the shards below; KORVANE_AD_CHAOS_SEED replays one seed with its trace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "race/GameManager.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdNetworkHost.h"
#include "services/AdsManager.h"
#include "services/GameSetting.h"
#include "game/services/AdPlacements.h"

using namespace Korvane;
using NuvixLab::AdsManager;
using sdk::ads::AdFormat;
using sdk::ads::AdInfo;
using sdk::ads::ErrorCode;
using sdk::ads::ErrorInfo;

namespace {

using adtest::kBanner;
using adtest::kFrame;
using adtest::kInter;
using adtest::kReward;

using Trace = std::vector<std::string>;

// What the network did with one show: the truth the requests are checked against.
struct ShowRecord {
  AdFormat format = AdFormat::Rewarded;
  std::string creative;
  bool displayed = false;
  bool watchedToEnd = false;
};

// An ad network that keeps the rules a real one breaks now and then: each callback may come
// twice, the second time much later; a rewarded video's reward may come after its close; a load
// may be answered twice. Every callback still names the ad it is about (its creative id), and
// every show gets at least one close or display failure. Callbacks come through the engine's
// scheduler, in game time, never from inside the call.
class ChaosNetwork final : public sdk::ads::IAdNetwork {
 public:
  ChaosNetwork(engine::Engine& engine, std::uint32_t seed, Trace* trace)
      : engine_(engine), random_(seed), trace_(trace) {}

  sdk::ads::AdCallbacks& Callbacks() override { return callbacks_; }
  bool IsInitialized() const override { return initialized_; }
  void SetSdkKey(std::string) override {}
  void Initialize(std::function<void(const sdk::ads::SdkConfiguration&)> onComplete) override {
    Later(Delay(), "initialised", [this, onComplete] {
      initialized_ = true;
      onComplete({true, "KR"});
    });
  }

  void LoadInterstitial(const std::string& id) override { Load(inter_, AdFormat::Interstitial, id); }
  bool IsInterstitialReady(const std::string& id) const override { return id == kInter && !inter_.ready.empty(); }
  void ShowInterstitial(const std::string& id) override { Show(inter_, AdFormat::Interstitial, id); }
  void LoadRewardedAd(const std::string& id) override { Load(reward_, AdFormat::Rewarded, id); }
  bool IsRewardedAdReady(const std::string& id) const override { return id == kReward && !reward_.ready.empty(); }
  void ShowRewardedAd(const std::string& id) override { Show(reward_, AdFormat::Rewarded, id); }
  void CreateBanner(const std::string&, sdk::ads::BannerPosition, engine::Color) override {}
  void SetBannerBackgroundColor(const std::string&, engine::Color) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}

  const std::vector<ShowRecord>& Shows() const { return shows_; }
  std::size_t Undelivered() const { return undelivered_; }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

 private:
  struct Slot {
    std::string ready;  // the creative loaded, or empty
    int made = 0;
  };

  // Most answers come within a second; a repeated one may come long after.
  float Delay() { return Uniform(0.0f, 0.6f); }
  float RepeatDelay() { return Chance(0.5) ? Uniform(0.0f, 0.3f) : Uniform(0.5f, 12.0f); }

  void Later(float delay, std::string what, std::function<void()> deliver) {
    ++undelivered_;
    engine_.GetScheduler().Invoke(
        [this, what = std::move(what), deliver = std::move(deliver)] {
          --undelivered_;
          if (trace_) trace_->push_back(fmt::format("{:.2f} sdk {}", engine::Time::Now(), what));
          deliver();
        },
        delay);
  }
  // A callback, and now and then the same callback again.
  void Deliver(float delay, const std::string& what, const std::function<void()>& deliver) {
    Later(delay, what, deliver);
    if (Chance(0.15)) Later(delay + RepeatDelay(), what + " (again)", deliver);
  }

  sdk::ads::FullscreenAdCallbacks& Of(AdFormat format) {
    if (format == AdFormat::Interstitial) return callbacks_.interstitial;
    return callbacks_.rewarded;
  }

  void Load(Slot& slot, AdFormat format, const std::string& id) {
    auto& callbacks = Of(format);
    if (Chance(0.7)) {
      AdInfo info{format, id, "chaos", fmt::format("{}-{}", sdk::ads::AdFormatName(format), ++slot.made), 0.01};
      Deliver(Delay(), "loaded " + info.creativeId, [this, &slot, &callbacks, id, info] {
        // A repeated answer after the ad was shown reports an ad the placement no longer holds.
        if (!Consumed(info.creativeId)) slot.ready = info.creativeId;
        callbacks.onAdLoaded.Invoke(id, info);
      });
    } else {
      const ErrorInfo error{Chance(0.5) ? ErrorCode::NoFill : ErrorCode::NetworkError, "chaos", 0.1f};
      Deliver(Delay(), std::string("load failed ") + std::string(sdk::ads::AdFormatName(format)),
              [&callbacks, id, error] { callbacks.onAdLoadFailed.Invoke(id, error); });
    }
  }

  bool Consumed(const std::string& creative) const {
    for (const ShowRecord& show : shows_)
      if (show.creative == creative) return true;
    return false;
  }

  void Show(Slot& slot, AdFormat format, const std::string& id) {
    auto& callbacks = Of(format);
    ShowRecord show{format, slot.ready, false, false};
    slot.ready.clear();
    const AdInfo info{format, id, "chaos", show.creative, 0.01};
    // One fullscreen ad at a time: a show while another is up is refused, and its ad is kept.
    if (showing_ > 0 && !show.creative.empty()) {
      slot.ready = show.creative;
      show.creative.clear();
      const ErrorInfo error{ErrorCode::FullscreenAdAlreadyShowing, "chaos", 0.0f};
      shows_.push_back(show);
      Deliver(Delay(), "display refused " + info.creativeId,
              [&callbacks, id, error, info] { callbacks.onAdDisplayFailed.Invoke(id, error, info); });
      return;
    }
    if (show.creative.empty() || Chance(0.15)) {
      const ErrorInfo error{show.creative.empty() ? ErrorCode::FullscreenAdNotReady : ErrorCode::AdDisplayFailed,
                            "chaos", 0.0f};
      shows_.push_back(show);
      Deliver(Delay(), "display failed " + show.creative,
              [&callbacks, id, error, info] { callbacks.onAdDisplayFailed.Invoke(id, error, info); });
      return;
    }
    show.displayed = true;
    show.watchedToEnd = format == AdFormat::Rewarded && Chance(0.5);
    shows_.push_back(show);
    const float displayed = Delay();
    const float length = Uniform(0.2f, 2.0f);
    Deliver(displayed, "displayed " + show.creative,
            [&callbacks, id, info] { callbacks.onAdDisplayed.Invoke(id, info); });
    Deliver(displayed, "revenue " + show.creative,
            [&callbacks, id, info] { callbacks.onAdRevenuePaid.Invoke(id, info); });
    if (Chance(0.1))
      Deliver(displayed + 0.1f, "clicked " + show.creative,
              [&callbacks, id, info] { callbacks.onAdClicked.Invoke(id, info); });
    float hidden = displayed + length;
    if (show.watchedToEnd) {
      // Mostly just before the close; now and then after it.
      const float reward = Chance(0.2) ? hidden + Uniform(0.0f, 1.0f) : hidden - 0.01f;
      Deliver(reward, "reward " + show.creative, [this, id, info] {
        callbacks_.rewarded.onAdReceivedReward.Invoke(id, sdk::ads::Reward{"Reward", 1}, info);
      });
    }
    ++showing_;
    // The ad is off the screen at its first close, repeated or not.
    Later(hidden, "off screen " + show.creative, [this] { --showing_; });
    Deliver(hidden, "hidden " + show.creative, [&callbacks, id, info] { callbacks.onAdHidden.Invoke(id, info); });
  }

  engine::Engine& engine_;
  std::mt19937 random_;
  Trace* trace_;
  sdk::ads::AdCallbacks callbacks_;
  bool initialized_ = false;
  Slot inter_, reward_;
  std::vector<ShowRecord> shows_;
  std::size_t undelivered_ = 0;
  int showing_ = 0;  // fullscreen ads on screen
};

// The game saves its progress at every pause, and a save waits for the disk: in memory, where
// the machine has a memory file system, ten thousand sessions take seconds instead of minutes.
const std::filesystem::path& ScratchBase() {
  static const std::filesystem::path base = [] {
    std::error_code ec;
    const std::filesystem::path shm("/dev/shm");
    return std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0 ? shm
                                                                                      : std::filesystem::temp_directory_path();
  }();
  return base;
}

// What this process's sessions leave behind in the scratch place (it should be nothing).
std::vector<std::string> ScratchLeftovers() {
  const std::string prefix = fmt::format("korvane-adchaos-{}-", ::getpid());
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchBase(), ec))
    if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().filename().string());
  return names;
}

struct ScratchPrefs {
  std::filesystem::path folder;
  std::filesystem::path path;
  // A folder of its own: the store keeps a backup and moved-aside copies beside its file.
  explicit ScratchPrefs(std::uint32_t seed) {
    std::error_code ec;
    folder = ScratchBase() / fmt::format("korvane-adchaos-{}-{}", ::getpid(), seed);
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    path = folder / "prefs.json";
  }
  ~ScratchPrefs() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

struct Request {
  AdFormat format = AdFormat::Rewarded;
  // The show made for it, if the manager showed one (an index into the network's shows).
  std::optional<std::size_t> show;
  int successes = 0;
  int failures = 0;
  // The managers were gone before it was settled: nothing may answer it.
  bool abandoned = false;
};

// One seeded session: requests at random moments, some made from the callback of the one before,
// background pauses, the pause menu, and for some seeds the managers destroyed mid-session.
// Returns what went wrong, each line naming the request.
std::vector<std::string> Episode(std::uint32_t seed, Trace* trace, std::vector<std::string>* filesAtEnd = nullptr) {
  // Declared before the engine, so that they outlive whatever its teardown may still call.
  std::vector<Request> requests;
  std::function<void()> request;
  std::function<void(std::size_t, bool)> settle;
  const ScratchPrefs prefs(seed);
  engine::Engine engine(engine::EngineOptions{.prefsPath = prefs.path, .seed = seed});
  engine::LogCapture quiet;  // the managers' own lines, and those of a game manager without a stage
  auto owned = std::make_unique<ChaosNetwork>(engine, seed, trace);
  ChaosNetwork& network = *owned;
  engine.Get<sdk::ads::AdNetworkHost>().Install(std::move(owned));

  AdsManager* ads = AdsManager::Instance();
  auto setting = std::make_shared<NuvixLab::GameSetting>();
  setting->SharedInfo = std::make_shared<NuvixLab::GameSettingSharedInfo>();
  setting->SharedInfo->appLovin_PlacementID_AOS_Interstitial = kInter;
  setting->SharedInfo->appLovin_PlacementID_AOS_Reward = kReward;
  setting->SharedInfo->appLovin_PlacementID_AOS_Banner = kBanner;
  ads->kGameSetting = setting;
  engine.GetScene().CreateGameObject("GameManager")->AddComponent<GameManager>();

  bool gone = false;
  const auto note = [&](const std::string& what) {
    if (trace) trace->push_back(fmt::format("{:.2f} game {}", engine::Time::Now(), what));
  };
  settle = [&](std::size_t index, bool success) {
    Request& r = requests[index];
    (success ? r.successes : r.failures) += 1;
    note(fmt::format("request {} {}", index, success ? "succeeded" : "failed"));
    // Now and then the outcome asks for the next ad at once.
    if (network.Chance(0.3)) request();
  };
  request = [&] {
    GameManager* game = GameManager::Instance();
    if (!game || game->IsAdRequestPending()) return;
    const std::size_t index = requests.size();
    Request r;
    r.format = network.Chance(0.7) ? AdFormat::Rewarded : AdFormat::Interstitial;
    requests.push_back(r);
    note(fmt::format("request {} ({})", index, sdk::ads::AdFormatName(r.format)));
    game->AD_CALLBACK_SUCCESS = [&settle, index] { settle(index, true); };
    game->AD_CALLBACK_FAIL = [&settle, index] { settle(index, false); };
    const std::size_t showsBefore = network.Shows().size();
    if (requests[index].format == AdFormat::Rewarded) {
      game->OnRewardedAd();
    } else {
      game->OnInterstitialAd();
    }
    if (network.Shows().size() > showsBefore) requests[index].show = showsBefore;
  };

  const int frames = 400 + static_cast<int>(network.Uniform(0.0f, 400.0f));
  const int goneAt = network.Chance(0.2) ? static_cast<int>(network.Uniform(1.0f, static_cast<float>(frames))) : -1;
  for (int frame = 0; frame < frames; ++frame) {
    if (frame == goneAt) {
      note("the managers are destroyed");
      for (Request& r : requests)
        if (r.successes + r.failures == 0) r.abandoned = true;
      gone = true;
      engine.GetScene().DestroyImmediate(&ads->GetGameObject());
      if (GameManager* game = GameManager::Instance()) engine.GetScene().DestroyImmediate(&game->GetGameObject());
    }
    if (!gone && network.Chance(0.04)) request();
    if (network.Chance(0.005)) {
      // Sent to the background and back: one long frame, cut short by the engine.
      note("background");
      engine.SendApplicationFocus(false);
      engine.SendApplicationPause(true);
      engine.SendApplicationPause(false);
      engine.SendApplicationFocus(true);
      engine.Step(network.Uniform(0.3f, 30.0f));
    }
    if (network.Chance(0.005)) engine::Time::SetTimeScale(engine::Time::TimeScale() == 0.0f ? 1.0f : 0.0f);
    engine.Step(kFrame);
  }
  // Every callback the network still owes is delivered.
  engine::Time::SetTimeScale(1.0f);
  for (int i = 0; i < 5000 && network.Undelivered() > 0; ++i) engine.Step(kFrame);

  std::vector<std::string> faults;
  if (network.Undelivered() > 0) faults.push_back("the network still owes callbacks after the session");
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const Request& r = requests[i];
    const std::string name = fmt::format("request {} ({})", i, sdk::ads::AdFormatName(r.format));
    const int outcomes = r.successes + r.failures;
    if (r.abandoned) {
      if (outcomes > 0) faults.push_back(name + ": answered after the managers were gone");
      continue;
    }
    if (outcomes != 1) faults.push_back(fmt::format("{}: {} outcomes, not one", name, outcomes));
    if (r.successes > 0 && r.format == AdFormat::Rewarded && !(r.show && network.Shows()[*r.show].watchedToEnd))
      faults.push_back(name + ": a reward without a video watched to its end");
    if (r.successes > 0 && r.format == AdFormat::Interstitial && !(r.show && network.Shows()[*r.show].displayed))
      faults.push_back(name + ": an interstitial counted as seen that never displayed");
  }
  if (filesAtEnd) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(prefs.folder, ec))
      filesAtEnd->push_back(entry.path().filename().string());
  }
  return faults;
}

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

constexpr int kShards = 10;

class AdChaos : public ::testing::TestWithParam<int> {};

TEST_P(AdChaos, EveryRequestGetsOneOutcomeAndARewardOnlyForAWatchedVideo) {
  const int shard = GetParam();
  if (const int replay = EnvInt("KORVANE_AD_CHAOS_SEED", 0); replay > 0) {
    if (shard != 0) return;
    Trace trace;
    const std::vector<std::string> faults = Episode(static_cast<std::uint32_t>(replay), &trace);
    std::cout << fmt::format("{}", fmt::join(trace, "\n")) << "\n";
    EXPECT_TRUE(faults.empty()) << fmt::format("{}", fmt::join(faults, "\n"));
    return;
  }
  const int episodes = EnvInt("KORVANE_AD_CHAOS_EPISODES", 10000);
  int failed = 0;
  for (int i = shard; i < episodes; i += kShards) {
    const auto seed = static_cast<std::uint32_t>(i + 1);
    const std::vector<std::string> faults = Episode(seed, nullptr);
    if (faults.empty()) continue;
    if (++failed > 3) continue;  // the first few seeds tell enough
    Trace trace;
    Episode(seed, &trace);
    ADD_FAILURE() << "seed " << seed << " (replay with KORVANE_AD_CHAOS_SEED=" << seed << "):\n  "
                  << fmt::format("{}", fmt::join(faults, "\n  ")) << "\ntrace:\n  "
                  << fmt::format("{}", fmt::join(trace, "\n  "));
  }
  EXPECT_EQ(failed, 0) << "seeds that went wrong in this shard";
}

// A session saves the progress at every pause, and the store keeps a backup beside the file:
// all of it goes with the session, whether the managers lived to the end or not.
TEST(AdChaosScratch, SessionsLeaveNoFilesBehind) {
  ASSERT_THAT(ScratchLeftovers(), ::testing::IsEmpty());
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    std::vector<std::string> files;
    (void)Episode(seed, nullptr, &files);
    EXPECT_THAT(files, ::testing::Contains("prefs.json.backup")) << "seed " << seed << " saved nothing: a test of nothing";
    EXPECT_THAT(ScratchLeftovers(), ::testing::IsEmpty()) << "after seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AdChaos, ::testing::Range(0, kShards), [](const ::testing::TestParamInfo<int>& info) {
  return "Shard" + std::to_string(info.param);
});

}  // namespace
