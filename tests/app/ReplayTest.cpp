/*
 * Checks the two text formats that drive the game without a person at the controls: replays, which
 * tie inputs to frame numbers, and input scripts, which tie commands to times. Replays are
 * written, read back and fed bad text, then played headless to show that one replay yields the
 * same events twice and starts from the progress stored in it. The error tests compare messages,
 * because the file name and line in them are what a user has to go by. Tests that touch the disk
 * work under the system's temporary folder and put the process id in their paths.
 */
#include "Replay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "EventLog.h"
#include "InputScript.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "support/ScopedEnv.h"

using namespace Korvane;
using ::testing::HasSubstr;

namespace {

using T = engine::InputEvent::Type;

// The temporary folder of this process, for a test: empty, and removed after.
struct TempFolder {
  // Worked out before TMPDIR is changed, so it lies in the system's own temporary folder. The
  // process id keeps test processes that run at the same time apart.
  std::filesystem::path path = std::filesystem::temp_directory_path() / fmt::format("korvane-replay-test-{}", ::getpid());
  // Optional so that its lifetime can be set by hand: it begins once the folder exists and ends
  // before the folder is removed.
  std::optional<ScopedEnv> env;
  TempFolder() {
    // Tests in one process share this path, and a run that was killed may have left it behind, so
    // it is cleared first; create_directories alone would keep the old contents.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    // On POSIX systems temp_directory_path reads TMPDIR, so from here on code asking for the
    // temporary folder gets this one, and what it leaves there can be seen.
    env.emplace("TMPDIR", path.c_str());
  }
  ~TempFolder() {
    env.reset();
    std::filesystem::remove_all(path);
  }
};

TEST(Replay, WritesAndReadsBackEveryKindOfInput) {
  Replay replay;
  replay.seed = 42;
  replay.size = {720.0f, 1280.0f};
  replay.prefsJson = R"({"values":{"WaveNumber":{"int":3}},"version":1})";
  const auto input = [](std::int64_t frame, T type) {
    Replay::Input i;
    i.frame = frame;
    i.event.type = type;
    return i;
  };
  Replay::Input down = input(3, T::PointerDown);
  // Quarters and halves are exact in a float, so the coordinates can be compared with plain
  // equality after the trip through text.
  down.event.pixel = {270.25f, 812.5f};
  down.event.pointerId = 2;
  Replay::Input key = input(9, T::KeyDown);
  key.event.key = engine::Key::Space;
  Replay::Input pad = input(9, T::PadButtonDown);
  pad.event.padButton = engine::PadButton::DpadLeft;
  Replay::Input resize = input(11, T::Resized);
  resize.event.size = {600.0f, 900.0f};
  // Frames 9, 10 and 12 each carry two inputs, so the round trip must also keep the order of
  // inputs that share a frame.
  replay.inputs = {down,
                   key,
                   pad,
                   input(10, T::Background),
                   input(10, T::Foreground),
                   resize,
                   input(12, T::FocusLost),
                   input(12, T::FocusGained)};
  replay.endFrame = 40;
  const auto file = std::filesystem::temp_directory_path() / ("korvane-replay-test-" + std::to_string(::getpid()));
  replay.Write(file);
  const Replay back = Replay::Read(file);
  // Removed before the first check, so a failing assertion leaves no file behind.
  std::filesystem::remove(file);

  EXPECT_EQ(back.seed, 42u);
  EXPECT_EQ(back.size, replay.size);
  EXPECT_EQ(back.prefsJson, replay.prefsJson);
  EXPECT_EQ(back.endFrame, 40);
  ASSERT_EQ(back.inputs.size(), replay.inputs.size());
  for (std::size_t i = 0; i < back.inputs.size(); ++i) {
    SCOPED_TRACE(i);
    // Every field is compared for every kind of input, including those the kind does not use.
    // Fields that are not written must therefore come back with their default values.
    const engine::InputEvent &a = back.inputs[i].event, &b = replay.inputs[i].event;
    EXPECT_EQ(back.inputs[i].frame, replay.inputs[i].frame);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.pixel, b.pixel);
    EXPECT_EQ(a.pointerId, b.pointerId);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.padButton, b.padButton);
    EXPECT_EQ(a.size, b.size);
  }
}

TEST(Replay, ABadFileIsToldByItsNameAndLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "r.replay:1: empty"},
      {"a replay\n", "r.replay:1: not a replay"},
      {"korvane-replay 7\n", "r.replay:1: replay version \"7\""},
      {"korvane-replay 1\nseed -1\n", "r.replay:2: \"seed\" takes one whole number"},
      {"korvane-replay 1\n# a comment\nsize 0 960\n", "r.replay:3: \"size\" takes"},
      {"korvane-replay 1\nprefs [1]\n", "r.replay:2: \"prefs\" takes the preferences file as one JSON object"},
      // Bare values are not a preferences file: the store would refuse them once the run began.
      {"korvane-replay 1\nprefs {\"WaveNumber\":2}\n", "r.replay:2: \"prefs\" takes the preferences file"},
      {"korvane-replay 1\nprefs {\"version\":1,\"values\":3}\n", "r.replay:2: \"prefs\" takes the preferences file"},
      {"korvane-replay 1\n5 key Space\n3 key Space\n", "r.replay:3: frame 3 comes after frame 5"},
      {"korvane-replay 1\n5 down 1 2\n", "r.replay:2: \"down\" takes X Y POINTER"},
      {"korvane-replay 1\n5 key Tab\n", "r.replay:2: \"key\" takes a key name, not \"Tab\""},
      {"korvane-replay 1\n5 pad Z\n", "r.replay:2: \"pad\" takes a pad button name, not \"Z\""},
      {"korvane-replay 1\n5 jump\n", "r.replay:2: unknown input \"jump\""},
      {"korvane-replay 1\nspeed 3\n", "r.replay:2: unknown line \"speed\""},
      {"korvane-replay 1\n5 key Space\n", "r.replay:2: no \"end\" line"},
      {"korvane-replay 1\n9 end\n10 key Space\n", "r.replay:3: nothing may follow"},
      // Numbers that are not numbers, and values no window gives.
      {"korvane-replay 1\nsize nan 960\n", "r.replay:2: \"size\" takes"},
      {"korvane-replay 1\nsize 540 inf\n", "r.replay:2: \"size\" takes"},
      {"korvane-replay 1\n5 resize 600 nan\n", "r.replay:2: \"resize\" takes"},
      {"korvane-replay 1\n5 resize 600 20000\n", "r.replay:2: \"resize\" takes"},
      {"korvane-replay 1\n5 down nan 2 0\n", "r.replay:2: \"down\" takes X Y POINTER"},
      {"korvane-replay 1\n5 move 1 -inf 0\n", "r.replay:2: \"move\" takes X Y POINTER"},
      {"korvane-replay 1\n5 up 1 2e30 0\n", "r.replay:2: \"up\" takes X Y POINTER"},
      // A frame past a day of play would keep the game playing it for ever.
      {"korvane-replay 1\n5184001 end\n", "r.replay:2: frame \"5184001\" is past the last"},
      {"korvane-replay 1\n99999999999999999999 end\n", "r.replay:2: frame \"99999999999999999999\" is past"},
      // Nesting that would exhaust the stack is told with its place in the line.
      {"korvane-replay 1\nprefs " + std::string(100000, '[') + "\n", "r.replay:2: \"prefs\" takes the preferences file as one JSON object ({\"values\":{...},\"version\":1}), or {} for none (line 1, column"},
      {"korvane-replay 1\nprefs {\"a\":1e400}\n", "r.replay:2: \"prefs\" takes the preferences file"},
      // Lines end with \n, \r\n or a lone \r; a word from the file is shown quoted and short.
      {"korvane-replay 1\rseed x\r", "r.replay:2: \"seed\" takes"},
      {"korvane-replay 1\r\n\r\n5 jump\r\n", "r.replay:3: unknown input \"jump\""},
      {"korvane-replay 1\n5 key \x01\xff\n", "r.replay:2: \"key\" takes a key name, not \"\\u0001\xef\xbf\xbd\""},
      {"korvane-replay 1\n" + std::string(500, 'x') + "\n", "r.replay:2: unknown line \"" + std::string(39, 'x') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Replay::Parse(c.text, "r.replay");
      ADD_FAILURE() << "no error";
    } catch (const ReplayError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
  // A file that cannot be opened is reported with the same exception type as bad contents, so
  // callers need only one catch.
  EXPECT_THROW(Replay::Read("/no/such/file.replay"), ReplayError);
}

TEST(Replay, ReadingAFolderOrAHugeFileSaysSoByName) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korvane-replay-read-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  struct Cleanup {
    std::filesystem::path folder;
    // Done in a destructor because a failed ASSERT returns from the test early and would skip a
    // removal at the end.
    ~Cleanup() { std::filesystem::remove_all(folder); }
  } cleanup{folder};
  // Turns the outcome into a string so that a read that wrongly succeeds shows up as "no error" in
  // the comparison.
  const auto messageOf = [](const std::filesystem::path& file) {
    try {
      Replay::Read(file);
    } catch (const ReplayError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(messageOf(folder), folder.string() + ": is a folder, not a replay file");
  // One byte over the limit is refused, at it the file is read (and here, having no end, told by
  // its last line).
  const std::filesystem::path huge = folder / "huge.replay";
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  // The header line is 17 bytes and "# " is 2, hence the 19: 17 + 2 + (1 MiB - 19) + 1 for the
  // line end makes 1 MiB + 1. The stream is a temporary, so the file is closed and complete before
  // its size is read.
  std::ofstream(huge, std::ios::binary) << "korvane-replay 1\n# " << std::string(kMiB - 19, '-') << "\n";
  ASSERT_EQ(std::filesystem::file_size(huge), kMiB + 1);
  struct Case {
    std::size_t limit;
    std::string message;
  };
  // A limit of whole mebibytes is named as such and any other in bytes: 1048576 - 1000 = 1047576.
  // The third limit equals the size of the file, so reading goes ahead and fails only for want of
  // an end.
  const Case cases[] = {
      {kMiB, huge.string() + ": longer than the 1 MiB a replay file may be"},
      {kMiB - 1000, huge.string() + ": longer than the 1047576 bytes a replay file may be"},
      {kMiB + 1, huge.string() + ":2: no \"end\" line: the replay was cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    try {
      Replay::Read(huge, c.limit);
      ADD_FAILURE() << "no error";
    } catch (const ReplayError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(Replay, ReadsEveryLineEndAndTheLimitsThemselves) {
  // Mixes \r\n, a lone \r and \n, and ends without a line end. The values sit on the accepted
  // limits: frame 5184000 is read here while 5184001 is refused in the table of bad files. A
  // negative pointer id is valid.
  const Replay replay = Replay::Parse(
      "korvane-replay 1\r\nsize 16384 1\r0 down -1000000 1000000 -3\n5184000 end", "r.replay");
  EXPECT_EQ(replay.size, engine::Vector2(16384.0f, 1.0f));
  ASSERT_EQ(replay.inputs.size(), 1u);
  EXPECT_EQ(replay.inputs[0].event.pixel, engine::Vector2(-1.0e6f, 1.0e6f));
  EXPECT_EQ(replay.inputs[0].event.pointerId, -3);
  EXPECT_EQ(replay.endFrame, Replay::kMaxFrames);
}

// The same inputs at the same frames give the same race: two plays of one replay write the
// same events, and the keys reach the race.
TEST(Replay, PlayingItTwiceWithoutAWindowGivesTheSameEvents) {
  std::string text = "korvane-replay 1\nseed 3\nsize 540 960\nprefs {}\n30 key Enter\n120 key Enter\n";
  for (int frame = 300; frame < 900; frame += 90) {
    // Walks through the keys 1, 2, 3 in turn: frame 300 gives 300 / 90 = 3, 3 % 3 + 1 = 1, frame
    // 390 gives 2, frame 480 gives 3, and frame 570 starts again at 1.
    text += std::to_string(frame) + " key " + std::to_string(frame / 90 % 3 + 1) + "\n";
    // Inserted right after frame 570 because frames may not go backwards in a replay. The
    // foreground at 660 comes just before the key of the same frame, which is allowed.
    if (frame == 570) text += "600 background\n660 foreground\n";
  }
  text += "900 end\n";
  const Replay replay = Replay::Parse(text, "race.replay");
  EventLog first, second;
  PlayReplayHeadless(replay, KORVANE_ASSETS_DIR, &first);
  PlayReplayHeadless(replay, KORVANE_ASSETS_DIR, &second);
  EXPECT_EQ(first.Lines(), second.Lines());
  std::string all;
  for (const std::string& line : first.Lines()) all += line + "\n";
  // Two runs that did nothing would also match, so these checks show that the race was reached,
  // paused, resumed and left.
  EXPECT_THAT(all, HasSubstr("\"InGame\""));
  EXPECT_THAT(all, HasSubstr("\"paused\""));
  EXPECT_THAT(all, HasSubstr("\"resumed\""));
  EXPECT_THAT(all, HasSubstr("\"quit\""));
}

// A run recorded from no progress at all says "prefs {}"; one from progress, the preferences
// file. Both play back without a word from the preferences store, from that progress, and leave
// nothing behind in the temporary folder.
TEST(Replay, ItsPreferencesPlayBackAsRecordedAndLeaveNothingBehind) {
  struct Case {
    const char* prefs;
    int stageAtQuit;  // WaveNumber, counted from 0
  };
  const Case cases[] = {{"{}", 0}, {R"({"values":{"WaveNumber":{"int":4}},"version":1})", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs);
    // The braces in the format string are a placeholder; those inside the preferences arrive as an
    // argument and are copied unchanged, so "{}" survives as text.
    const Replay replay = Replay::Parse(
        fmt::format("korvane-replay 1\nseed 2\nsize 540 960\nprefs {}\n30 key Enter\n60 end\n", c.prefs), "r.replay");
    // Must exist before the replay is played, since it redirects the temporary folder, and must
    // still be alive when its emptiness is checked below.
    const TempFolder temp;
    EventLog events;
    engine::LogCapture errors(engine::LogCapture::Keep::Errors);
    PlayReplayHeadless(replay, KORVANE_ASSETS_DIR, &events);
    EXPECT_THAT(errors.Errors(), ::testing::IsEmpty());
    ASSERT_FALSE(events.Lines().empty());
    const nlohmann::json quit = nlohmann::json::parse(events.Lines().back());
    EXPECT_EQ(quit["event"], "quit");
    // The replay ends at frame 60, long before a race could be won, so the number at quit is the
    // one the run started from: 0 without progress, 4 with it.
    EXPECT_EQ(quit["WaveNumber"], c.stageAtQuit);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path));
  }
}

TEST(Replay, ItsPreferencesFolderHoldsTheFileOnlyWhenThereIsProgress) {
  // Declared outside the blocks so that the path outlives each ReplayPrefs and can be checked once
  // its destructor has run.
  std::filesystem::path folder;
  {
    const ReplayPrefs none("{}");
    folder = none.File().parent_path();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(none.File()));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
  {
    // An empty set of values still counts as progress, so the file is written; only a bare "{}"
    // leaves it out.
    const ReplayPrefs some(R"({"values":{},"version":1})");
    folder = some.File().parent_path();
    // Starts capturing before the store opens the file, so a complaint about its format while
    // loading is caught.
    engine::LogCapture errors(engine::LogCapture::Keep::Errors);
    EXPECT_TRUE(std::filesystem::exists(some.File()));
    engine::Prefs store(some.File());
    EXPECT_THAT(errors.Errors(), ::testing::IsEmpty());
    // What a run writes beside the preferences goes with them.
    std::ofstream(folder / "prefs.json.backup") << "x";
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(InputScript, ReadsEveryCommandAndTellsABadLineByFileAndLine) {
  // Times with a plus are relative and those without are absolute, and the two may be mixed. Text
  // after # is ignored. Points are fractions from 0 to 1, unlike the pixels of a replay.
  const std::vector<ScriptCommand> commands = ParseInputScript(
      "0.5 tap 0.5 0.85  # the start button\n+1 touch 0 1\n+0.2 key esc\n+0 shot a.png\n+0 wait Result 90\n"
      "+0 expect InGame\n1 background\n+1 foreground\n+1 focus-lost\n+1 focus-gained\n+1 close\n"
      "+1 terminate\n+1 pad-plug\n+0.5 pad LB\n+1 pad-unplug\n",
      "s.txt");
  using K = ScriptCommand::Kind;
  // Stops here on a wrong count, because the checks below index the vector directly.
  ASSERT_EQ(commands.size(), 15u);
  EXPECT_EQ(commands[0].kind, K::Tap);
  EXPECT_FALSE(commands[0].relative);
  EXPECT_EQ(commands[0].point, engine::Vector2(0.5f, 0.85f));
  EXPECT_TRUE(commands[1].relative);
  EXPECT_EQ(commands[2].key, engine::Key::Escape);
  EXPECT_EQ(commands[3].text, "a.png");
  EXPECT_EQ(commands[4].kind, K::Wait);
  EXPECT_EQ(commands[4].timeout, 90.0);
  EXPECT_EQ(commands[10].kind, K::Close);
  EXPECT_EQ(commands[11].kind, K::Terminate);
  EXPECT_EQ(commands[12].kind, K::PadPlug);
  EXPECT_EQ(commands[13].kind, K::Pad);
  EXPECT_EQ(commands[13].padButton, engine::PadButton::LeftShoulder);
  EXPECT_EQ(commands[14].kind, K::PadUnplug);

  const std::pair<const char*, const char*> bad[] = {
      {"soon tap 0.5 0.5\n", "s.txt:1: \"soon\" is not a time"},
      {"\n1 tap 1.5 0.5\n", "s.txt:2: \"tap\" takes a point from 0 to 1"},
      {"1 key Tab\n", "s.txt:1: unknown key \"Tab\""},
      {"1 shot\n", "s.txt:1: \"shot\" takes 1 argument"},
      {"1 wait Title -3\n", "s.txt:1: the timeout"},
      {"1 fly\n", "s.txt:1: unknown command \"fly\""},
      {"1 pad Z\n", "s.txt:1: unknown pad button \"Z\""},
      {"1 pad-plug now\n", "s.txt:1: \"pad-plug\" takes 0 arguments"},
      {"1\n", "s.txt:1: a time needs a command"},
  };
  for (const auto& [text, message] : bad) {
    SCOPED_TRACE(text);
    try {
      ParseInputScript(text, "s.txt");
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(message));
    }
  }
}

}  // namespace
