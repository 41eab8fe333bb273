/*
 * Runs the built game as a separate process through the shell and judges it by its exit status and
 * standard output. RunGame gives each run an empty data folder and removes it afterwards, so runs
 * share no saved state. The last test swaps one table in a copied asset folder, leaving the
 * shipped files untouched.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Result {
  // The exit code, or -1 when the process did not exit normally, such as when a signal ended it.
  int status;
  std::string out;
};

Result RunGame(const std::string& args) {
  const auto data = std::filesystem::temp_directory_path() / ("korvane-game-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  const std::string cmd = "XDG_DATA_HOME=" + data.string() + " " + KORVANE_GAME_EXE + " " + args + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  char buf[512];
  while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
  // Closed by hand because the exit status comes from pclose, and the smart pointer's deleter
  // would discard it.
  const int raw = pclose(pipe.release());
  std::filesystem::remove_all(data);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

TEST(GameCommand, LoadsTheShippedTablesAndSummarisesThem) {
  const Result r = RunGame("--summary");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("stages:           30 (tracks of 7 to 25 segments)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("booster levels:   20"), std::string::npos) << r.out;
}

TEST(GameCommand, HelpVersionAndBadOptions) {
  EXPECT_EQ(RunGame("--help").status, 0);
  const Result v = RunGame("--version");
  EXPECT_EQ(v.status, 0);
  // Finding the text at position 0 means that the output starts with it.
  EXPECT_EQ(v.out.rfind("korvane ", 0), 0u) << v.out;
  EXPECT_NE(RunGame("--no-such-option").status, 0);
  EXPECT_NE(RunGame("--assets /no/such/folder").status, 0);
  // An empty path would quietly mean the player's real file.
  EXPECT_EQ(RunGame("--prefs ''").status, 2);
  EXPECT_EQ(RunGame("--headless --prefs ''").status, 2);
}

// A copy of the shipped assets with one table broken: the game stops at once with status 1,
// naming the file, instead of building a scene on a table it could not read.
TEST(GameCommand, ATableThatCannotBeReadStopsTheGameWithStatusOne) {
  namespace fs = std::filesystem;
  const fs::path assets = fs::temp_directory_path() / ("korvane-game-assets-" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::copy(KORVANE_ASSETS_DIR, assets, fs::copy_options::recursive);
  // The first text has an index that is not a number; the second uses index 1 twice.
  for (const char* text : {"INDEX\tTRANSFORM_TYPE\nx\t1\n", "INDEX\tTRANSFORM_TYPE\n1\t1\n1\t2\n"}) {
    SCOPED_TRACE(text);
    {
      std::FILE* table = std::fopen((assets / "tables" / "Table_Transform.tsv").c_str(), "wb");
      ASSERT_NE(table, nullptr);
      std::fputs(text, table);
      // Closed before the game runs, so the buffered text is in the file by then.
      std::fclose(table);
    }
    for (const std::string& mode : {std::string(), std::string("--headless ")}) {
      const Result r = RunGame(mode + "--assets " + assets.string());
      EXPECT_EQ(r.status, 1) << mode << r.out;
    }
  }
  fs::remove_all(assets);
}

}  // namespace
