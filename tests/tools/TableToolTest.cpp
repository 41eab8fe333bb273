/*
 * Drives the table tool's `validate`, `parse-tsv` and `records` commands and checks exit status,
 * output and error text. Shipped tables must pass without a word; for bad input, a test edits or
 * overwrites files in a BrokenCopy, runs the tool on it and searches the error output for the
 * expected message. Status 1 stands for data that was read and found bad, 2 for a wrong command
 * line or an input that cannot be used as a table. Messages are matched as substrings, so a case
 * may cause further reports without failing.
 */
#include <gtest/gtest.h>

#include "tools/ToolRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "framework/NuvixLab/JsonHelper.h"

namespace fs = std::filesystem;

namespace {

using tooltest::Slurp;
using tooltest::Tool;
using tooltest::ToolRun;

const fs::path kShipped = fs::path(KORVANE_ASSETS_DIR) / "tables";

// A copy of the shipped tables that a test may break.
struct BrokenCopy {
  // Shared by every BrokenCopy of this process, so only one may be alive at a time; the tests with
  // case loops rely on each copy being destroyed before the next is made.
  fs::path dir = fs::temp_directory_path() / ("korvane-tables-" + std::to_string(::getpid()));
  BrokenCopy() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Takes the entries one by one and expects a flat folder: copy_file throws on a subfolder.
    for (const auto& e : fs::directory_iterator(kShipped)) fs::copy_file(e.path(), dir / e.path().filename());
  }
  ~BrokenCopy() { fs::remove_all(dir); }
  // Edits the first match only. When `from` is absent the test fails, yet ASSERT_NE leaves just
  // this method and the caller carries on with the unedited file.
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = Slurp(dir / file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(dir / file, std::ios::binary) << text;
  }
  // Creates the file or replaces its whole content; binary mode lets through the control bytes and
  // bare carriage returns that some cases need.
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file, std::ios::binary) << text; }
};

TEST(TableTool, ShippedTablesAreValid) {
  const ToolRun r = Tool("validate " + kShipped.string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(TableTool, ParseTsvPrintsExactlyTheConversion) {
  for (const char* name : {"Table_Map_Wave.tsv", "Table_Transform.tsv", "Table_Map_Event_Type.tsv"}) {
    const ToolRun r = Tool("parse-tsv " + (kShipped / name).string());
    EXPECT_EQ(r.status, 0);
    // The expected text comes from running the converter here on the same bytes, so the command
    // may neither reformat nor add anything.
    EXPECT_EQ(r.out, NuvixLab::JsonHelper::ParseTabDelimited(Slurp(kShipped / name))) << name;
  }
}

TEST(TableTool, RecordsRoundTripTheShippedTables) {
  const ToolRun r = Tool("records Table_Transform " + (kShipped / "Table_Transform.tsv").string());
  ASSERT_EQ(r.status, 0) << r.err;
  // The first 69 characters cover the key order and the types: INDEX is the number 1, not the
  // string "1". Changing the literal means changing the length with it.
  EXPECT_EQ(r.out.substr(0, 69), R"([{"INDEX":1,"TRANSFORM_NAME":"Human","TRANSFORM_TYPE":0,"ACCEL_POWER")");
  const ToolRun pretty = Tool("records Table_Ability_Booster " + (kShipped / "Table_Ability_Booster.json").string() + " --pretty");
  ASSERT_EQ(pretty.status, 0) << pretty.err;
  // Twenty characters are enough to show the layout: one row per object, indented by four spaces a
  // level.
  EXPECT_EQ(pretty.out.substr(0, 20), "[\n    {\n        \"IND");
}

TEST(TableTool, RecordsWithNamingAndExplicitKind) {
  BrokenCopy copy;
  // The .txt name says neither TSV nor JSON, so --from has to state the format. The header is in
  // camel case, and --naming must turn mapName into MAP_NAME for the column to be found.
  copy.Write("camel.txt", "index\tmapName\tmapIndex\n1\tRoad\t0\n");
  const ToolRun r = Tool("records Table_Map_Event_Type " + (copy.dir / "camel.txt").string() +
                     " --from tsv --naming camel-to-snake-upper");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("MAP_NAME":"Road")"), std::string::npos) << r.out;
}

TEST(TableTool, ExitStatusTellsUsageFromBadData) {
  BrokenCopy copy;
  copy.Write("bad.json", R"([{"INDEX":"one"}])");
  struct Case {
    std::string args;
    int status;
  };
  // bad.json holds a string where INDEX needs a number, yet gives 1 only when the rest of the
  // command is right. With an unknown table or the format `yaml` the status is 2, so a wrong
  // command line outranks bad data.
  const Case cases[] = {
      {"--help", 0},
      {"", 2},
      {"frobnicate", 2},
      {"parse-tsv", 2},
      {"parse-tsv /no/such/file.tsv", 2},
      {"records Table_Nope " + (copy.dir / "bad.json").string(), 2},
      {"records Table_Transform " + (copy.dir / "bad.json").string() + " --from yaml", 2},
      {"records Table_Transform " + (copy.dir / "bad.json").string(), 1},
      {"validate /no/such/folder", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool(c.args).status, c.status) << c.args;
}

TEST(TableTool, ValidateReportsEachProblemAtItsLine) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* expected;  // "FILE:LINE: message", FILE relative to the copy
  };
  const Case cases[] = {
      {"Table_Transform.tsv", "2\tCar\t1", "1\tCar\t1", "Table_Transform.tsv:4: INDEX 1 is already used at line 3"},
      {"Table_Transform.tsv", "2\tCar\t1", "2\tCar\t9", "Table_Transform.tsv:4: TRANSFORM_TYPE 9 is not a form (0 to 8)"},
      {"Table_Transform.tsv", "2\tCar\t1", "2\tCar\t0",
       "Table_Transform.tsv:2: no row for TRANSFORM_TYPE 1 (CAR): that form would never accelerate"},
      {"Table_Transform.tsv", "2\tCar\t1", "2\t\t1",
       "Table_Transform.tsv:4: empty cell in column 2 (\"TRANSFORM_NAME\"): the values after it would move one column left"},
      {"Table_Transform.tsv", "ACCEL_POWER", "ACCEL_POWR", "Table_Transform.tsv:2: unknown column \"ACCEL_POWR\""},
      {"Table_Map_Event_Type.tsv", "2\tPathway\t1", "2\tPathway\t0",
       "Table_Map_Event_Type.tsv:4: MAP_INDEX 0 (ROAD) already has a row at line 3"},
      {"Table_Map_Event_Type.tsv", "2\tPathway\t1", "2\tPathway\t0", "Table_Map_Event_Type.tsv:2: no row for MAP_INDEX 1 (PATHWAY)"},
      {"Table_Map_Wave.tsv", "1\t1\t1\t2\t0\t1.5\t2.6", "1\t1\t1\t2\t12\t1.5\t2.6",
       "Table_Map_Wave.tsv:3: SELECTED_TYPE_RIGHT is 12, not a form (0 to 8)"},
      {"Table_Map_Wave.tsv", "1\t1\t1\t2\t0\t1.5\t2.6", "1\t1\t1\t2\t0\t2.7\t2.6",
       "Table_Map_Wave.tsv:3: AI1_TRANSFORM_TIME_MIN (2.7) is above AI1_TRANSFORM_TIME_MAX (2.6)"},
      {"Table_Map_Wave.tsv", "0/0/0/0/4/4/4", "0/0/0/0/4/4/",
       "Table_Map_Wave.tsv:3: MAP_TYPE_INDEX_ORDER \"0/0/0/0/4/4/\": entry 7 is empty"},
      {"Table_Map_Wave.tsv", "0/0/0/0/4/4/4", "0/0/0/0/4/25/4",
       "Table_Map_Wave.tsv:3: MAP_TYPE_INDEX_ORDER \"0/0/0/0/4/25/4\": entry 6 is 25, not a segment kind (0 to 24)"},
      {"Table_Map_Wave.tsv", "0/0/0/0/4/4/4", "0/0/0/0/4-4/4",
       "Table_Map_Wave.tsv:3: MAP_TYPE_INDEX_ORDER \"0/0/0/0/4-4/4\": entry 5 (\"4-4\") is not a segment number"},
      {"Table_Ability_Booster.json", R"("PLUS_POWER": 12.0)", R"("PLUS_POWER": 4.0)",
       "Table_Ability_Booster.json:21: PLUS_POWER of the last level equals that of the first: the upgrade panel's "
       "percentage divides by their difference, which is zero"},
      {"Table_Ability_CoolTime.json", R"("COOLTIME": 2.0)", R"("COOLTIME": 6.0)",
       "Table_Ability_CoolTime.json:21: COOLTIME of the last level equals that of the first: the upgrade panel's "
       "percentage divides by their difference, which is zero"},
      {"Table_Ability_Booster.json", R"("INDEX": 3, "LEVEL": 3)", R"("INDEX": 3, "LEVEL": 4)",
       "Table_Ability_Booster.json:4: LEVEL 4 where level 3 was expected: levels run 1, 2, 3 ... without gaps or repeats"},
      {"Table_Ability_Booster.json", R"("INDEX": 2, "LEVEL": 2, "PLUS_POWER": 4.4)",
       R"("INDEX": 2, "LEVEL": 2, "PLUS_POWER": "lots")",
       "Table_Ability_Booster.json:3: field \"PLUS_POWER\": expected a number, got \"lots\""},
      {"Table_Ability_Booster.json", R"("INDEX": 2, "LEVEL": 2,)", R"("INDEX": 2, "LEVEL": 2, "LEVL": 2,)",
       "Table_Ability_Booster.json:3: unknown column \"LEVL\""},
      {"Table_Config_Data.json", "\"INDEX\"", "\"INDEX\" ::", "Table_Config_Data.json:"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one edit from showing up in the reports of the next.
    BrokenCopy copy;
    copy.Replace(c.file, c.from, c.to);
    const ToolRun r = Tool("validate " + copy.dir.string());
    EXPECT_EQ(r.status, 1) << c.expected;
    // The expected text may be just a prefix: the broken Table_Config_Data.json case names the
    // file but no line, leaving open where the parser notices the fault.
    EXPECT_NE(r.err.find((copy.dir / c.expected).string()), std::string::npos)
        << "expected: " << c.expected << "\ngot:\n" << r.err;
  }
}

TEST(TableTool, ValidateReportsWholeTableProblems) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Table_Config_Data.json", "[]", "Table_Config_Data.json:1: no rows: the game reads its settings from the first row"},
      {"Table_Map_Wave.tsv", "INDEX\tWAVE\n", "Table_Map_Wave.tsv:1: no stages: the game needs at least one"},
      {"Table_Ability_CoolTime.json", R"([{"INDEX":1,"LEVEL":1,"COOLTIME":5,"VISIBLE_TIME":5,"PRICE":1}])",
       "Table_Ability_CoolTime.json:1: an ability needs at least two levels"},
      {"Table_Ability_CoolTime.json",
       "[{\"INDEX\":1,\"LEVEL\":1,\"COOLTIME\":5,\"VISIBLE_TIME\":5,\"PRICE\":1},\n"
       "{\"INDEX\":2,\"LEVEL\":2,\"COOLTIME\":5,\"VISIBLE_TIME\":5,\"PRICE\":1}]",
       "Table_Ability_CoolTime.json:2: COOLTIME of the last level equals that of the first"},
  };
  for (const Case& c : cases) {
    BrokenCopy copy;
    copy.Write(c.file, c.text);
    const ToolRun r = Tool("validate " + copy.dir.string());
    EXPECT_EQ(r.status, 1) << c.expected;
    EXPECT_NE(r.err.find((copy.dir / c.expected).string()), std::string::npos)
        << "expected: " << c.expected << "\ngot:\n" << r.err;
  }
  BrokenCopy copy;
  fs::remove(copy.dir / "Table_Transform.tsv");
  const ToolRun r = Tool("validate " + copy.dir.string());
  EXPECT_EQ(r.status, 1);
  // A table without a file has no line to report, so the message names the table and both file
  // names that would be accepted.
  EXPECT_NE(r.err.find("no table Table_Transform (expected Table_Transform.tsv or Table_Transform.json)"),
            std::string::npos)
      << r.err;
}

}  // namespace

namespace {

// Bytes and numbers a spreadsheet or an editor may leave in a table: each is one problem at its
// line, never a crash of the tool.
TEST(TableTool, ValidateReportsBadBytesAndHugeNumbersAtTheirLine) {
  // The texts are std::string, not const char*, because one holds a NUL byte. That one also passes
  // its length, 7, since construction from a plain literal would stop at the NUL.
  struct Case {
    const char* name;
    std::string file;
    std::string from;  // empty: the whole file is `to`
    std::string to;
    std::string expected;  // "FILE:LINE: message" (a prefix of it)
  };
  const std::string bom = "\xEF\xBB\xBF";
  // Positions count from 1: in the cell C, 0xFF, r the bad byte is byte 2. 1e400 is beyond the
  // largest double, about 1.8e308. With nesting limited to 64 levels, the 65th bracket is the
  // first one refused, hence column 65 however many follow. For the two huge numbers the expected
  // text stops after "column ", so the exact column is left open.
  const std::vector<Case> cases = {
      {"quote in a header", "Table_Transform.tsv", "ACCEL_POWER", "ACCEL\"POWER", "Table_Transform.tsv:2: unknown column \"ACCEL\"POWER\""},
      {"control character", "Table_Transform.tsv", "2\tCar\t1", "2\tC\x01r\t1",
       "Table_Transform.tsv:4: cell 2 holds the control character 0x01"},
      {"NUL", "Table_Transform.tsv", "2\tCar\t1", std::string("2\tC\0r\t1", 7), "Table_Transform.tsv:4: cell 2 holds the control character 0x00"},
      {"broken UTF-8", "Table_Transform.tsv", "2\tCar\t1", "2\tC\xff" "r\t1", "Table_Transform.tsv:4: cell 2 is not valid UTF-8 (byte 2 of the cell)"},
      {"carriage returns alone", "Table_Transform.tsv", "", "INDEX\tTRANSFORM_NAME\rint\tstring\r1\tHuman",
       "Table_Transform.tsv:1: the lines end in a carriage return alone"},
      {"number too large for a double", "Table_Ability_Booster.json", R"("PLUS_POWER": 4.4)", R"("PLUS_POWER": 1e400)",
       "Table_Ability_Booster.json:3: column "},
      {"400-digit integer", "Table_Ability_Booster.json", R"("INDEX": 2,)", "\"INDEX\": " + std::string(400, '9') + ",",
       "Table_Ability_Booster.json:3: column "},
      {"deep nesting", "Table_Config_Data.json", "", std::string(100000, '['),
       "Table_Config_Data.json:1: column 65: nested more than 64 levels deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrokenCopy copy;
    // An empty `from` cannot go through Replace: it would match at position 0 and put `to` in
    // front of the shipped text instead of replacing it.
    if (c.from.empty()) copy.Write(c.file, c.to);
    else copy.Replace(c.file, c.from, c.to);
    const ToolRun r = Tool("validate " + copy.dir.string());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find((copy.dir / c.expected).string()), std::string::npos) << "expected: " << c.expected << "\ngot:\n" << r.err;
  }

  // A byte-order mark is no problem at all.
  BrokenCopy copy;
  // One JSON and one TSV table get the mark, so both formats are covered in a single run.
  copy.Write("Table_Config_Data.json", bom + Slurp(kShipped / "Table_Config_Data.json"));
  copy.Write("Table_Transform.tsv", bom + Slurp(kShipped / "Table_Transform.tsv"));
  const ToolRun r = Tool("validate " + copy.dir.string());
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(TableTool, FoldersAndBrokenBytesGetAClearAnswerFromEveryCommand) {
  BrokenCopy copy;
  const fs::path folder = copy.dir / "Table_Transform.tsv.d";
  fs::create_directories(folder);
  // `records` and `parse-tsv` must refuse a folder in the same words, with status 2 because there
  // is no table to judge.
  for (const std::string& args : {"records Table_Transform " + folder.string() + " --from tsv", "parse-tsv " + folder.string()}) {
    SCOPED_TRACE(args);
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(folder.string() + ": is a folder, not a table file"), std::string::npos) << r.err;
  }

  // One small table with three troubles: a quote in a column name, a byte that is never valid in
  // UTF-8, and a control character.
  copy.Write("broken.tsv", "A\"B\tC\n1\t\xff\x01\n");
  const ToolRun parsed = Tool("parse-tsv " + (copy.dir / "broken.tsv").string());
  EXPECT_EQ(parsed.status, 1);
  EXPECT_EQ(parsed.out, "[{\"A\\\"B\":1,\"C\":\"\xEF\xBF\xBD\\u0001\"}]");
  EXPECT_TRUE(nlohmann::json::accept(parsed.out));
  EXPECT_NE(parsed.err.find((copy.dir / "broken.tsv").string() + ":2: byte 3 of the line is not valid UTF-8"), std::string::npos)
      << parsed.err;

  // A failed read names the reason once, without the table's text a second time.
  copy.Replace("Table_Ability_Booster.json", R"("PLUS_POWER": 4.4)", R"("PLUS_POWER": "lots")");
  const ToolRun records = Tool("records Table_Ability_Booster " + (copy.dir / "Table_Ability_Booster.json").string());
  EXPECT_EQ(records.status, 1);
  // Items counts from 0, so Items[1] is the row with INDEX 2.
  EXPECT_NE(records.err.find("the table cannot be read: Exception : field \"Items[1].PLUS_POWER\": expected a number, got \"lots\""),
            std::string::npos)
      << records.err;
  std::size_t copies = 0;
  // This piece runs on into the next column's name, so it matches the row as written in the table
  // and not the field name quoted in the message.
  const std::string row = R"("PLUS_POWER": "lots", "RECOVORY_TIME")";
  // Each search starts one past the last match; starting at the match itself would find it again
  // forever.
  for (std::size_t at = records.err.find(row); at != std::string::npos; at = records.err.find(row, at + 1)) ++copies;
  EXPECT_EQ(copies, 1u) << records.err;
}

}  // namespace
