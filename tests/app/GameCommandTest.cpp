#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Result {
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
  const int raw = pclose(pipe.release());
  std::filesystem::remove_all(data);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

TEST(GameCommand, LoadsTheShippedTablesAndSummarisesThem) {
  const Result r = RunGame("--summary");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("stages:           30 (tracks of 6 to 25 segments)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("booster levels:   20"), std::string::npos) << r.out;
}

TEST(GameCommand, HelpVersionAndBadOptions) {
  EXPECT_EQ(RunGame("--help").status, 0);
  const Result v = RunGame("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out.rfind("korvane ", 0), 0u) << v.out;
  EXPECT_NE(RunGame("--no-such-option").status, 0);
  EXPECT_NE(RunGame("--assets /no/such/folder").status, 0);
}

}  // namespace
