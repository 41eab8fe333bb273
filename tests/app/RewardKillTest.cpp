// A real headless run is killed (SIGKILL, from inside, at chosen moments after a reward was
// claimed) and the preferences file must still hold every piece of gold claimed so far.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "race/GameManager.h"
#include "support/TempPrefs.h"

using namespace Korvane;

namespace {

// Runs in the forked child: plays on and kills itself `delay` game seconds after the claim on
// result screen `screen`, having reported the gold the claim left in memory. Leaves through
// _exit or the kill, never back into the test.
[[noreturn]] void PlayUntilKilled(const std::filesystem::path& prefs, int screen, float delay, int reportFd) {
  try {
    HeadlessOptions options;
    options.assetsDir = KORVANE_ASSETS_DIR;
    options.prefsPath = prefs;
    options.races = screen + 1;
    options.meta.buy = UpgradeRule::None;
    options.meta.multiplierEvery = 1;
    EventLog log;
    int claims = 0;
    log.SetListener([&](const std::string& kind, const nlohmann::json& line) {
      if (kind != "claimed" || ++claims != screen) return;
      const std::int32_t gold = line.at("gold").get<std::int32_t>();
      if (::write(reportFd, &gold, sizeof gold) != static_cast<ssize_t>(sizeof gold)) ::_exit(5);
      engine::Engine::Current().GetScheduler().Invoke([] { ::raise(SIGKILL); }, delay);
    });
    RunHeadless(options, &log);
    ::_exit(0);
  } catch (...) {
    ::_exit(6);
  }
}

TEST(RewardKill, AKillAtAnyMomentAfterTheClaimLeavesTheRewardInTheFile) {
  TempPrefs prefs("korvane-reward-kill");
  // After the tap: at once, in the gift box's shake, mid-count, on the roulette offer, while
  // the rewarded video plays, and as its coins fly.
  const float delays[] = {0.0f, 0.5f, 2.0f, 4.5f, 12.0f, 40.0f};
  int screen = 1;
  int storedBefore = 0;
  for (const float delay : delays) {
    SCOPED_TRACE("killed " + std::to_string(delay) + " s after claim " + std::to_string(screen));
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      PlayUntilKilled(prefs.path, screen, delay, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended by itself, status " << status;
    std::int32_t claimed = -1;
    ASSERT_EQ(::read(pipeFds[0], &claimed, sizeof claimed), static_cast<ssize_t>(sizeof claimed));
    ::close(pipeFds[0]);

    engine::LogCapture capture;
    const engine::Prefs stored(prefs.path);
    ASSERT_TRUE(capture.Errors().empty());
    const int gold = stored.GetInt(GameManager::kGoldKey, -1);
    EXPECT_GE(gold, claimed) << "the claimed reward was lost";
    EXPECT_GT(gold, storedBefore) << "each claim adds to what the file held";
    storedBefore = gold;
    // The next run starts from this file; every other run goes one screen further in.
    screen = screen == 1 ? 2 : 1;
  }
}

}  // namespace
