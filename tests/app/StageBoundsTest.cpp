/*
 * Tests two ways of getting a time bound per stage: reading it from a Markdown table and computing
 * it from the game's tables and segments. The reading cases pass their text through a temporary
 * file, while the computed ones load the real assets, so a change to those assets can shift the
 * expected figures. Both give a map keyed by stage, and unusable input must leave it empty.
 */
#include "StageBounds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "data/TableAssets.h"
#include "race/SegmentLibrary.h"

namespace Korvane {
namespace {

// Owns one temporary file per test; path_ stays empty until Write runs, so TearDown has nothing to
// remove before that.
class StageBoundsFile : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& text) {
    // The process id keeps test processes running side by side apart; within one test each call
    // overwrites the previous text.
    path_ = std::filesystem::temp_directory_path() / ("korvane-stage-bounds-" + std::to_string(::getpid()) + ".md");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path_) << text;
    return path_;
  }
  void TearDown() override {
    if (!path_.empty()) std::filesystem::remove(path_);
  }
  std::filesystem::path path_;
};

constexpr const char* kHeader =
    "| Stage | Segments | Ideal (s) | Bound (s) |\n"
    "|---|---|---|---|\n";

TEST_F(StageBoundsFile, ReadsTheFirstAndLastColumnOfEveryRowOfTheStageTable) {
  struct Case {
    const char* name;
    std::string text;
    std::map<int, double> expected;
  };
  // The cell "26.2 s" begins with a number, yet its row must be dropped: the whole cell has to be
  // numeric.
  const Case cases[] = {
      {"plain rows", std::string(kHeader) + "| 1 | 6 | 9.4 | 17.1 |\n| 2 | 7 | 10.9 | 19.3 |\n", {{1, 17.1}, {2, 19.3}}},
      {"text before the table is ignored",
       std::string("| Stage | Ideal |\n| 9 | 1 |\n\n") + kHeader + "| 3 | 7 | 11.2 | 19.9 |\n", {{3, 19.9}}},
      {"the table ends at the first line that is not a row",
       std::string(kHeader) + "| 1 | 6 | 9.4 | 17.1 |\n\n| 2 | 7 | 10.9 | 19.3 |\n", {{1, 17.1}}},
      {"a row whose stage or bound is not a number is skipped",
       std::string(kHeader) + "| x | 6 | 9.4 | 17.1 |\n| 4 | 8 | 13.3 | n/a |\n| 5 | 9 | 14.5 | 24.7 |\n"
                              "| 6 | 9 | 15.4 | 26.2 s |\n",
       {{5, 24.7}}},
      {"no stage table", "# Tables\n\n| Form | Cap |\n|---|---|\n| 1 | 34 |\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadStageBounds(Write(c.text)), c.expected);
  }
}

TEST(StageBounds, AFileThatCannotBeReadGivesNoBounds) {
  EXPECT_TRUE(ReadStageBounds("/nonexistent/korvane/tables.md").empty());
}

// The worked examples of docs/tables.md: the best offered cap on each segment's terrain, a wall at
// the helicopter's road cap, a jump at the flying craft's jump speed only where it is offered.
TEST(StageBounds, IdealTimesAddEachSegmentAtTheBestOfferedCap) {
  const std::filesystem::path assets(KORVANE_ASSETS_DIR);
  const TableAssets tables = LoadTableAssets(assets / "tables");
  const std::map<int, StageBound> bounds = ComputeStageBounds(tables, SegmentLibrary::Load(assets / "segments"));
  struct Case {
    int stage;
    double ideal;
    const char* why;
  };
  // Each term is segments times 50 m over the cap in m/s. Stage 1: 5.882 + 5 = 10.882 s ideal, so
  // its bound is 1.5 * 10.882 + 3 = 19.324 s.
  const Case cases[] = {
      {1, 4 * 50.0 / 34 + 3 * 50.0 / 30, "four roads at the car's cap, three pathways at the bike's"},
      {30, 23 * 50.0 / 34 + 2 * 50.0 / 12, "no flying craft: its two jumps are road; two walls at 12 m/s"},
      {11, 50.0 / 34 * 6 + 50.0 / 30 * 4 + 3 * 50.0 / 50, "three jumps flown at 50 m/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(bounds.count(c.stage)) << "stage " << c.stage;
    EXPECT_NEAR(bounds.at(c.stage).ideal, c.ideal, 1e-3) << "stage " << c.stage;
    EXPECT_NEAR(bounds.at(c.stage).bound, 1.5 * c.ideal + 3.0, 1e-3) << "stage " << c.stage;
  }
}

// The segments are loaded as usual, so the empty tables alone must account for the empty result.
TEST(StageBounds, TablesThatDidNotLoadGiveNoBounds) {
  EXPECT_TRUE(ComputeStageBounds(TableAssets{}, SegmentLibrary::Load(std::filesystem::path(KORVANE_ASSETS_DIR) / "segments")).empty());
}

}  // namespace
}  // namespace Korvane
