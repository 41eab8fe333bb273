/*
 * Runs the built game with its headless options and checks what it prints, what it writes and how
 * it exits. The fixture gives each test its own folder, which holds the preferences, the replay
 * files and the event files, and deletes it at the end. Korvane runs one command there and returns
 * its status with the combined output. Commands within one test share the preferences file, so
 * progress carries over unless the test removes it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct CommandResult {
  int status;
  std::string out;
};

// Runs the game with its own data folder and preferences file; stdout and stderr together.
class HeadlessCommand : public ::testing::Test {
 protected:
  // The test's name is part of the folder, so two tests never meet in one folder even when they
  // run in the same process.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("korvane-headless-cmd-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());

  HeadlessCommand() { std::filesystem::create_directories(dir); }
  ~HeadlessCommand() override { std::filesystem::remove_all(dir); }

  CommandResult Korvane(const std::string& args) const {
    // The error stream is merged into the output because the refusal messages are checked in the
    // same string as the results.
    const std::string cmd = "XDG_DATA_HOME=" + dir.string() + " " + KORVANE_GAME_EXE + " --prefs " +
                            (dir / "prefs.json").string() + " " + args + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
    // The pointer is released so that pclose runs here, where its status can be kept, and not a
    // second time in the deleter.
    const int raw = pclose(pipe.release());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
  }

  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(HeadlessCommand, BadValuesAreRefusedWithTheReasonAndExitTwo) {
  struct Case {
    std::string args;
    std::string message;
  };
  // Zero and a word fail as numbers, while 31 is a valid number that fails against the game's 30
  // stages. For the seed and the bot only the option's name is required in the message.
  const Case cases[] = {
      {"--headless --stage 0", "--stage: expected a whole number from 1, got \"0\""},
      {"--headless --stage two", "--stage: expected a whole number from 1, got \"two\""},
      {"--headless --stage 31", "--stage 31: the game has stages 1 to 30"},
      {"--headless --races 0", "--races: expected a whole number from 1, got \"0\""},
      {"--headless --seed -1", "--seed"},
      {"--headless --bot sometimes", "--bot"},
      {"--headless --events /no/such/folder/events.jsonl", "--events /no/such/folder/events.jsonl: cannot be written"},
      {"--stage 2", "--stage requires --headless"},
      {"--races 2", "--races requires --headless"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CommandResult r = Korvane(c.args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

// A bad replay is one line naming the file and the line of it, and exit 2; nothing is played.
TEST_F(HeadlessCommand, ABadReplayIsOneMessageNamingTheFileAndItsLine) {
  struct Case {
    std::string name;
    std::string text;
    std::string place;
    std::string message;
  };
  // 5184001 is one more than 24 x 60 x 60 x 60, the frames of a day at 60 a second. The third text
  // has Windows line ends, which must not disturb the line count. The last one has no line to
  // blame for the missing end, so its final line is named.
  const Case cases[] = {
      {"deep.replay", "korvane-replay 1\nprefs " + std::string(100000, '[') + "\n9 end\n", ":2: ", "nested more than 64 levels deep"},
      {"endless.replay", "korvane-replay 1\n# a day and a frame\n5184001 end\n", ":3: ", "is past the last a replay may have"},
      {"nan.replay", "korvane-replay 1\r\n3 resize nan 2\r\n9 end\r\n", ":2: ", "\"resize\" takes a width and a height"},
      {"short.replay", "korvane-replay 1\n3 key Space\n", ":2: ", "no \"end\" line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir / c.name;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game opens it.
    std::ofstream(file, std::ios::binary) << c.text;
    const CommandResult r = Korvane("--headless --replay " + file.string());
    EXPECT_EQ(r.status, 2) << r.out;
    const std::string told = "korvane: " + file.string() + c.place;
    EXPECT_NE(r.out.find(told), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // The first and the last place where the path occurs are the same only if it occurs once.
    EXPECT_EQ(r.out.find(file.string()), r.out.rfind(file.string())) << "the file is named once: " << r.out;
    EXPECT_EQ(r.out.find("replay: "), std::string::npos) << "nothing was played: " << r.out;
  }
  const CommandResult folder = Korvane("--headless --replay " + dir.string());
  EXPECT_EQ(folder.status, 2) << folder.out;
  EXPECT_NE(folder.out.find("korvane: " + dir.string() + ": is a folder, not a replay file"), std::string::npos)
      << folder.out;
}

TEST_F(HeadlessCommand, ARaceUnderAFixedSeedWritesTheSameEventsEveryRun) {
  std::string lines[2], events[2];
  for (int i = 0; i < 2; ++i) {
    // The first run leaves its preferences behind; without this the second run would start from
    // them and the two could differ.
    std::filesystem::remove(dir / "prefs.json");
    const auto file = dir / ("events" + std::to_string(i) + ".jsonl");
    const CommandResult r = Korvane("--headless --stage 1 --seed 42 --events " + file.string());
    ASSERT_EQ(r.status, 0) << r.out;
    // Cuts out the line of the first race alone. If it is missing, substr throws and the test
    // fails here.
    lines[i] = r.out.substr(r.out.find("race 1: "));
    lines[i] = lines[i].substr(0, lines[i].find('\n'));
    events[i] = Read(file);
  }
  // The place itself is left open; what counts is that both runs agree on the whole line.
  EXPECT_EQ(lines[0].rfind("race 1: stage 1, place ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[0], lines[1]);
  // Checked on the first run only, since the comparison at the end carries it over to the second.
  // It also keeps two empty files from passing as equal.
  EXPECT_NE(events[0].find("\"event\":\"race_start\""), std::string::npos) << events[0];
  EXPECT_NE(events[0].find("\"racer\":\"player\""), std::string::npos) << events[0];
  EXPECT_EQ(events[0], events[1]);
}

TEST_F(HeadlessCommand, PrintsALinePerRaceAndASummary) {
  const CommandResult r = Korvane("--headless --stage 1 --races 2");
  ASSERT_EQ(r.status, 0) << r.out;
  // The stage option sets only where the series starts: after first place on stage 1, the second
  // race is on stage 2.
  EXPECT_NE(r.out.find("race 1: stage 1, place 1, finish "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("race 2: stage 2, place "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("summary: 2 races, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", 0 error lines"), std::string::npos) << r.out;
}

}  // namespace
