/*
 * Checks how the master's mute and volume pass from one run of the game to the next through the
 * preferences file, and what happens when the stored record is damaged. A run is played out by
 * building an Engine on the test's file. The record is read when the mixer is first asked for, not
 * when the engine is built, and is written when the app pauses or quits. A test that plants a bad
 * record must therefore do so before it touches the mixer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace engine::audio_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// StoredRecord spells the key out as text instead, so changing the constant fails the tests that
// read the file: players' existing records sit under the old key.
constexpr const char* kKey = AudioMixer::kMasterKey;

// Unlike AudioFixture this holds no engine, so a test can start and end several on the same file.
// The folder must be declared before prefsFile, which is built from its path.
struct MasterVolumeTest : ::testing::Test {
  TempFolder folder;
  std::filesystem::path prefsFile = folder.Path() / "prefs.json";
  EngineOptions Options() const { return {.prefsPath = prefsFile, .seed = 1}; }
  // What a new run of the game finds on disk, under the key earlier versions wrote.
  std::string StoredRecord() const { return Prefs(prefsFile).GetString("VolumeControl.MasterVolume", "<none>"); }
};

TEST_F(MasterVolumeTest, PausingTheAppWritesTheRecordAndANewRunReadsItBack) {
  {
    Engine engine(Options());
    AudioMixer::Master().SetMuted(true);
    AudioMixer::Master().SetVolume(0.7f);
    engine.SendApplicationPause(true);
    // The file is read by a separate Prefs while the first engine is still alive, so it is the
    // pause that wrote it and not the engine's teardown.
    EXPECT_EQ(StoredRecord(), R"({"isMuted":true,"volume":0.7})");
  }
  Engine next(Options());
  LogCapture log;
  EXPECT_TRUE(AudioMixer::Master().IsMuted());
  EXPECT_FLOAT_EQ(AudioMixer::Master().Volume(), 0.7f);
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(MasterVolumeTest, QuittingWritesTheRecord) {
  Engine engine(Options());
  // Nothing is changed from the defaults, and quitting writes a full record all the same.
  engine.Get<AudioMixer>();
  engine.SendApplicationQuit();
  EXPECT_EQ(StoredRecord(), R"({"isMuted":false,"volume":1.0})");
}

TEST_F(MasterVolumeTest, ComingBackToTheFrontWritesNothing) {
  Engine engine(Options());
  AudioMixer::Master().SetMuted(true);
  engine.SendApplicationPause(false);
  // The engine's own preferences are asked, so even a value set but not yet saved would show up.
  EXPECT_FALSE(engine.GetPrefs().HasKey(kKey));
}

TEST_F(MasterVolumeTest, AFirstRunIsNotMutedAtFullVolume) {
  Engine engine(Options());
  // Finding no record at all is a normal start and logs nothing, unlike finding a corrupt one.
  LogCapture log;
  EXPECT_FALSE(AudioMixer::Master().IsMuted());
  EXPECT_EQ(AudioMixer::Master().Volume(), 1.0f);
  EXPECT_THAT(log.Lines(), IsEmpty());
}

// A record of an older build may lack a field: the field keeps its default.
TEST_F(MasterVolumeTest, AMissingFieldKeepsItsDefault) {
  {
    Engine engine(Options());
    engine.GetPrefs().SetString(kKey, R"({"isMuted":true})");
    engine.GetPrefs().Save();
  }
  Engine engine(Options());
  EXPECT_TRUE(AudioMixer::Master().IsMuted());
  EXPECT_EQ(AudioMixer::Master().Volume(), 1.0f);
}

// Stack-deep if anything walked it all: the parse must refuse it first.
const std::string kDeepNestingText = std::string(100000, '[');
// Points into the string above, so the two must stay in this order: globals of one file are
// initialised from top to bottom.
const char* const kDeepNesting = kDeepNestingText.c_str();

// A bad value for the key and a piece of the error text it must give.
struct CorruptCase {
  const char* name;
  const char* stored;  // nullptr: an integer is stored under the key instead of a text
  const char* problem;
};

class CorruptMasterRecordTest : public MasterVolumeTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptMasterRecordTest, LogsOneErrorAndFallsBackToTheDefaults) {
  const CorruptCase& c = GetParam();
  Engine engine(Options());
  if (c.stored) engine.GetPrefs().SetString(kKey, c.stored);
  else engine.GetPrefs().SetInt(kKey, 1);
  // Capture starts after the record is planted and before the mixer reads it, so the one line
  // counted below comes from that reading.
  LogCapture log;

  MasterChannel& master = engine.Get<AudioMixer>().GetMaster();

  EXPECT_FALSE(master.IsMuted());
  EXPECT_EQ(master.Volume(), 1.0f);
  // Counts lines of all levels, so an extra warning would fail too. It is an assert because the
  // checks below index the first line.
  ASSERT_THAT(log.Lines(), SizeIs(1));
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_THAT(log.Lines()[0].text, HasSubstr("VolumeControl.MasterVolume"));
  EXPECT_THAT(log.Lines()[0].text, HasSubstr(c.problem));
  EXPECT_THAT(log.Lines()[0].text, HasSubstr("using not muted, volume 1"));
}

// The cases fail at different stages: the text does not parse, it parses to the wrong shape or
// type, or the volume lies outside 0 to 1. 1e400 is valid JSON but beyond the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptMasterRecordTest,
    ::testing::Values(CorruptCase{"NotJson", "{isMuted: yes", "not JSON"},
                      CorruptCase{"NotAnObject", "[false, 1.0]", "expected an object"},
                      CorruptCase{"WrongType", R"({"isMuted":"no","volume":1})", "field \"isMuted\""},
                      CorruptCase{"VolumeTooLoud", R"({"isMuted":false,"volume":1.5})", "from 0 to 1, got 1.5"},
                      CorruptCase{"VolumeNegative", R"({"isMuted":false,"volume":-0.5})", "from 0 to 1, got -0.5"},
                      CorruptCase{"NotAText", nullptr, "not JSON"},
                      CorruptCase{"HugeNumber", R"({"isMuted":false,"volume":1e400})", "the number 1e400 is too large"},
                      CorruptCase{"DeepNesting", kDeepNesting, "nested more than 64 levels deep"}),
    [](const auto& info) { return std::string(info.param.name); });

// After a corrupt record the next save puts a good one in its place.
TEST_F(MasterVolumeTest, ACorruptRecordIsReplacedAtTheNextPause) {
  Engine engine(Options());
  engine.GetPrefs().SetString(kKey, "garbage");
  LogCapture log;
  // This reads the garbage, logs the one error and falls back to the defaults, which the pause
  // then writes over it.
  engine.Get<AudioMixer>();
  engine.SendApplicationPause(true);
  EXPECT_EQ(StoredRecord(), R"({"isMuted":false,"volume":1.0})");
  EXPECT_THAT(log.Errors(), SizeIs(1));
}

// A stored mute holds from the very first sound of the run.
TEST_F(MasterVolumeTest, TheMasterFlagIsReadBackBeforeAnySourcePlays) {
  {
    Engine engine(Options());
    AudioMixer::Master().SetMuted(true);
    engine.SendApplicationQuit();
  }
  Engine engine(Options());
  // The recording backend goes in before the source exists, so its list holds the first sound of
  // this run.
  auto& recorder = engine.Get<AudioMixer>().UseBackend(std::make_unique<SilentBackend>());
  auto* source = engine.GetScene().CreateGameObject("music")->AddComponent<AudioSource>();
  source->SetClip(SilentClip("bgm", 1.0));
  source->Play();
  // The 0 comes from the stored master mute alone; the source's own mute flag stays false.
  EXPECT_THAT(recorder.Events(), ElementsAre(AudioEvent{AudioRequest::Play, source->Voice(), "bgm", 0.0f}));
  EXPECT_FALSE(source->Mute());
}

}  // namespace
}  // namespace engine::audio_test
