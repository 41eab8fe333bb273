// The game in a real window under Xvfb (Mesa's software GL), driven by scripts of inputs at
// game times, judged by what a player sees: regions, colours and differences of screenshots,
// never their bytes; and by what the game wrote down (events, preferences).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "WindowHarness.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct WindowTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("korvane-window-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  VirtualDisplay display;

  WindowTest() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~WindowTest() override { fs::remove_all(dir); }

  fs::path Script(const std::string& text) const {
    const fs::path file = dir / "script.txt";
    std::ofstream(file) << text;
    return file;
  }
  fs::path Shot(const std::string& name) const { return dir / (name + ".png"); }

  // The game with a script, its events and its preferences in this test's folder.
  GameRun Play(const std::string& script, const std::string& more = "") {
    const fs::path file = Script(script);
    // Shots are named in the script by a placeholder for the test's folder.
    std::string text = ReadText(file);
    for (std::size_t at; (at = text.find("@/")) != std::string::npos;) text.replace(at, 2, dir.string() + "/");
    std::ofstream(file) << text;
    return RunGame(display, dir / "data",
                   "--script " + file.string() + " --events " + (dir / "events.jsonl").string() + " --prefs " +
                       (dir / "prefs.json").string() + " " + more);
  }

  // The events the game wrote, as JSON objects.
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> events;
    std::ifstream in(dir / "events.jsonl");
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
  }
  std::vector<std::string> Screens() const {
    std::vector<std::string> screens;
    for (const auto& e : Events())
      if (e["event"] == "screen") screens.push_back(e["name"]);
    return screens;
  }
  int PrefsInt(const std::string& key) const {
    const nlohmann::json prefs = nlohmann::json::parse(ReadText(dir / "prefs.json"), nullptr, false);
    if (!prefs.is_object() || !prefs["values"].contains(key)) return -1;
    return prefs["values"][key]["int"].get<int>();
  }
};

// From the app-start screen to a race: tap anywhere, then the title's start button by mouse.
constexpr const char* kToTheRace = R"(
0.5 shot @/appstart.png
+0 tap 0.5 0.5
+1.5 expect Title
+0 shot @/title.png
+0 tap 0.5 0.85
+2 expect InGame
)";

TEST_F(WindowTest, TheTitleIsDrawnWithItsStartButtonWhereTheLayoutPutsIt) {
  ASSERT_TRUE(display.Ok());
  const GameRun run = Play(std::string(kToTheRace) + "+0 close\n");
  ASSERT_EQ(run.status, 0) << run.output;
  const Picture title = ReadPng(Shot("title"));
  ASSERT_FALSE(title.Empty()) << run.output;
  EXPECT_EQ(title.width, 540);
  EXPECT_EQ(title.height, 960);
  // Not black, not one flat colour.
  EXPECT_GT(title.MeanOf(0, 0, 1, 1).Brightness(), 40.0);
  // The start button: 320 x 110 canvas units, its centre 150 above the bottom, in the middle.
  const Picture::Mean button = title.MeanOf(0.40, 0.83, 0.60, 0.86);
  const Picture::Mean beside = title.MeanOf(0.02, 0.83, 0.12, 0.86);
  EXPECT_GT(std::abs(button.r - beside.r) + std::abs(button.g - beside.g) + std::abs(button.b - beside.b), 60.0)
      << "the start button does not stand out from the ground beside it";
  // The tap on its place began the race.
  EXPECT_THAT(Screens(), ::testing::ElementsAre("AppStart", "Title", "InGame"));
}

TEST_F(WindowTest, TheRacersMoveAndAKeyMorphsThePlayer) {
  ASSERT_TRUE(display.Ok());
  const GameRun run = Play(std::string(kToTheRace) + R"(
+3 shot @/race1.png
+1 shot @/race2.png
+0 key 2
+1.5 key 3
+1.5 close
)",
                           "--draw-every 15");
  ASSERT_EQ(run.status, 0) << run.output;
  const Picture a = ReadPng(Shot("race1")), b = ReadPng(Shot("race2"));
  ASSERT_FALSE(a.Empty());
  ASSERT_FALSE(b.Empty());
  // A second of racing moves the track under the camera: the road and the racers change.
  EXPECT_GT(Difference(a, b, 0, 0.3, 1, 1), 4.0);
  // Each key press asked for one of the offered forms: the player morphs at least once more
  // after the race's first form.
  int forms = 0;
  for (const auto& e : Events()) forms += e["event"] == "form" ? 1 : 0;
  EXPECT_GE(forms, 3) << ReadText(dir / "events.jsonl");
}

TEST_F(WindowTest, EscShowsThePauseScreenAndEnterResumes) {
  ASSERT_TRUE(display.Ok());
  const GameRun run = Play(std::string(kToTheRace) + R"(
+1 shot @/racing.png
+0 key Esc
+0.5 shot @/paused.png
+0 key Enter
+0.5 shot @/resumed.png
+0 close
)");
  ASSERT_EQ(run.status, 0) << run.output;
  const Picture racing = ReadPng(Shot("racing")), paused = ReadPng(Shot("paused")), resumed = ReadPng(Shot("resumed"));
  ASSERT_FALSE(paused.Empty());
  // The pause panel darkens the whole race, and its frame sits in the middle.
  EXPECT_LT(paused.MeanOf(0, 0, 1, 0.2).Brightness(), 0.7 * racing.MeanOf(0, 0, 1, 0.2).Brightness());
  EXPECT_GT(Difference(paused, resumed, 0.2, 0.3, 0.8, 0.7), 10.0) << "the pause frame did not go away";
  EXPECT_GT(resumed.MeanOf(0, 0, 1, 0.2).Brightness(), 0.8 * racing.MeanOf(0, 0, 1, 0.2).Brightness());
}

TEST_F(WindowTest, AWholeRaceByKeysReachesTheResultAndTheProgressIsSaved) {
  ASSERT_TRUE(display.Ok());
  std::string script = "0.5 key Enter\n+1.5 key Enter\n+2 expect InGame\n";
  for (int i = 0; i < 12; ++i) script += "+1.5 key " + std::to_string(1 + i % 3) + "\n+0.5 key Space\n";
  // Claim the reward, then leave the result screen as its main button offers next.
  script += "+0 wait Result 120\n+2 shot @/result.png\n+0 key Enter\n+4 key Enter\n+0 wait Title 30\n+0 close\n";
  const GameRun run = Play(script, "--draw-every 30");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(Screens(), ::testing::IsSupersetOf({"InGame", "Result", "Title"}));
  EXPECT_FALSE(ReadPng(Shot("result")).Empty());
  // The race's reward is the player's now, in the file (won or not: a lost race pays too).
  EXPECT_GT(PrefsInt("Player_Gold"), 0) << ReadText(dir / "prefs.json");
}

TEST_F(WindowTest, ClosingTheWindowMidRaceKeepsTheProgress) {
  ASSERT_TRUE(display.Ok());
  std::ofstream(dir / "prefs.json") << R"({"version":1,"values":{"WaveNumber":{"int":4},"Player_Gold":{"int":750}}})";
  const GameRun run = Play(std::string(kToTheRace) + "+2 close\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(PrefsInt("WaveNumber"), 4);
  EXPECT_EQ(PrefsInt("Player_Gold"), 750);
  const std::vector<nlohmann::json> events = Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["event"], "quit");
}

TEST_F(WindowTest, AnOpenGlEsContextDrawsTheSameTitle) {
  ASSERT_TRUE(display.Ok());
  const std::string script = "0.5 tap 0.5 0.5\n+1.5 shot @/title.png\n+0 close\n";
  ASSERT_EQ(Play(script).status, 0);
  fs::rename(Shot("title"), Shot("title-gl"));
  const GameRun run = Play(script, "--gles");
  ASSERT_EQ(run.status, 0) << run.output;
  const Picture gl = ReadPng(Shot("title-gl")), gles = ReadPng(Shot("title"));
  ASSERT_FALSE(gles.Empty());
  EXPECT_LT(Difference(gl, gles), 3.0) << "the OpenGL ES 3.0 picture is not the desktop GL one";
}

TEST_F(WindowTest, ARecordedRaceReplaysEventForEventWithAndWithoutTheWindow) {
  ASSERT_TRUE(display.Ok());
  const fs::path replay = dir / "race.replay";
  const GameRun recorded = Play(std::string(kToTheRace) + "+1 key 2\n+1 key Space\n+1 key 3\n+2 close\n",
                                "--draw-every 30 --record " + replay.string());
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  EXPECT_THAT(ReadText(replay), HasSubstr("korvane-replay 1"));
  // The run began from no progress at all, and its replays begin from the same without a word.
  EXPECT_THAT(ReadText(replay), HasSubstr("\nprefs {}\n"));
  EXPECT_THAT(recorded.output, Not(HasSubstr("[error]")));
  const std::string live = ReadText(dir / "events.jsonl");
  ASSERT_THAT(live, HasSubstr("\"InGame\""));

  const fs::path headlessEvents = dir / "headless.jsonl";
  const GameRun headless =
      RunGame(display, dir / "data", "--headless --replay " + replay.string() + " --events " + headlessEvents.string());
  ASSERT_EQ(headless.status, 0) << headless.output;
  EXPECT_EQ(ReadText(headlessEvents), live);
  EXPECT_THAT(headless.output, Not(HasSubstr("[error]")));

  const fs::path windowEvents = dir / "window.jsonl";
  const GameRun window =
      RunGame(display, dir / "data", "--replay " + replay.string() + " --events " + windowEvents.string());
  ASSERT_EQ(window.status, 0) << window.output;
  EXPECT_EQ(ReadText(windowEvents), live);
  EXPECT_THAT(window.output, Not(HasSubstr("[error]")));
}

TEST_F(WindowTest, ABadReplayOrScriptIsToldByFileAndLine) {
  ASSERT_TRUE(display.Ok());
  const fs::path replay = dir / "bad.replay";
  std::ofstream(replay) << "korvane-replay 1\nseed 1\n12 key Tab\n";
  const GameRun bad = RunGame(display, dir / "data", "--replay " + replay.string());
  EXPECT_EQ(bad.status, 2);
  EXPECT_THAT(bad.output, HasSubstr(replay.string() + ":3: \"key\" takes a key name"));
  const GameRun script = RunGame(display, dir / "data", "--script " + Script("0.5 tap 2 0.5\n").string());
  EXPECT_EQ(script.status, 2);
  EXPECT_THAT(script.output, HasSubstr("script.txt:1:"));
}

}  // namespace
}  // namespace window_test
