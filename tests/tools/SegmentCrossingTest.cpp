/*
 * Runs `validate` on the shipped tables and segment files, and on edited copies of them, to fix
 * what the tool says about stages that racers cannot cross. A broken case makes a fresh
 * AssetsCopy, edits it through Replace, runs the tool and looks for the expected message in its
 * error output. The exit status matters as much as the text: 0 for good data, 1 for reported
 * problems and 2 when a named segments folder does not exist.
 */
#include <gtest/gtest.h>

#include "tools/ToolRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using tooltest::Slurp;
using tooltest::Tool;
using tooltest::ToolRun;

const fs::path kAssets = fs::path(KORVANE_ASSETS_DIR);

// The shipped layout, tables/ beside segments/, copied so a test may break it.
struct AssetsCopy {
  // The name depends on the process alone, so two copies alive at once would share one folder and
  // the second constructor would wipe the first. Keep one per scope. `tables` and `segments` are
  // built from `dir`, so it must stay declared before them.
  fs::path dir = fs::temp_directory_path() / ("korvane-crossing-" + std::to_string(::getpid()));
  fs::path tables = dir / "tables";
  fs::path segments = dir / "segments";
  AssetsCopy() {
    // A folder left by an earlier process with the same id has to go first, because fs::copy fails
    // on files that already exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(kAssets / "tables", tables);
    fs::copy(kAssets / "segments", segments);
  }
  ~AssetsCopy() { fs::remove_all(dir); }
  // Changes the first match only, so `from` must be long enough to hit the intended row. A missing
  // `from` fails the test, but ASSERT_NE returns from this method alone: the caller still goes on
  // and runs the tool on unedited data.
  void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = Slurp(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    // Binary mode on writing keeps line endings as they were read, so the edit is the only
    // difference.
    std::ofstream(file, std::ios::binary) << text;
  }
};

TEST(SegmentCrossing, ShippedStagesCanAllBeCrossed) {
  const ToolRun r = Tool("validate " + (kAssets / "tables").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // An empty error output would also fit a run that skipped the crossing check; this line proves
  // that the check ran and on which folder.
  EXPECT_NE(r.out.find("Every stage can be crossed with the track pieces in " + (kAssets / "segments").string()), std::string::npos)
      << r.out;
}

TEST(SegmentCrossing, AStageWithoutAFormForOneOfItsSegmentsIsReportedOnItsLine) {
  struct Case {
    const char* file;  // in the copy
    const char* from;
    const char* to;
    const char* expected;  // "FILE:LINE: message", FILE relative to the copy
  };
  const Case cases[] = {
      // Stage 14 (line 16) has its walls at entries 4 and 13; the centre button offered the helicopter.
      {"tables/Table_Map_Wave.tsv", "14\t14\t1\t7\t2", "14\t14\t1\t0\t2",
       "tables/Table_Map_Wave.tsv:16: WAVE 14: only the helicopter gets over the wall of entries 4 (WALL_UP), 13 (WALL_DOWN), "
       "and no button offers HELICOPTER (7): the stage offers CAR, HUMAN, BIKE"},
      {"tables/Table_Map_Wave.tsv", "16\t16\t1\t6\t2", "16\t16\t1\t0\t2",
       "tables/Table_Map_Wave.tsv:18: WAVE 16: only the destroyer breaks, and the helicopter flies over, the obstacles of "
       "entries 4 (ROAD_OBSTACLE_1), 9 (ROAD_OBSTACLE_2), 13 (ROAD_OBSTACLE_3), and no button offers DESTROYER (6) or "
       "HELICOPTER (7): the stage offers CAR, HUMAN, BIKE"},
      // No car, bike or off-road vehicle can move on off-road terrain: stage 3 offers just those.
      {"tables/Table_Map_Event_Type.tsv", "3\tOffRoad\t2\t7.0\t10.0\t12.0\t28.0", "3\tOffRoad\t2\t7.0\t0\t0\t0",
       "tables/Table_Map_Wave.tsv:5: WAVE 3: none of the offered forms (CAR, OFFROAD, BIKE) moves on OFFROAD terrain (power 0 "
       "or less in Table_Map_Event_Type), which entries 3 (OFFROAD), 4 (OFFROAD), 5 (OFFROAD) needs"},
      // What a segment holds comes from its file: a warning volume turns the road into a wall.
      {"segments/00_ROAD.json", "\"boxes\": [\n",
       "\"boxes\": [\n    {\"name\": \"Warn\", \"size\": [12, 30, 2], \"position\": [0, 15, 7], \"collider\": \"trigger\", "
       "\"tag\": \"Obstacle_DontDestroy\"},\n",
       "tables/Table_Map_Wave.tsv:3: WAVE 1: only the helicopter gets over the wall of entries 1 (ROAD), 2 (ROAD), 3 (ROAD), "
       "4 (ROAD), and no button offers HELICOPTER (7): the stage offers CAR, BIKE, HUMAN"},
      // Stage 12 (line 14): water right after its first jump, and stage 22 (line 24): stairs one
      // segment after its wall's drop.
      {"tables/Table_Map_Wave.tsv", "2.9\t0/6/0/0/3", "2.9\t0/6/3/0/3",
       "tables/Table_Map_Wave.tsv:14: WAVE 12: entry 3 (WATER) comes right after the jump of entry 2 (JUMP_ROAD): a "
       "racer flying the gap comes down in the water; put a level road segment between them"},
      {"tables/Table_Map_Wave.tsv", "9/0/0/7/8/10/0/0/0/7/8", "9/0/0/7/8/10/0/7/8/0/0",
       "tables/Table_Map_Wave.tsv:24: WAVE 22: the stairs of entry 12 (STAIR_UP) come within two segments of the drop of "
       "entry 10 (WALL_DOWN): a racer falling from the wall lands on the stair roof; leave at least two level segments "
       "between them"},
      {"segments/09_WALL_UP.json", "\"tag\": \"Altitude\"", "\"tag\": \"Altitud\"",
       "segments/09_WALL_UP.json:7: boxes[1].tag: \"Altitud\" is not a tag the racers know"},
  };
  for (const Case& c : cases) {
    // Made inside the loop so that each case starts from shipped data and its folder is removed
    // before the next case builds its own.
    AssetsCopy copy;
    copy.Replace(copy.dir / c.file, c.from, c.to);
    const ToolRun r = Tool("validate " + copy.tables.string());
    EXPECT_EQ(r.status, 1) << c.expected;
    // Joining the folder and the whole message as a path only puts a separator between them, which
    // gives the full "FILE:LINE: message" text.
    EXPECT_NE(r.err.find((copy.dir / c.expected).string()), std::string::npos) << "expected: " << c.expected << "\ngot:\n" << r.err;
  }
}

// Counterpart of the stage 16 case above: form 0 in place of the destroyer (6) is an error, while
// the helicopter (7) in the same place passes.
TEST(SegmentCrossing, TheHelicopterAloneIsEnoughForAnObstacle) {
  AssetsCopy copy;
  copy.Replace(copy.tables / "Table_Map_Wave.tsv", "16\t16\t1\t6\t2", "16\t16\t1\t7\t2");
  const ToolRun r = Tool("validate " + copy.tables.string());
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(SegmentCrossing, SegmentsFolderCanBeNamedOrLeftOut) {
  AssetsCopy copy;
  const fs::path elsewhere = copy.dir / "pieces";
  fs::rename(copy.segments, elsewhere);
  ToolRun r = Tool("validate " + copy.tables.string());
  EXPECT_EQ(r.status, 0) << "no pieces beside the tables: only the tables are checked\n" << r.err;
  EXPECT_EQ(r.out.find("Every stage"), std::string::npos) << r.out;

  // One edit causes two problems: kind WALL_UP now has two files, and kind 10 has none.
  copy.Replace(elsewhere / "10_WALL_DOWN.json", "\"kind\": \"WALL_DOWN\"", "\"kind\": \"WALL_UP\"");
  r = Tool("validate " + copy.tables.string() + " --segments " + elsewhere.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find((elsewhere / "10_WALL_DOWN.json").string() + ":1: kind: WALL_UP is already defined by 09_WALL_UP.json"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(elsewhere.string() + ":0: no file for segment kind 10 (WALL_DOWN)"), std::string::npos) << r.err;

  // A folder named with --segments must exist, unlike the default one, whose absence was accepted
  // above.
  EXPECT_EQ(Tool("validate " + copy.tables.string() + " --segments " + (copy.dir / "none").string()).status, 2);
}

}  // namespace
