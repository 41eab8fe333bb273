// The event log of a few fixed races, pinned by its digest: a change that alters the races (the
// physics, the bots, the tables, the flow) shows here. When such a change is deliberate, write
// the new digests with
//   KORVANE_UPDATE_DIGESTS=1 build-test/tests/app_tests --gtest_filter='*GoldenEventLog*'
// and say in the commit why the races changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "HeadlessRunner.h"
#include "support/TempPrefs.h"

using namespace Korvane;

namespace {

struct GoldenRace {
  const char* name;
  int stage;
  std::uint32_t seed;
  BotStrategy strategy;
  // Used only in the failure message, to print a command that replays the race. It has to be kept
  // in step with strategy, since nothing compares the two.
  const char* bot;  // the same, as the command line names it
};

// GoogleTest finds this by argument-dependent lookup and prints the race's name instead of the raw
// bytes of the struct.
void PrintTo(const GoldenRace& race, std::ostream* os) { *os << race.name; }

std::filesystem::path DigestFile() {
  // Taken from the asset folder, so assets in /work/assets lead to /work/tests/app. The asset path
  // must not end in a slash, because parent_path would then drop only the slash.
  return std::filesystem::path(KORVANE_ASSETS_DIR).parent_path() / "tests" / "app" / "event-log-digests.txt";
}

// "name digest lines" a line.
std::map<std::string, std::string> ReadDigests() {
  std::map<std::string, std::string> digests;
  // A file that cannot be opened gives an empty map, so the test then reports the race as having
  // no digest.
  std::ifstream in(DigestFile());
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    // Splits at the first space only: "Stage1Seed1Best abc 120" gives the key "Stage1Seed1Best"
    // and the value "abc 120". A line without a space is skipped.
    if (space != std::string::npos) digests[line.substr(0, space)] = line.substr(space + 1);
  }
  return digests;
}

// Rewrites the whole file in name order, so any comment added to it by hand is lost.
void WriteDigests(const std::map<std::string, std::string>& digests) {
  std::ofstream out(DigestFile(), std::ios::trunc);
  out << "# The event-log digest and line count of each pinned race (tests/app/GoldenEventLogTest.cpp).\n";
  for (const auto& [name, value] : digests) out << name << ' ' << value << '\n';
}

class GoldenEventLog : public ::testing::TestWithParam<GoldenRace> {};

TEST_P(GoldenEventLog, ThePinnedRaceWritesTheSameEventLog) {
  const GoldenRace& race = GetParam();
  TempPrefs prefs("korvane-golden");
  HeadlessOptions options;
  options.assetsDir = KORVANE_ASSETS_DIR;
  options.prefsPath = prefs.path;
  options.stage = race.stage;
  options.seed = race.seed;
  options.strategy = race.strategy;
  EventLog log;
  RunHeadless(options, &log);
  // Comes before the update branch, so a race that logged next to nothing cannot be pinned as the
  // new standard.
  ASSERT_GT(log.LineCount(), 10u);
  const std::string now = fmt::format("{} {}", log.Digest(), log.LineCount());

  std::map<std::string, std::string> digests = ReadDigests();
  // Only the exact value 1 updates. Each race reads the file, replaces its own entry and writes
  // everything back, so updating a single race keeps the others; the races have to run one after
  // another for that.
  if (const char* update = std::getenv("KORVANE_UPDATE_DIGESTS"); update && std::string(update) == "1") {
    digests[race.name] = now;
    WriteDigests(digests);
    // An update run passes without comparing anything.
    return;
  }
  const auto pinned = digests.find(race.name);
  ASSERT_NE(pinned, digests.end()) << race.name << " has no digest in " << DigestFile().string()
                                   << "; write it with KORVANE_UPDATE_DIGESTS=1 build-test/tests/app_tests "
                                      "--gtest_filter='*GoldenEventLog*'";
  EXPECT_EQ(pinned->second, now)
      << "the event log of " << race.name << " changed (digest and line count). If the change to the races is "
      << "deliberate, write the new digests with\n  KORVANE_UPDATE_DIGESTS=1 build-test/tests/app_tests "
      << "--gtest_filter='*GoldenEventLog*'\nand say why in the commit; `korvane --headless --stage " << race.stage
      << " --seed " << race.seed << " --bot " << race.bot << " --events FILE` shows the race.";
}

// The name is both the test's suffix and the key in the digest file. It has to be unique and made
// of letters and digits, and a renamed race fails until its digest is written again.
INSTANTIATE_TEST_SUITE_P(Races, GoldenEventLog,
                         ::testing::Values(GoldenRace{"Stage1Seed1Best", 1, 1, BotStrategy::BestForm, "best"},
                                           GoldenRace{"Stage8Seed42Best", 8, 42, BotStrategy::BestForm, "best"},
                                           GoldenRace{"Stage17Seed7Slowest", 17, 7, BotStrategy::Slowest, "slowest"},
                                           GoldenRace{"Stage30Seed3Never", 30, 3, BotStrategy::NeverSwitch, "never"}),
                         [](const ::testing::TestParamInfo<GoldenRace>& info) { return std::string(info.param.name); });

}  // namespace
