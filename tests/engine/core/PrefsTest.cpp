/*
 * Checks a store of typed values kept in a JSON file: what it reads back, what it writes, and what
 * it does with damaged files and failing saves. The fixture gives each test a folder of its own;
 * tests put raw bytes there, open a Prefs on the path, then look at the folder, at the captured
 * log lines and often at a second Prefs that reads the result afresh. Names beside the file tell
 * what became of it: .backup, .corrupt-, .kept- and .tmp-. Failures are brought about with
 * permissions, with things standing in the file's place, or through the save fault hook.
 */
#include "engine/core/Prefs.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Binary mode keeps the bytes as given, including zeros and broken UTF-8. A failed ASSERT here
// leaves this helper, not the test that called it.
void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// A file that is missing or cannot be opened gives an empty string, so comparing two such reads
// does not prove that the files exist.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Sorted because a directory is listed in no fixed order, which lets ElementsAre name the exact
// contents.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Picks out one kind of neighbour by its prefix, for names whose endings a test cannot predict.
std::vector<std::string> NamesStartingWith(const fs::path& folder, std::string_view prefix) {
  std::vector<std::string> names = NamesIn(folder);
  std::erase_if(names, [&](const std::string& n) { return !n.starts_with(prefix); });
  return names;
}

// Plain == calls 0.0f and -0.0f equal and a NaN unequal to itself; the bit pattern tells exactly
// whether a float was kept.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Root ignores permission bits, so tests that make a file or folder unreachable through them must
// leave out those parts.
bool IsRoot() { return ::geteuid() == 0; }

// Gives each test a new folder and the path of a preferences file in it that does not exist yet,
// so tests share no files.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvane-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ / "prefs.json";
  }
  void TearDown() override {
    // Tests take write or read permission away; give it back so the folder can be removed.
    std::error_code ec;
    // The permission is given before the iterator steps on, so a closed subfolder is open by the
    // time it is entered. The error codes keep a failure here from throwing out of the cleanup.
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Where each save also writes the file, documented as "prefs.json.backup".
  fs::path Backup() const { return fs::path(path_.string() + ".backup"); }

  fs::path dir_;
  fs::path path_;
};

// ---- values ----

using Value = std::variant<int, float, std::string>;

// The order of the types in Value matters beyond this struct: index 0 is int, 1 is float and 2 is
// text, and the type replacement test relies on it.
struct RoundTripCase {
  std::string key;
  Value value;
};

// get_if gives null for the types not held, so exactly one of the three setters runs.
void SetValue(Prefs& prefs, const RoundTripCase& c) {
  if (const int* i = std::get_if<int>(&c.value)) prefs.SetInt(c.key, *i);
  if (const float* f = std::get_if<float>(&c.value)) prefs.SetFloat(c.key, *f);
  if (const std::string* s = std::get_if<std::string>(&c.value)) prefs.SetString(c.key, *s);
}

void ExpectValue(const Prefs& prefs, const RoundTripCase& c) {
  // Shown as JSON, so that empty keys and control characters can be read in a failure message.
  SCOPED_TRACE("key " + nlohmann::json(c.key).dump());
  EXPECT_TRUE(prefs.HasKey(c.key));
  // Defaults differ from the stored value, so a missing key cannot pass.
  if (const int* i = std::get_if<int>(&c.value)) { EXPECT_EQ(prefs.GetInt(c.key, *i == 7 ? 8 : 7), *i); }
  if (const float* f = std::get_if<float>(&c.value)) {
    // Compared by bits, so a negative zero that came back as zero would fail.
    EXPECT_EQ(Bits(prefs.GetFloat(c.key, 42.0f)), Bits(*f)) << prefs.GetFloat(c.key) << " vs " << *f;
  }
  if (const std::string* s = std::get_if<std::string>(&c.value)) { EXPECT_EQ(prefs.GetString(c.key, "<default>"), *s); }
}

// The numbers sit where a conversion through text could go wrong: the ends of int, the smallest
// and largest floats, and 16777218, which lies past 2^24 where neighbouring floats are 2 apart.
// The infinities have no literal in JSON.
std::vector<RoundTripCase> RoundTripCases() {
  using Lim = std::numeric_limits<float>;
  // The text with an embedded NUL is given its length, 6 + 1 + 5 = 12, since it would otherwise
  // end at "before". Keys with dots, slashes or "..", and those named like the file's own fields,
  // must stay plain names and not be taken for paths or structure.
  return {
      {"zero", 0},
      {"one", 1},
      {"minus one", -1},
      {"negative", -123456},
      {"int max", INT_MAX},
      {"int min", INT_MIN},
      {"float zero", 0.0f},
      {"float negative zero", -0.0f},
      {"tenth", 0.1f},
      {"third", 1.0f / 3.0f},
      {"negative float", -2.5f},
      {"tiny", 1e-30f},
      {"smallest normal", Lim::min()},
      {"smallest subnormal", Lim::denorm_min()},
      {"epsilon", Lim::epsilon()},
      {"large", 3.0e38f},
      {"float max", Lim::max()},
      {"float lowest", Lim::lowest()},
      {"past 2^24", 16777218.0f},
      {"infinity", Lim::infinity()},
      {"negative infinity", -Lim::infinity()},
      {"empty text", std::string()},
      {"text", std::string("plain")},
      {"korean", std::string("서울 야간 레이스 — 최고 기록 🏁")},
      {"quotes and backslashes", std::string(R"(say "hi" \ C:\tracks\ "")")},
      {"control characters", std::string("line\nnext\ttab\r\x01\x1f")},
      {"embedded nul", std::string("before\0after", 12)},
      {"long text", std::string(20000, 'x')},
      {"", std::string("the empty key")},
      {"with.dots.in.it", 1},
      {"a/b/../c", 2},
      {"quote\"in key", 3},
      {"back\\slash", 4},
      {"트랙.1/최고기록", 5.75f},
      {"  spaced  ", 6},
      {"version", std::string("a key named like the file's own fields")},
      {"values", 7},
  };
}

TEST_F(PrefsTest, EveryValueReadsBackExactlyInMemoryAndFromTheFile) {
  const std::vector<RoundTripCase> cases = RoundTripCases();
  {
    Prefs prefs(path_);
    for (const auto& c : cases) SetValue(prefs, c);
    // Checked before the save too, so that a fault in the setters can be told from one in writing
    // or loading.
    for (const auto& c : cases) ExpectValue(prefs, c);
    LogCapture capture;
    ASSERT_TRUE(prefs.Save());
    EXPECT_THAT(capture.Lines(), IsEmpty());
  }
  // Opened before the store, because the constructor does the loading and must log nothing.
  LogCapture capture;
  Prefs reloaded(path_);
  EXPECT_THAT(capture.Lines(), IsEmpty());
  for (const auto& c : cases) ExpectValue(reloaded, c);
  // Filling the store from the file does not count as a change.
  EXPECT_FALSE(reloaded.IsDirty());
}

TEST_F(PrefsTest, NanStaysNan) {
  {
    Prefs prefs(path_);
    prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(prefs.Save());
  }
  // Tested with isnan because a NaN equals nothing, itself included; that it is still a NaN is all
  // that is asked, not the same bits.
  EXPECT_TRUE(std::isnan(Prefs(path_).GetFloat("nan")));
}

TEST_F(PrefsTest, FileIsReadableJsonWithShortestFloatsAndRawUtf8) {
  Prefs prefs(path_);
  prefs.SetInt("WaveNumber", 3);
  prefs.SetFloat("Volume", 0.1f);
  prefs.SetString("Driver", "김하늘");
  ASSERT_TRUE(prefs.Save());

  const std::string text = ReadBytes(path_);
  EXPECT_THAT(text, HasSubstr("김하늘"));  // not \u-escaped
  // The text looked for starts and ends with a line break, which pins the four-space indent and
  // the single line for the key.
  EXPECT_THAT(text, HasSubstr("\n    \"WaveNumber\": {\"int\":3}\n"));  // one line per key
  const nlohmann::json doc = nlohmann::json::parse(text);
  EXPECT_EQ(doc.at("version"), 1);
  EXPECT_EQ(doc.at("values").at("WaveNumber"), nlohmann::json({{"int", 3}}));
  // A float is stored as text under its type name, while an int stays a JSON number. The text form
  // also has room for infinity and NaN, and 0.1f appears as "0.1", not as the longer digits of its
  // double value.
  EXPECT_EQ(doc.at("values").at("Volume"), nlohmann::json({{"float", "0.1"}}));
  EXPECT_EQ(doc.at("values").at("Driver"), nlohmann::json({{"string", "김하늘"}}));
}

// What a replay records as the progress it starts from: the values in memory, saved or not.
TEST_F(PrefsTest, TextIsWhatASaveWouldWrite) {
  Prefs prefs(path_);
  prefs.SetInt("WaveNumber", 3);
  prefs.SetString("Driver", "김하늘");
  const std::string unsaved = prefs.Text();
  EXPECT_THAT(unsaved, HasSubstr("\"WaveNumber\": {\"int\":3}"));
  ASSERT_TRUE(prefs.Save());
  // Taken before the save, yet equal to the file byte for byte.
  EXPECT_EQ(unsaved, ReadBytes(path_));
  prefs.DeleteKey("WaveNumber");
  // The key is gone from the text before another save, so Text follows the values in memory and
  // not the file.
  EXPECT_THAT(prefs.Text(), Not(HasSubstr("WaveNumber")));
}

TEST_F(PrefsTest, MissingKeysGiveTheDefault) {
  Prefs prefs(path_);
  // Without a given default the getters return 0, 0.0f and an empty text.
  EXPECT_EQ(prefs.GetInt("nothing"), 0);
  EXPECT_EQ(prefs.GetInt("nothing", -5), -5);
  EXPECT_EQ(Bits(prefs.GetFloat("nothing")), Bits(0.0f));
  EXPECT_EQ(prefs.GetFloat("nothing", 2.5f), 2.5f);
  EXPECT_EQ(prefs.GetString("nothing"), "");
  EXPECT_EQ(prefs.GetString("nothing", "fallback"), "fallback");
  EXPECT_FALSE(prefs.HasKey("nothing"));
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesTheValue) {
  // The loops run through nine pairs, among them each type followed by itself.
  const std::vector<Value> kinds = {Value(11), Value(2.5f), Value(std::string("text"))};
  for (const Value& first : kinds) {
    for (const Value& second : kinds) {
      SCOPED_TRACE(testing::Message() << "first type " << first.index() << ", then " << second.index());
      // Makes each pair start from an empty store. The backup of the pair before may still be
      // there, but it is not used when the main file is missing.
      fs::remove(path_);
      Prefs prefs(path_);
      SetValue(prefs, {"key", first});
      SetValue(prefs, {"key", second});
      ASSERT_TRUE(prefs.Save());
      const auto expectOnly = [&](const Prefs& p) {
        ExpectValue(p, {"key", second});
        // Reading as another type must give the default and not a conversion: a stored 2.5f does
        // not read as the int 2.
        if (second.index() != 0) { EXPECT_EQ(p.GetInt("key", -99), -99); }
        if (second.index() != 1) { EXPECT_EQ(p.GetFloat("key", -9.5f), -9.5f); }
        if (second.index() != 2) { EXPECT_EQ(p.GetString("key", "dflt"), "dflt"); }
      };
      expectOnly(prefs);
      expectOnly(Prefs(path_));
    }
  }
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllAreSavedToo) {
  {
    Prefs prefs(path_);
    prefs.SetInt("keep", 1);
    prefs.SetFloat("drop", 2.0f);
    prefs.SetString("also", "x");
    prefs.DeleteKey("drop");
    // Deleting an unknown key is allowed and leaves the other keys alone.
    prefs.DeleteKey("never set");
    EXPECT_FALSE(prefs.HasKey("drop"));
    EXPECT_TRUE(prefs.HasKey("keep"));
    ASSERT_TRUE(prefs.Save());
  }
  {
    // A new store reads what reached the disk, so this proves that the deletion was saved and not
    // just done in memory.
    Prefs prefs(path_);
    EXPECT_TRUE(prefs.HasKey("keep"));
    EXPECT_TRUE(prefs.HasKey("also"));
    EXPECT_FALSE(prefs.HasKey("drop"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("keep"));
    EXPECT_FALSE(prefs.HasKey("also"));
    // An emptied store still writes a file, and the load below must take that file without a
    // complaint.
    ASSERT_TRUE(prefs.Save());
  }
  LogCapture capture;
  Prefs prefs(path_);
  EXPECT_THAT(capture.Lines(), IsEmpty());
  EXPECT_FALSE(prefs.HasKey("keep"));
  EXPECT_FALSE(prefs.HasKey("also"));
}

TEST_F(PrefsTest, TwoObjectsOnOneFileSeeEachOthersSaves) {
  Prefs first(path_);
  first.SetInt("Stage", 4);
  ASSERT_TRUE(first.Save());
  // Made after the first save because a store reads the file when it is constructed.
  Prefs second(path_);
  EXPECT_EQ(second.GetInt("Stage"), 4);
  second.SetInt("Stage", 5);
  second.SetString("Car", "R-7");
  ASSERT_TRUE(second.Save());
  EXPECT_EQ(Prefs(path_).GetInt("Stage"), 5);
  EXPECT_EQ(Prefs(path_).GetString("Car"), "R-7");
  // Path gives back the path the store was opened with.
  EXPECT_EQ(second.Path(), path_);
}

TEST_F(PrefsTest, IsDirtyTracksChangesSinceLoadOrSave) {
  Prefs prefs(path_);
  EXPECT_FALSE(prefs.IsDirty());
  prefs.SetInt("a", 1);
  EXPECT_TRUE(prefs.IsDirty());
  ASSERT_TRUE(prefs.Save());
  EXPECT_FALSE(prefs.IsDirty());

  // Writing what is already there, or deleting what is not, changes nothing.
  prefs.SetInt("a", 1);
  prefs.DeleteKey("b");
  EXPECT_FALSE(prefs.IsDirty());

  prefs.SetFloat("f", 0.0f);
  ASSERT_TRUE(prefs.Save());
  // Zero and negative zero compare equal as floats, so the store has to compare more than the
  // value to notice this change.
  prefs.SetFloat("f", -0.0f);  // different bits: a real change
  EXPECT_TRUE(prefs.IsDirty());
  ASSERT_TRUE(prefs.Save());

  prefs.DeleteKey("a");
  EXPECT_TRUE(prefs.IsDirty());
  ASSERT_TRUE(prefs.Save());
  prefs.DeleteAll();
  EXPECT_TRUE(prefs.IsDirty());
  ASSERT_TRUE(prefs.Save());
  prefs.DeleteAll();
  // The store is already empty here, so deleting everything changes nothing.
  EXPECT_FALSE(prefs.IsDirty());
}

TEST_F(PrefsTest, SaveWithNothingChangedLeavesTheFileAlone) {
  // The order of the members and the spacing differ from what the store writes itself, so an
  // unneeded rewrite would show as changed bytes.
  const std::string handWritten = R"({ "values": {"Laps": {"int": 3}}, "version": 1 })";
  WriteBytes(path_, handWritten);
  Prefs prefs(path_);
  EXPECT_EQ(prefs.GetInt("Laps"), 3);
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(ReadBytes(path_), handWritten);

  const fs::path unused = dir_ / "unused.json";
  // With nothing to write, Save still reports success and does not bring an empty file into being.
  EXPECT_TRUE(Prefs(unused).Save());
  EXPECT_FALSE(fs::exists(unused));
}

TEST_F(PrefsTest, BrokenUtf8IsRefusedWithAnError) {
  const std::vector<std::string> broken = {
      "\xff",              // never valid
      "ab\xc3",            // cut short
      "\xc0\xaf",          // overlong '/'
      "\xed\xa0\x80",      // surrogate
      "\xf4\x90\x80\x80",  // past U+10FFFF
      "\xe4\xb8",          // cut short three-byte form
  };
  Prefs prefs(path_);
  for (const std::string& bad : broken) {
    // The replace handler is needed because dump would otherwise throw on these broken bytes.
    SCOPED_TRACE(nlohmann::json(bad).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    LogCapture capture;
    prefs.SetString("key", bad);
    prefs.SetInt(bad, 1);
    // One error for the broken value and one for the broken key: both places are checked.
    EXPECT_THAT(capture.Errors(), SizeIs(2));
    EXPECT_FALSE(prefs.HasKey("key"));
    EXPECT_FALSE(prefs.HasKey(bad));
    // A refused set leaves no trace, so it must not cause a later save.
    EXPECT_FALSE(prefs.IsDirty());
  }
}

// ---- unreadable files ----

struct CorruptCase {
  std::string name;
  std::string bytes;
  // Looked for inside the one error line, so the rest of the wording may change without breaking a
  // case.
  std::string problem;  // part of the error line
};

// Lists content that must be refused, from text that is no JSON, through a wrong top level or
// version, down to a single bad value. The integer cases lie just one step outside the range of
// int, as 2147483648 does.
std::vector<CorruptCase> CorruptCases() {
  // One bad value rejects the whole file, which is why the good key "ok" must be absent afterwards
  // too. In the 1e400 case the number begins at column 40 of the text. The last case is 17 << 20 =
  // 17825792 spaces, above the limit of 16777216 bytes.
  return {
      {"empty", "", "empty"},
      {"truncated", R"({"version": 1, "values": {"Best": {"int": 12)", "not valid JSON"},
      {"truncated in a string", R"({"version": 1, "values": {"Name": {"string": "김)", "not valid JSON"},
      {"not JSON", "WaveNumber=3\n", "not valid JSON"},
      {"binary zeros", std::string(64, '\0'), "not valid JSON"},
      {"trailing garbage", R"({"version": 1, "values": {}} x)", "not valid JSON"},
      {"bad UTF-8", "{\"version\": 1, \"values\": {\"a\": {\"string\": \"\xff\"}}}", "not valid JSON"},
      {"array", "[1, 2]", "top level"},
      {"no version", R"({"values": {}})", "version"},
      {"future version", R"({"version": 2, "values": {}})", "unsupported version 2"},
      {"version as text", R"({"version": "1", "values": {}})", "unsupported version"},
      {"no values", R"({"version": 1})", "\"values\""},
      {"values is a list", R"({"version": 1, "values": []})", "\"values\""},
      {"bare value", R"({"version": 1, "values": {"a": 3}})", "key \"a\""},
      {"two types", R"({"version": 1, "values": {"a": {"int": 1, "float": "1"}}})", "key \"a\""},
      {"no type", R"({"version": 1, "values": {"a": {}}})", "key \"a\""},
      {"unknown type", R"({"version": 1, "values": {"a": {"bool": true}}})", "unknown type \"bool\""},
      {"int as text", R"({"version": 1, "values": {"a": {"int": "3"}}})", "int of key \"a\""},
      {"int with fraction", R"({"version": 1, "values": {"a": {"int": 1.5}}})", "int of key \"a\""},
      {"int too large", R"({"version": 1, "values": {"a": {"int": 2147483648}}})", "int of key \"a\""},
      {"int too small", R"({"version": 1, "values": {"a": {"int": -2147483649}}})", "int of key \"a\""},
      {"int as bool", R"({"version": 1, "values": {"a": {"int": true}}})", "int of key \"a\""},
      {"float as bare number", R"({"version": 1, "values": {"a": {"float": 0.5}}})", "float of key \"a\""},
      {"float not a number", R"({"version": 1, "values": {"a": {"float": "fast"}}})", "float of key \"a\""},
      {"float with junk", R"({"version": 1, "values": {"a": {"float": "1.5x"}}})", "float of key \"a\""},
      {"float out of range", R"({"version": 1, "values": {"a": {"float": "1e60"}}})", "float of key \"a\""},
      {"string as number", R"({"version": 1, "values": {"a": {"string": 5}}})", "string of key \"a\""},
      {"one bad among good", R"({"version": 1, "values": {"ok": {"int": 1}, "z\"q": {"string": null}}})",
       R"(key "z\"q")"},

      // Errors of other kinds than a syntax error lock nobody out either.
      {"number too large for a double", R"({"version": 1, "values": {"a": {"int": 1e400}}})", "line 1, column 40: the number 1e400 is too large"},
      {"400-digit integer", R"({"version": 1, "values": {"a": {"int": )" + std::string(400, '9') + "}}}", "is too large"},
      {"overflow in an unknown member", R"({"version": 1, "values": {}, "x": -1e999})", "too large"},
      {"deep nesting", std::string(100000, '['), "nested more than 64 levels"},
      {"deep nesting in a value", R"({"version": 1, "values": {"a": {"int": )" + std::string(5000, '[') + std::string(5000, ']') + "}}}",
       "nested more than 64 levels"},
      {"larger than a preferences file may be", std::string(std::size_t{17} << 20, ' '), "more than the 16777216"},
  };
}

TEST_F(PrefsTest, UnreadableContentIsMovedAsideWithOneErrorAndDefaultsFollow) {
  for (const CorruptCase& c : CorruptCases()) {
    SCOPED_TRACE(c.name);
    // Clears the files that the case before moved aside, so the counts below belong to this case
    // alone.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    WriteBytes(path_, c.bytes);
    {
      LogCapture capture;
      Prefs prefs(path_);
      // One problem gives one line, which has to carry the path, the reason and the new name
      // together.
      ASSERT_THAT(capture.Errors(), SizeIs(1));
      const std::string error = capture.Errors()[0];
      EXPECT_THAT(error, HasSubstr(path_.string()));
      EXPECT_THAT(error, HasSubstr(c.problem));
      EXPECT_FALSE(prefs.HasKey("a"));
      EXPECT_FALSE(prefs.HasKey("ok"));
      // Starting from defaults is not a change, so nothing is written until a value is set.
      EXPECT_FALSE(prefs.IsDirty());

      const std::vector<std::string> aside = NamesStartingWith(dir_, "prefs.json.corrupt-");
      ASSERT_THAT(aside, SizeIs(1));
      // The moved file is the sole entry left: no main file, no backup and no temporary file.
      EXPECT_THAT(NamesIn(dir_), ElementsAre(aside[0]));
      EXPECT_THAT(error, HasSubstr((dir_ / aside[0]).string()));
      // The bytes must be untouched, since this copy is what is left to recover values from.
      EXPECT_EQ(ReadBytes(dir_ / aside[0]), c.bytes);
    }
    // The second opening meets no file at all, which is a normal start, so the problem is not
    // reported again.
    LogCapture second;
    Prefs again(path_);
    EXPECT_THAT(second.Lines(), IsEmpty());
    EXPECT_FALSE(again.HasKey("a"));
  }
}

TEST_F(PrefsTest, SavingAfterAnUnreadableFileKeepsTheMovedAsideCopy) {
  WriteBytes(path_, "{garbage");
  Prefs prefs(path_);
  const std::vector<std::string> aside = NamesStartingWith(dir_, "prefs.json.corrupt-");
  ASSERT_THAT(aside, SizeIs(1));
  prefs.SetInt("Fresh", 1);
  // The new file goes to the name that was freed, and the set-aside copy is not part of the save.
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(path_).GetInt("Fresh"), 1);
  EXPECT_EQ(ReadBytes(dir_ / aside[0]), "{garbage");
}

TEST_F(PrefsTest, ASecondUnreadableFileNeverReplacesTheFirstMovedAside) {
  WriteBytes(path_, "first broken");
  { Prefs prefs(path_); }
  WriteBytes(path_, "second broken");
  { Prefs prefs(path_); }
  const std::vector<std::string> aside = NamesStartingWith(dir_, "prefs.json.corrupt-");
  // The two moves must choose different names even when they come directly after one another.
  ASSERT_THAT(aside, SizeIs(2));
  std::vector<std::string> contents = {ReadBytes(dir_ / aside[0]), ReadBytes(dir_ / aside[1])};
  // Sorted because the names need not tell which of the two files was moved first.
  std::sort(contents.begin(), contents.end());
  EXPECT_THAT(contents, ElementsAre("first broken", "second broken"));
}

TEST_F(PrefsTest, ADirectoryInTheFilesPlaceIsMovedAsideWhole) {
  // A directory cannot be read as a file, and saving over it would not work either, so it has to
  // leave the path like broken content does.
  fs::create_directory(path_);
  WriteBytes(path_ / "inside.txt", "keep me");
  LogCapture capture;
  Prefs prefs(path_);
  ASSERT_THAT(capture.Errors(), SizeIs(1));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("directory"));
  EXPECT_THAT(capture.Errors()[0], HasSubstr(path_.string()));
  const std::vector<std::string> aside = NamesStartingWith(dir_, "prefs.json.corrupt-");
  ASSERT_THAT(aside, SizeIs(1));
  // The whole folder was renamed, so what it held is found under the new name.
  EXPECT_EQ(ReadBytes(dir_ / aside[0] / "inside.txt"), "keep me");
  prefs.SetInt("Laps", 2);
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(path_).GetInt("Laps"), 2);
}

TEST_F(PrefsTest, AFileWithoutReadPermissionIsMovedAside) {
  if (IsRoot()) GTEST_SKIP() << "root reads files whatever their permission bits";
  WriteBytes(path_, R"({"version": 1, "values": {}})");
  // The content is valid; the missing permission alone makes the file unreadable. Renaming it
  // needs rights on the folder and not on the file, so moving it aside still works.
  fs::permissions(path_, fs::perms::none);
  LogCapture capture;
  Prefs prefs(path_);
  ASSERT_THAT(capture.Errors(), SizeIs(1));
  // The first letter is left out so that either case of it matches.
  EXPECT_THAT(capture.Errors()[0], HasSubstr("ermission denied"));
  const std::vector<std::string> aside = NamesStartingWith(dir_, "prefs.json.corrupt-");
  ASSERT_THAT(aside, SizeIs(1));
  // The rename kept the empty permission bits, so the test has to allow reading before it can
  // compare the content.
  fs::permissions(dir_ / aside[0], fs::perms::owner_read);
  EXPECT_EQ(ReadBytes(dir_ / aside[0]), R"({"version": 1, "values": {}})");
}

// A name this long has room for the temporary file's suffix but not for the moved-aside one,
// which makes moving aside fail even for root.
TEST_F(PrefsTest, AnUnreadableFileThatCannotBeMovedAsideIsNeverOverwritten) {
  // The name is 230 + 5 = 235 characters long. With the usual limit of 255 for a file name, 20 are
  // left for a suffix.
  const fs::path path = dir_ / (std::string(230, 'p') + ".json");
  WriteBytes(path, "{broken");
  LogCapture capture;
  Prefs prefs(path);
  ASSERT_THAT(capture.Errors(), SizeIs(1));
  EXPECT_THAT(capture.Errors()[0], HasSubstr(path.string()));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("could not be moved aside"));

  prefs.SetInt("Laps", 5);
  // Drops the error from loading, so that the count below is about the save alone.
  capture.Clear();
  EXPECT_FALSE(prefs.Save());
  ASSERT_THAT(capture.Errors(), SizeIs(1));
  EXPECT_THAT(capture.Errors()[0], HasSubstr(path.string()));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("not overwritten"));
  EXPECT_EQ(ReadBytes(path), "{broken");
  // The refused save must leave nothing beside the file, neither a temporary file nor a backup.
  EXPECT_THAT(NamesIn(dir_), ElementsAre(path.filename().string()));
  // The value remains in memory and still counts as unsaved, which lets the save after the rename
  // below go through without setting it again.
  EXPECT_TRUE(prefs.IsDirty());
  EXPECT_EQ(prefs.GetInt("Laps"), 5);

  // Once the player (or support) takes the file away, saving goes through.
  fs::rename(path, dir_ / "rescued");
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(path).GetInt("Laps"), 5);
}

TEST_F(PrefsTest, AnUnreadableFileIsMovedAsideAtSaveOnceTheFolderAllowsIt) {
  if (IsRoot()) GTEST_SKIP() << "root renames in read-only folders";
  WriteBytes(path_, "{broken");
  // Reading and entering the folder stay possible, but no name in it can be added, changed or
  // removed, so moving the file aside fails at load.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  Prefs prefs(path_);
  prefs.SetInt("Laps", 5);
  // The save must not go ahead while the broken file is still in place.
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(ReadBytes(path_), "{broken");

  fs::permissions(dir_, fs::perms::owner_all);
  // The same object tries the move again at save time, so it need not be reopened once the folder
  // is writable.
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(path_).GetInt("Laps"), 5);
  const std::vector<std::string> aside = NamesStartingWith(dir_, "prefs.json.corrupt-");
  ASSERT_THAT(aside, SizeIs(1));
  EXPECT_EQ(ReadBytes(dir_ / aside[0]), "{broken");
}

TEST_F(PrefsTest, StaleTemporaryFilesAreRemovedAtLoadButNotOneBeingWritten) {
  // Leftovers are known by their name, whether half-written or empty; the file whose name starts
  // with "other.json" belongs to another store and has to stay.
  WriteBytes(dir_ / "prefs.json.tmp-99999-0", "{\"version\": 1, \"val");
  WriteBytes(dir_ / "prefs.json.tmp-99999-1", "");
  WriteBytes(dir_ / "other.json.tmp-1-0", "not ours");
  // A save in progress holds the lock on its temporary file.
  WriteBytes(dir_ / "prefs.json.tmp-88888-0", "{\"vers");
  // flock ties the lock to this open of the file, so the store meets it as held even though it
  // runs in the same process. The descriptor must stay open until the store is built, because
  // closing it gives the lock up.
  const int writing = ::open((dir_ / "prefs.json.tmp-88888-0").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  ASSERT_EQ(::flock(writing, LOCK_EX), 0);

  LogCapture capture;
  Prefs prefs(path_);
  ::close(writing);
  EXPECT_THAT(capture.Errors(), IsEmpty());
  // Both unlocked leftovers are gone, while the locked one and the other store's file remain.
  EXPECT_THAT(NamesIn(dir_), ElementsAre("other.json.tmp-1-0", "prefs.json.tmp-88888-0"));
}

// ---- failing saves ----

struct SaveFailureCase {
  std::string name;
  // Set where the failure rests on permission bits, which do not stop root.
  bool needsNonRoot;
  // Breaks the folder holding the saved file; returns where the old file is now.
  std::function<fs::path(const fs::path& folder)> breakFolder;
  // Undoes what breakFolder did, so the same store can try its save again.
  std::function<void(const fs::path& folder)> repair;
};

std::vector<SaveFailureCase> SaveFailureCases() {
  return {
      {"folder replaced by a file", false,
       [](const fs::path& folder) {
         // With a plain file under the folder's name, no path below it can be opened, for root as
         // for others, while the old preferences remain readable under the moved name.
         fs::rename(folder, folder.string() + "-moved");
         WriteBytes(folder, "a file where the folder was");
         return fs::path(folder.string() + "-moved") / "prefs.json";
       },
       [](const fs::path& folder) {
         // The file has to go first, since a folder cannot be renamed onto a file.
         fs::remove(folder);
         fs::rename(folder.string() + "-moved", folder);
       }},
      {"folder not writable", true,
       [](const fs::path& folder) {
         // The old file can still be read where it is, but no temporary file can be made beside
         // it.
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         return folder / "prefs.json";
       },
       [](const fs::path& folder) { fs::permissions(folder, fs::perms::owner_all); }},
  };
}

TEST_F(PrefsTest, AFailedSaveReportsOnceAndKeepsTheOldFileAndTheValues) {
  const std::vector<SaveFailureCase> cases = SaveFailureCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const SaveFailureCase& c = cases[i];
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && IsRoot()) {
      // Prints and goes on with the next case, because GTEST_SKIP would end the whole test and
      // take the cases that root can run with it.
      std::cout << "[ SKIPPED  ] " << c.name << ": root writes to read-only folders\n";
      continue;
    }
    // Each case has a folder of its own, so one that was left broken cannot disturb the next.
    const fs::path folder = dir_ / ("data-" + std::to_string(i));
    const fs::path file = folder / "prefs.json";
    fs::create_directory(folder);
    Prefs prefs(file);
    prefs.SetInt("Laps", 1);
    ASSERT_TRUE(prefs.Save());
    // Taken after a good save, so there is an old file that the failing save could damage.
    const std::string oldBytes = ReadBytes(file);

    const fs::path oldFileNow = c.breakFolder(folder);
    prefs.SetInt("Laps", 2);
    LogCapture capture;
    EXPECT_FALSE(prefs.Save());
    ASSERT_THAT(capture.Errors(), SizeIs(1));
    // The error names the path the store was given, even when the old file has meanwhile moved
    // elsewhere.
    EXPECT_THAT(capture.Errors()[0], HasSubstr(file.string()));
    EXPECT_EQ(ReadBytes(oldFileNow), oldBytes);
    EXPECT_THAT(NamesStartingWith(oldFileNow.parent_path(), "prefs.json.tmp-"), IsEmpty());
    // A failed save leaves the change pending and the new value in memory, which is what the save
    // after the repair writes.
    EXPECT_TRUE(prefs.IsDirty());
    EXPECT_EQ(prefs.GetInt("Laps"), 2);

    c.repair(folder);
    // No setter is called in between: the change left over from the failed save is enough.
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(Prefs(file).GetInt("Laps"), 2);
  }
}

TEST_F(PrefsTest, AFailedRenameRemovesTheTemporaryFile) {
  Prefs prefs(path_);
  // A file cannot be renamed onto a directory, so the temporary file is written in full and the
  // save fails at its last step.
  fs::create_directories(path_ / "occupied");  // appears after the load, so nothing moved it aside
  prefs.SetInt("Laps", 1);
  LogCapture capture;
  EXPECT_FALSE(prefs.Save());
  ASSERT_THAT(capture.Errors(), SizeIs(1));
  EXPECT_THAT(capture.Errors()[0], HasSubstr(path_.string()));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("rename"));
  // The temporary file was there when the rename failed, so the failure path itself has to remove
  // it.
  EXPECT_THAT(NamesIn(dir_), ElementsAre("prefs.json"));
  EXPECT_TRUE(fs::is_directory(path_ / "occupied"));
}

// ---- the backup, values of another type, failing saves ----

std::string File(std::string_view values) { return fmt::format(R"({{"version": 1, "values": {{{}}}}})", values); }

TEST_F(PrefsTest, EachSaveAlsoWritesTheBackupAndAnUnreadableFileFallsBackToIt) {
  {
    Prefs prefs(path_);
    prefs.SetInt("Player_Gold", 1200);
    prefs.SetString("Name", "김하늘");
    ASSERT_TRUE(prefs.Save());
  }
  // The backup is a full copy of the newest save, not the state of the save before it.
  ASSERT_EQ(ReadBytes(Backup()), ReadBytes(path_));
  // The cut turns 1200 into 12, a believable number; the text has to be refused as a whole so that
  // the wrong amount is not taken over.
  WriteBytes(path_, "{\"version\": 1, \"values\": {\"Player_Gold\": {\"int\": 12");  // cut short on the disk

  LogCapture capture;
  Prefs prefs(path_);
  ASSERT_THAT(capture.Errors(), SizeIs(1));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("starting from its backup " + Backup().string()));
  EXPECT_EQ(prefs.GetInt("Player_Gold"), 1200);
  EXPECT_EQ(prefs.GetString("Name"), "김하늘");
  EXPECT_THAT(NamesStartingWith(dir_, "prefs.json.corrupt-"), SizeIs(1)) << "the broken file is kept";
  EXPECT_TRUE(prefs.IsDirty()) << "the next save writes the main file again";
  // Saves without a setter call: having started from the backup is reason enough to write the main
  // file.
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(path_).GetInt("Player_Gold"), 1200);
}

TEST_F(PrefsTest, WhenTheBackupIsUnreadableTooTheStoreStartsEmptyWithOneError) {
  WriteBytes(path_, "not JSON");
  WriteBytes(Backup(), "[[[");
  LogCapture capture;
  Prefs prefs(path_);
  // The two unreadable files share one line, which names the backup as well.
  ASSERT_THAT(capture.Errors(), SizeIs(1));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("starting from defaults"));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("backup " + Backup().string() + " is unreadable too"));
  EXPECT_FALSE(prefs.HasKey("Player_Gold"));
  EXPECT_EQ(ReadBytes(Backup()), "[[[") << "nothing is lost by looking at it";
}

TEST_F(PrefsTest, AMissingFileStartsEmptyEvenWithABackupBeside) {
  // The player removed the file to start again: the backup must not bring it back.
  WriteBytes(Backup(), File(R"("Player_Gold": {"int": 5})"));
  LogCapture capture;
  Prefs prefs(path_);
  EXPECT_FALSE(prefs.HasKey("Player_Gold"));
  // A missing file is an ordinary start, so the backup beside it is not even mentioned.
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

TEST_F(PrefsTest, AValueReadAsAnotherTypeIsLoggedOnceAndTheFileIsCopiedBeforeItIsSavedOver) {
  const std::string original = File(R"("Player_Gold": {"float": "3.5"}, "WaveNumber": {"int": 4})");
  WriteBytes(path_, original);
  Prefs prefs(path_);
  LogCapture capture;
  // The first read gives the default and logs the mismatch; the second gives the same default and
  // must add no line.
  EXPECT_EQ(prefs.GetInt("Player_Gold", 0), 0);
  EXPECT_EQ(prefs.GetInt("Player_Gold", 0), 0);
  ASSERT_THAT(capture.Errors(), SizeIs(1));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("\"Player_Gold\""));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("holds a float (3.5) but is read as an int"));
  EXPECT_THAT(capture.Errors()[0], HasSubstr(path_.string()));

  // This int takes the place of the stored 3.5, which the file could not give back after the save;
  // hence the copy checked below.
  prefs.SetInt("Player_Gold", 0);
  ASSERT_TRUE(prefs.Save());
  const std::vector<std::string> kept = NamesStartingWith(dir_, "prefs.json.kept-");
  ASSERT_THAT(kept, SizeIs(1));
  // The copy holds the bytes from before the save, the untouched key included.
  EXPECT_EQ(ReadBytes(dir_ / kept[0]), original);
  // The default -1 differs from the stored 0, so a missing key would not pass.
  EXPECT_EQ(Prefs(path_).GetInt("Player_Gold", -1), 0);

  // Copied once: later saves of the same store make no more copies.
  prefs.SetInt("WaveNumber", 5);
  ASSERT_TRUE(prefs.Save());
  EXPECT_THAT(NamesStartingWith(dir_, "prefs.json.kept-"), SizeIs(1));
}

TEST_F(PrefsTest, FindStringTellsAnotherTypeFromAnAbsentKeyWithoutLogging) {
  WriteBytes(path_, File(R"("Volume": {"int": 1}, "Name": {"string": "x"})"));
  Prefs prefs(path_);
  LogCapture capture;
  // The optional separates a stored text from no text; a number under the key and an absent key
  // both give nullopt and leave the log empty.
  EXPECT_EQ(prefs.FindString("Name"), std::optional<std::string>("x"));
  EXPECT_EQ(prefs.FindString("Volume"), std::nullopt);
  EXPECT_EQ(prefs.FindString("Missing"), std::nullopt);
  EXPECT_THAT(capture.Lines(), IsEmpty());
  prefs.SetString("Volume", "{}");
  ASSERT_TRUE(prefs.Save());
  EXPECT_THAT(NamesStartingWith(dir_, "prefs.json.kept-"), SizeIs(1)) << "the int is still copied before it goes";
}

// One failure to bring about through the hook, together with which file must be in place
// afterwards.
struct InjectedFault {
  const char* name;
  Prefs::SaveStep step;
  Prefs::SaveFault fault;
  // Decides which check applies: the new value in the file, or the old bytes unchanged.
  bool newFileInPlace;  // the step comes after the rename
};

// The cases follow the course of a save: create the temporary file, write it, sync it, rename it,
// sync the folder. Up to the rename a failure must leave the old file; after it the new one is
// already in place.
std::vector<InjectedFault> InjectedFaults() {
  using Step = Prefs::SaveStep;
  return {
      {"temporary file not created", Step::CreateTemp, {EACCES}, false},
      {"write fails at once", Step::Write, {EIO}, false},
      {"short write, then a full disk", Step::Write, {ENOSPC, 10}, false},
      {"full disk", Step::Write, {ENOSPC}, false},
      {"quota exceeded half-way", Step::Write, {EDQUOT, 40}, false},
      {"fsync fails", Step::Sync, {EIO}, false},
      {"rename fails", Step::Rename, {EIO}, false},
      {"folder sync fails", Step::SyncFolder, {EIO}, true},
  };
}

TEST_F(PrefsTest, AFailingStepOfASaveKeepsThePreviousFileLogsOnceAndTheNextSaveRetries) {
  for (const InjectedFault& c : InjectedFaults()) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    Prefs prefs(path_);
    prefs.SetInt("Player_Gold", 100);
    ASSERT_TRUE(prefs.Save());
    // The bytes of a good save, which the failing attempts must leave alone unless the rename has
    // been done.
    const std::string before = ReadBytes(path_);

    bool failing = true;
    // The hook is asked with a step and a file, and an empty SaveFault lets the step run. The file
    // has to be compared too, because the backup is written through the same hook. failing is
    // captured by reference, so the test can end the fault later without setting a new hook.
    prefs.SetSaveFaultHook([&](Prefs::SaveStep step, const fs::path& file) {
      return failing && step == c.step && file == path_ ? c.fault : Prefs::SaveFault{};
    });
    prefs.SetInt("Player_Gold", 250);
    LogCapture capture;
    EXPECT_FALSE(prefs.Save());
    EXPECT_FALSE(prefs.Save());
    EXPECT_FALSE(prefs.Save());
    // Three attempts, one line: a store that saves again and again on a full disk does not flood
    // the log.
    ASSERT_THAT(capture.Errors(), SizeIs(1)) << "one line for a run of failures";
    EXPECT_THAT(capture.Errors()[0], HasSubstr(path_.string()));
    // The system's own text for the injected error number has to appear, so the cause can be read
    // from the log.
    EXPECT_THAT(capture.Errors()[0], HasSubstr(std::generic_category().message(c.fault.error)));
    if (c.newFileInPlace) {
      // The rename is done, so a new reader finds 250 although Save returned false: a false result
      // does not prove that the old file is still there.
      EXPECT_EQ(Prefs(path_).GetInt("Player_Gold"), 250);
    } else {
      EXPECT_EQ(ReadBytes(path_), before);
    }
    EXPECT_THAT(NamesStartingWith(dir_, "prefs.json.tmp-"), IsEmpty());
    // True also after the folder sync failed, as the change counts as saved just when the last
    // step has worked.
    EXPECT_TRUE(prefs.IsDirty());
    EXPECT_EQ(prefs.GetInt("Player_Gold"), 250);

    failing = false;
    EXPECT_TRUE(prefs.Save());
    // The first success after a run of failures logs one information line with their number, here
    // the three saves above.
    EXPECT_THAT(capture.Infos(), ElementsAre(HasSubstr("after 3 failed attempt(s)")));
    EXPECT_EQ(Prefs(path_).GetInt("Player_Gold"), 250);
    // The retry brings the backup level with the main file again.
    EXPECT_EQ(ReadBytes(Backup()), ReadBytes(path_));
    EXPECT_THAT(capture.Errors(), SizeIs(1));
  }
}

TEST_F(PrefsTest, AFailingBackupLeavesTheSavedFileAndIsReportedOnce) {
  Prefs prefs(path_);
  prefs.SetSaveFaultHook([&](Prefs::SaveStep step, const fs::path& file) {
    // Fails the write of the backup alone; the same step for the main file goes through.
    return step == Prefs::SaveStep::Write && file == Backup() ? Prefs::SaveFault{ENOSPC} : Prefs::SaveFault{};
  });
  LogCapture capture;
  for (int gold : {1, 2}) {
    prefs.SetInt("Player_Gold", gold);
    // The result speaks for the main file, so a backup that could not be written does not turn it
    // into a failure.
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(Prefs(path_).GetInt("Player_Gold"), gold);
  }
  // Two saves met the fault, but it is reported the first time and not again.
  ASSERT_THAT(capture.Errors(), SizeIs(1));
  EXPECT_THAT(capture.Errors()[0], HasSubstr("backup"));
  // An incomplete backup must not stay, since a later load might start from it.
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(PrefsTest, ASymlinkedFileStaysALinkAndItsTargetIsSaved) {
  const fs::path real = dir_ / "elsewhere" / "real.json";
  fs::create_directories(real.parent_path());
  WriteBytes(real, File(R"("WaveNumber": {"int": 2})"));
  // The target is relative to the folder of the link, not to the working folder.
  fs::create_symlink(fs::path("elsewhere") / "real.json", path_);
  Prefs prefs(path_);
  EXPECT_EQ(prefs.GetInt("WaveNumber"), 2);
  prefs.SetInt("WaveNumber", 3);
  ASSERT_TRUE(prefs.Save());
  // A rename straight onto this path would replace the link with a plain file, so the save has to
  // find the link's target first.
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(Prefs(real).GetInt("WaveNumber"), 3);
  // The temporary file is named after the target and made beside it, so that is where a leftover
  // would lie.
  EXPECT_THAT(NamesStartingWith(real.parent_path(), "real.json.tmp-"), IsEmpty());
}

// A corrupt file behind a link: the link stays, the file it leads to is kept under another name
// beside itself, and the next save writes through the link.
TEST_F(PrefsTest, ACorruptFileBehindASymlinkIsMovedAsideAndTheLinkKept) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"not JSON", "{ this is not"},
      {"a number no double holds", File(R"("Player_Gold": {"int": 1e400})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path real = dir_ / "elsewhere" / "real.json";
    fs::remove_all(dir_ / "elsewhere");
    fs::remove(path_);
    fs::remove(Backup());  // else the case before is where the store starts from
    fs::create_directories(real.parent_path());
    WriteBytes(real, c.bytes);
    fs::create_symlink(fs::path("elsewhere") / "real.json", path_);
    LogCapture capture;
    {
      Prefs prefs(path_);
      // Neither case yields a value, so this is the default of 0.
      EXPECT_EQ(prefs.GetInt("Player_Gold"), 0);
      ASSERT_THAT(capture.Errors(), SizeIs(1));
      EXPECT_THAT(capture.Errors()[0], HasSubstr("moved it aside to"));
      EXPECT_TRUE(fs::is_symlink(path_));
      // The dot at the end keeps real.json itself out of the match while taking in whatever suffix
      // the moved file received.
      const std::vector<std::string> aside = NamesStartingWith(real.parent_path(), "real.json.");
      ASSERT_THAT(aside, SizeIs(1));
      EXPECT_EQ(ReadBytes(real.parent_path() / aside[0]), c.bytes);
      // The link now leads nowhere, so the save that follows has to create the target again
      // instead of giving up on the missing file.
      EXPECT_FALSE(fs::exists(real));
      prefs.SetInt("Player_Gold", 5);
      ASSERT_TRUE(prefs.Save());
    }
    EXPECT_TRUE(fs::is_symlink(path_));
    // Read once through the target and once through the link, to show that both lead to the same
    // saved file.
    EXPECT_EQ(Prefs(real).GetInt("Player_Gold"), 5);
    EXPECT_EQ(Prefs(path_).GetInt("Player_Gold"), 5);
  }
}

// ---- where the file lives ----

class EnvironmentGuard {
 public:
  // Notes the present values before the test changes them. They are copied into strings because
  // the pointer from getenv may not outlast a later setenv, and an unset variable is kept apart
  // from an empty one.
  explicit EnvironmentGuard(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string& name : names_) {
      const char* value = std::getenv(name.c_str());
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // Runs also when a failed ASSERT leaves the test early, so later tests in the process find the
  // environment as it was.
  ~EnvironmentGuard() {
    for (std::size_t i = 0; i < names_.size(); ++i) Set(names_[i], saved_[i]);
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  // An empty optional removes the variable, while an empty string sets it to nothing; the folder
  // tests need both.
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::string> names_;
  // Runs parallel to names_: entry i holds the earlier value of name i, or nothing if it was not
  // set.
  std::vector<std::optional<std::string>> saved_;
};

#if defined(__linux__) && !defined(__ANDROID__)
TEST_F(PrefsTest, DataFolderFollowsXdgDataHomeElseTheUsualPlaceUnderHome) {
  // Both variables steer the lookup, so both are kept for restoring before the first case changes
  // them.
  EnvironmentGuard guard({"XDG_DATA_HOME", "HOME"});
  const fs::path home = dir_ / "home";
  const fs::path underHome = home / ".local" / "share" / "korvane";
  struct Case {
    std::string name;
    std::optional<std::string> xdg;
    fs::path expected;
  };
  // Just an absolute XDG_DATA_HOME is followed. Unset, empty and relative values all lead to the
  // folder under HOME.
  const std::vector<Case> cases = {
      {"absolute XDG_DATA_HOME", (dir_ / "xdg").string(), dir_ / "xdg" / "korvane"},
      {"no XDG_DATA_HOME", std::nullopt, underHome},
      {"empty XDG_DATA_HOME", std::string(), underHome},
      {"relative XDG_DATA_HOME is ignored", std::string("relative/data"), underHome},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "xdg");
    fs::remove_all(home);
    // HOME exists but is empty, so .local/share has to be created on the way to the data folder.
    fs::create_directory(home);
    EnvironmentGuard::Set("HOME", home.string());
    EnvironmentGuard::Set("XDG_DATA_HOME", c.xdg);
    LogCapture capture;
    // The call must create the folder as well as name it, which the next check confirms.
    EXPECT_EQ(Prefs::DataFolder(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    EXPECT_EQ(Prefs::DefaultPath(), c.expected / "prefs.json");
    EXPECT_THAT(capture.Errors(), IsEmpty());
  }
}

// A relative HOME would make the saves depend on the working folder just as well: it counts as none.
TEST_F(PrefsTest, DataFolderWithoutAnyHomeFallsBackToTheWorkingFolderWithAnError) {
  EnvironmentGuard guard({"XDG_DATA_HOME", "HOME"});
  // No HOME and a relative one must end the same way.
  const std::optional<std::string> homes[] = {std::nullopt, std::string("relative/home")};
  for (const std::optional<std::string>& home : homes) {
    SCOPED_TRACE(home.value_or("no HOME"));
    // The case before created this folder; removing it shows that the next call creates it anew.
    fs::remove_all(dir_ / "korvane");
    ::unsetenv("XDG_DATA_HOME");
    EnvironmentGuard::Set("HOME", home);
    // The working folder belongs to the whole process, so it is put back right after the call and
    // before any check can end the test.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    LogCapture capture;
    const fs::path folder = Prefs::DataFolder();
    fs::current_path(before);
    // The result is a full path, so it still points to the same place after the working folder has
    // changed back.
    EXPECT_EQ(folder, dir_ / "korvane");
    EXPECT_TRUE(fs::is_directory(dir_ / "korvane"));
    // Falling back to the working folder works but is logged as an error that names the folder, so
    // that the saves can be found.
    ASSERT_THAT(capture.Errors(), SizeIs(1));
    EXPECT_THAT(capture.Errors()[0], HasSubstr((dir_ / "korvane").string()));
  }
}
#endif

}  // namespace
}  // namespace engine
