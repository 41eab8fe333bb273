/*
 * Checks that loading the table files either succeeds or stops with an exception naming the file
 * and the reason. Each test works on a temporary copy of the shipped tables, overwrites some of
 * them and loads the whole directory, so the originals are never changed. The copy is removed when
 * its TableCopy goes out of scope.
 */
#include "data/TableAssets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Korvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A copy of the shipped tables with one file replaced.
struct TableCopy {
  // The process id keeps test processes running side by side apart. Within one process the path is
  // the same for each copy, so only one TableCopy may exist at a time.
  fs::path dir = fs::temp_directory_path() / ("korvane-table-assets-" + std::to_string(::getpid()));
  TableCopy() {
    // Clears what an earlier run that ended abruptly may have left under the same process id.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(fs::path(KORVANE_ASSETS_DIR) / "tables"))
      fs::copy_file(e.path(), dir / e.path().filename());
  }
  ~TableCopy() { fs::remove_all(dir); }
  std::string Read(const std::string& file) const {
    std::ifstream in(dir / file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // tables are loaded.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file, std::ios::binary) << text; }
};

// The game cannot go on without a table's records: loading stops with the file and the reason,
// before any scene is built on an empty table.
TEST(TableAssets, ATableThatCannotBeReadStopsTheLoadNamingTheFile) {
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    std::string problem;
  };
  // Positions count from 1. In {"INDEX": 1e400} the number starts at column 11, and it exceeds the
  // largest double, about 1.8e308. With 50000 opening brackets, the 65th is the first beyond the
  // limit of 64, so parsing ends there.
  const std::vector<Case> cases = {
      {"a text in a number column", "Table_Transform.tsv", "INDEX\tTRANSFORM_TYPE\nx\t1\n",
       "the table cannot be read: Exception : field \"Items[0].INDEX\": expected an integer, got \"x\""},
      {"number too large for a double", "Table_Ability_Booster.json", "[\n{\"INDEX\": 1e400}]",
       "the table cannot be read: line 2, column 11: the number 1e400 is too large"},
      {"deep nesting", "Table_Config_Data.json", std::string(50000, '['),
       "line 1, column 65: nested more than 64 levels deep"},
      {"not an array", "Table_Ability_CoolTime.json", "{\"Rows\": 1e999}", "line 1, column 10: the number 1e999 is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableCopy copy;
    copy.Write(c.file, c.text);
    try {
      LoadTableAssets(copy.dir);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr((copy.dir / c.file).string() + ": " + c.problem));
    }
  }
}

TEST(TableAssets, AByteOrderMarkIsDroppedFromEveryKindOfTable) {
  TableCopy copy;
  for (const char* file : {"Table_Config_Data.json", "Table_Transform.tsv"})
    copy.Write(file, "\xEF\xBB\xBF" + copy.Read(file));
  const TableAssets withMark = LoadTableAssets(copy.dir);
  const TableAssets shipped = LoadTableAssets(fs::path(KORVANE_ASSETS_DIR) / "tables");
  ASSERT_NE(withMark.transform->GetDataArray(), nullptr);
  ASSERT_EQ(withMark.transform->GetDataArray()->size(), shipped.transform->GetDataArray()->size());
  // A mark left in place would become part of the first header name, and the INDEX column would no
  // longer be recognised.
  EXPECT_EQ(withMark.transform->GetDataArray()->front().INDEX, shipped.transform->GetDataArray()->front().INDEX);
  EXPECT_EQ(withMark.config->GetDataArray()->size(), shipped.config->GetDataArray()->size());
}

}  // namespace
}  // namespace Korvane
