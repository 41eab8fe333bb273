// A real process saves in a loop and is killed with SIGKILL at random moments; after each
// kill the file must load cleanly and hold one whole save.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

constexpr int kKills = 200;
// With delays from 0 to 5 ms a kill can land before the child has opened the store as well as in
// the middle of a later save.
constexpr int kMaxDelayMicroseconds = 5000;

// The saved values all derive from the counter, so the parent can work out a whole save from
// Counter alone and notice a mix of two.
std::string Label(int i) { return "v" + std::to_string(i); }
std::string KoreanLabel(int i) { return "랩 " + std::to_string(i) + " 완료"; }

// Runs in the forked child: no gtest, only plain calls, and it leaves through _exit.
[[noreturn]] void SaveForever(const fs::path& path, int first, int reportFd) {
  // An exception that got out would unwind into the copy of the test that the fork made, so it
  // ends here as exit code 6.
  try {
    LogCapture capture;
    Prefs prefs(path);
    if (!capture.Errors().empty()) ::_exit(3);
    for (int i = first;; ++i) {
      prefs.SetInt("Counter", i);
      prefs.SetInt("Double", 2 * i);
      prefs.SetFloat("Half", static_cast<float>(i) * 0.5f);
      prefs.SetString("Label", Label(i));
      prefs.SetString("Korean", KoreanLabel(i));
      if (!prefs.Save()) ::_exit(4);
      // Reported after Save has returned true, so a number in the pipe stands for a save that
      // finished. The reverse does not hold: a kill may fall between the two.
      const std::int32_t saved = i;
      if (::write(reportFd, &saved, sizeof saved) != static_cast<ssize_t>(sizeof saved)) ::_exit(5);
    }
  } catch (...) {
    ::_exit(6);
  }
}

// The child is dead and the write end closed: everything it reported is in the pipe.
int LastReported(int readFd) {
  // Stays -1 when the child was killed before its first report.
  int last = -1;
  std::int32_t value = 0;
  std::size_t have = 0;
  for (;;) {
    // A read may return part of a number, so bytes gather behind those already held until four are
    // there; an incomplete number at the end is dropped.
    const ssize_t n = ::read(readFd, reinterpret_cast<char*>(&value) + have, sizeof value - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
    if (have == sizeof value) {
      last = value;
      have = 0;
    }
  }
  return last;
}

int CountTempFiles(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("prefs.json.tmp-")) ++count;
  return count;
}

// Owns a temporary folder and removes it with its contents. If mkdtemp fails the path stays empty,
// which the test checks and the destructor skips.
struct ScratchFolder {
  ScratchFolder() {
    // mkdtemp writes the chosen name over the X's, so it needs a string that can be changed.
    std::string pattern = (fs::temp_directory_path() / "korvane-prefs-kill-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  fs::path path;
};

TEST(PrefsKillTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  const ScratchFolder scratch;
  ASSERT_FALSE(scratch.path.empty());
  const fs::path& folder = scratch.path;
  const fs::path path = folder / "prefs.json";

  // Put in the trace so that a failing run's delays can be drawn again.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(0, kMaxDelayMicroseconds);

  int onDisk = 0;  // the counter the file holds; 0 while there is no file
  int killedAfterRename = 0;
  int tempLeftovers = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      // Goes on from the counter in the file, so counters rise by one per save across kills. The
      // call does not return, which keeps the child out of the parent's code below.
      SaveForever(path, onDisk + 1, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Reaping the child before looking at the folder makes sure that it no longer changes any
    // file.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself, status " << status << " (see SaveForever's exit codes)";
    // Reads up to end of file, which comes because the parent has closed its own write end; with
    // that end open this would block.
    const int reported = LastReported(pipeFds[0]);
    ::close(pipeFds[0]);
    // Without a report the earlier file still counts. If the file held 10 and the child reported
    // 11 and 12, the store must now hold 12, or 13 if the kill came before the next report.
    const int lastKnown = reported >= 0 ? reported : onDisk;

    // Earlier leftovers were removed by the loads since; only the killed save's can remain.
    const int temps = CountTempFiles(folder);
    ASSERT_LE(temps, 1);
    tempLeftovers += temps;

    LogCapture capture;
    const Prefs prefs(path);
    ASSERT_THAT(capture.Errors(), IsEmpty());
    // Opening the store above has to clear away what the killed save left behind.
    EXPECT_EQ(CountTempFiles(folder), 0);

    const int counter = prefs.GetInt("Counter", 0);
    // The child may have renamed its file in place and been killed before reporting it.
    ASSERT_TRUE(counter == lastKnown || counter == lastKnown + 1)
        << "file holds " << counter << ", last reported " << reported << ", before this child " << onDisk;
    if (counter == 0) {
      EXPECT_FALSE(prefs.HasKey("Double"));
      EXPECT_FALSE(prefs.HasKey("Label"));
    } else {
      EXPECT_EQ(prefs.GetInt("Double", -1), 2 * counter);
      // Compared by bits, so the float must come back exactly and not just nearly.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat("Half", -1.0f)),
                std::bit_cast<std::uint32_t>(static_cast<float>(counter) * 0.5f));
      EXPECT_EQ(prefs.GetString("Label"), Label(counter));
      EXPECT_EQ(prefs.GetString("Korean"), KoreanLabel(counter));
    }
    if (counter == lastKnown + 1) ++killedAfterRename;
    onDisk = counter;
  }
  // Had each kill come before the first save finished, the checks above would pass without proving
  // anything.
  EXPECT_GT(onDisk, 0) << "no save ever finished, so no kill hit a save";

  RecordProperty("saves", onDisk);
  RecordProperty("killed_after_rename", killedAfterRename);
  RecordProperty("temp_leftovers", tempLeftovers);
  std::cout << kKills << " kills, " << onDisk << " saves, " << killedAfterRename
            << " kills between rename and report, " << tempLeftovers << " half-written temporary files found\n";
}

}  // namespace
}  // namespace engine
