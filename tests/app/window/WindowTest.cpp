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
  std::string PrefsString(const std::string& key) const {
    const nlohmann::json prefs = nlohmann::json::parse(ReadText(dir / "prefs.json"), nullptr, false);
    if (!prefs.is_object() || !prefs["values"].contains(key)) return {};
    return prefs["values"][key]["string"].get<std::string>();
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
  // The app's opening view looks along the start line from beside the track: between the game's
  // name and the horizon it is sky from edge to edge, with nothing standing up into it.
  const Picture appStart = ReadPng(Shot("appstart"));
  ASSERT_FALSE(appStart.Empty());
  for (int strip = 0; strip < 10; ++strip) {
    const Picture::Mean sky = appStart.MeanOf(strip * 0.1, 0.32, strip * 0.1 + 0.1, 0.48);
    EXPECT_GT(sky.b - sky.r, 40.0) << "something that is not sky in strip " << strip << " of the opening view";
  }
}

// The settings popup's three switches (vibration, sound, master volume): each tap turns its
// switch off and greys its button, the file keeps all three, and the next run opens with them
// off and grey; tapped again they are on and blue. Their names show in Korean as well as English.
TEST_F(WindowTest, TheSettingsSwitchesTurnOffGreyAndAreKeptForTheNextRun) {
  ASSERT_TRUE(display.Ok());
  // The switches in a row across the popup's middle; the popup opens from the gear at the top
  // right and closes by its red button.
  constexpr const char* kOpen = "0.5 tap 0.5 0.5\n+1.5 expect Title\n+0 tap 0.893 0.146\n+1 shot @/before.png\n";
  constexpr const char* kTapAll = "+0 tap 0.25 0.479\n+0.5 tap 0.5 0.479\n+0.5 tap 0.75 0.479\n+1 shot @/after.png\n";
  constexpr const char* kClose = "+0 tap 0.852 0.329\n+1 close\n";
  struct Switch {
    const char* name;
    double x;
  };
  const Switch switches[] = {{"vibration", 0.25}, {"sound", 0.5}, {"master volume", 0.75}};
  // The button's own colour, on its rim left of the white picture in its middle.
  const auto blueness = [](const Picture& shot, double x) {
    const Picture::Mean rim = shot.MeanOf(x - 0.074, 0.472, x - 0.06, 0.486);
    return rim.b - rim.r;
  };
  struct Run {
    const char* name;
    bool onBefore;
  };
  for (const Run run : {Run{"first run", true}, Run{"next run", false}}) {
    SCOPED_TRACE(run.name);
    const GameRun game = Play(std::string(kOpen) + kTapAll + kClose);
    ASSERT_EQ(game.status, 0) << game.output;
    const Picture before = ReadPng(Shot("before")), after = ReadPng(Shot("after"));
    ASSERT_FALSE(after.Empty());
    for (const Switch& s : switches) {
      SCOPED_TRACE(s.name);
      EXPECT_GT(run.onBefore ? blueness(before, s.x) : blueness(after, s.x), 120.0) << "an on switch is blue";
      EXPECT_LT(run.onBefore ? blueness(after, s.x) : blueness(before, s.x), 60.0) << "an off switch is grey";
    }
    // Each switch's name in Korean, the line under the English one, is drawn: its place is
    // darker than the bare panel below it.
    for (const Switch& s : switches) {
      SCOPED_TRACE(s.name);
      const double korean = before.MeanOf(s.x - 0.03, 0.583, s.x + 0.03, 0.608).Brightness();
      const double bare = before.MeanOf(s.x - 0.03, 0.64, s.x + 0.03, 0.665).Brightness();
      EXPECT_LT(korean, bare - 15.0) << "no Korean letters under the switch";
    }
    const int on = run.onBefore ? 0 : 1;
    EXPECT_EQ(PrefsInt("VibrationState"), on);
    EXPECT_EQ(PrefsInt("SoundState"), on);
    EXPECT_THAT(PrefsString("VolumeControl.MasterVolume"),
                HasSubstr(run.onBefore ? "\"isMuted\":true" : "\"isMuted\":false"));
  }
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
  // A second of racing takes the racers down the track: their rank bars grow. (The road itself
  // looks much the same a second on, straight and even under a camera that follows the racer.)
  EXPECT_GT(Difference(a, b, 0.09, 0.16, 0.91, 0.24), 4.0);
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
  // The top bar too: its gold coin is dimmed with the race, not drawn over the dimmer.
  EXPECT_LT(paused.MeanOf(0.69, 0.025, 0.75, 0.055).Brightness(),
            0.6 * racing.MeanOf(0.69, 0.025, 0.75, 0.055).Brightness());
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

// From the first frame of a race to its result screen, no frame allocates: the glyphs, lists,
// sounds and ads' room a race needs are made off it. The frames not drawn count towards the
// next one drawn. (A sanitizer's build counts nothing: there the count is left out.)
TEST_F(WindowTest, NoFrameOfARaceOrOfItsResultAllocates) {
  ASSERT_TRUE(display.Ok());
  std::string script = "0.5 key Enter\n+1.5 key Enter\n+2 expect InGame\n";
  for (int i = 0; i < 12; ++i) script += "+1.5 key " + std::to_string(1 + i % 3) + "\n+0.5 key Space\n";
  script += "+0 wait Result 120\n+1 close\n";
  const fs::path statsFile = dir / "frames.json";
  // Without the events' file: writing it down is the test tools' work, not the game's.
  const GameRun run = RunGame(display, dir / "data",
                              "--script " + Script(script).string() + " --prefs " + (dir / "prefs.json").string() +
                                  " --draw-every 5 --frame-stats " + statsFile.string());
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json stats = nlohmann::json::parse(ReadText(statsFile), nullptr, false);
  ASSERT_TRUE(stats.is_object()) << ReadText(statsFile);
  // The race's frames and a second of the result's, one in five drawn.
  EXPECT_GT(stats["race_frames"].get<int>(), 100) << stats.dump();
  if (stats["race_allocations_per_frame_max"].is_null()) GTEST_SKIP() << "this build counts no allocation";
  EXPECT_GT(stats["allocations"].get<std::uint64_t>(), 1000u) << "the counter counts nothing: " << stats.dump();
  EXPECT_EQ(stats["race_allocations_per_frame_max"].get<int>(), 0) << stats.dump();
}

// Closing the window, or a system shutting down (SIGTERM), in the middle of a race is the
// game's quit: the save at quit writes the progress (the level keys the file lacked are in it
// after), well before the script would have ended.
TEST_F(WindowTest, QuittingMidRaceByTheWindowOrBySigtermSavesTheProgress) {
  ASSERT_TRUE(display.Ok());
  const std::pair<const char*, const char*> ways[] = {{"window closed", "+2 close\n"},
                                                      {"SIGTERM", "+2 terminate\n+60 close\n"}};
  for (const auto& [way, ending] : ways) {
    SCOPED_TRACE(way);
    std::ofstream(dir / "prefs.json", std::ios::trunc)
        << R"({"version":1,"values":{"WaveNumber":{"int":4},"Player_Gold":{"int":750}}})";
    const GameRun run = Play(std::string(kToTheRace) + ending);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(PrefsInt("WaveNumber"), 4);
    EXPECT_EQ(PrefsInt("Player_Gold"), 750);
    EXPECT_EQ(PrefsInt("Player_BoosterLevel"), 1) << ReadText(dir / "prefs.json");
    const std::vector<nlohmann::json> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"], "quit");
    EXPECT_LT(events.back()["frame"].get<int>(), 60 * 20);
  }
}

// A rewarded video offered on the title after a gold upgrade: it shows over everything, counts
// down, tells the reward once watched to its end, closes by its button, and the reward is the
// player's (a second level bought by the video).
TEST_F(WindowTest, ARewardedAdIsShownCountedDownClosedAndItsRewardGiven) {
  ASSERT_TRUE(display.Ok());
  // Gold for the first upgrade exactly (the booster's level-1 PRICE in the shipped tables): then
  // the second is offered for a video.
  std::ofstream(dir / "prefs.json") << R"({"version":1,"values":{"Player_Gold":{"int":380}}})";
  // The upgrade buttons: 110 units either side of the middle, 250 above the bottom.
  const GameRun run = Play(R"(
0.5 key Enter
+10 tap 0.296 0.740
+1 shot @/offer.png
+0 tap 0.704 0.740
+1 shot @/ad.png
+31 shot @/earned.png
+0 tap 0.889 0.0625
+1 shot @/after.png
+0 close
)", "--draw-every 30");
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::string> ads;
  for (const nlohmann::json& e : Events())
    if (e["event"] == "ad") ads.push_back(e["what"].get<std::string>() + (e.contains("format") ? " " + e["format"].get<std::string>() : ""));
  EXPECT_THAT(ads, ::testing::ElementsAre("shown rewarded", "reward", "closed"));
  const Picture offer = ReadPng(Shot("offer")), ad = ReadPng(Shot("ad")), earned = ReadPng(Shot("earned")),
                after = ReadPng(Shot("after"));
  ASSERT_FALSE(ad.Empty());
  ASSERT_FALSE(after.Empty());
  // The ad covers the whole screen in its dark panel; the title is back once it is closed.
  EXPECT_LT(ad.MeanOf(0, 0, 1, 1).Brightness(), 0.5 * offer.MeanOf(0, 0, 1, 1).Brightness());
  // Nothing of the title shows through it: under the ad the yellow START button is the panel's
  // own dark blue, as plain as the empty corner beside it.
  const Picture::Mean start = ad.MeanOf(0.3, 0.82, 0.7, 0.9), corner = ad.MeanOf(0.02, 0.82, 0.15, 0.9);
  EXPECT_NEAR(start.r, corner.r, 2.0);
  EXPECT_NEAR(start.g, corner.g, 2.0);
  // Its countdown line (yellow) changes to the reward line; the close button (red) shows at the end.
  EXPECT_GT(Difference(ad, earned, 0.1, 0.52, 0.9, 0.6), 3.0);
  const Picture::Mean close = earned.MeanOf(0.86, 0.04, 0.92, 0.085);
  EXPECT_GT(close.r, close.b + 60) << "no close button";
  EXPECT_GT(after.MeanOf(0, 0, 1, 1).Brightness(), 0.8 * offer.MeanOf(0, 0, 1, 1).Brightness());
  EXPECT_EQ(PrefsInt("Player_BoosterLevel"), 3) << ReadText(dir / "prefs.json");
}

// A game controller plugged in while the game runs drives it (its A the screen's main button,
// its B the right transform button), and pulled out leaves the keyboard working.
TEST_F(WindowTest, AGamepadPluggedInWhileRunningPlaysAndUnpluggedLeavesTheKeys) {
  ASSERT_TRUE(display.Ok());
  const GameRun run = Play(R"(
0.5 pad-plug
+1 pad A
+1.5 expect Title
+0 pad A
+2 expect InGame
+1 pad B
+1.5 pad-unplug
+1 key 1
+1.5 close
)", "--draw-every 30");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(Screens(), ::testing::ElementsAre("AppStart", "Title", "InGame"));
  std::vector<std::string> forms;
  for (const nlohmann::json& e : Events())
    if (e["event"] == "form") forms.push_back(e["form"]);
  // The human at the start, the right button's form by the pad, the left's by the key.
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(forms.front(), "HUMAN");
  EXPECT_NE(forms[1], "HUMAN");
  EXPECT_EQ(forms[2], "HUMAN");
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
