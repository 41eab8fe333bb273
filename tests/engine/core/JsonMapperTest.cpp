/*
 * Reads JSON into records whose members are listed with ENGINE_FIELDS, writes such records back,
 * and pins the conversions, the error messages and the key order. Many read tests go through Read,
 * which lets nlohmann parse the text and passes the tree to FromJsonValue over a newly built Row,
 * so a key absent from the text shows as that member's initializer. The write tests compare the
 * dumped text as a whole, which makes order and number format part of what is checked. The round
 * trip joins both directions through the defaulted equality of Row and Part.
 */
#include "engine/core/JsonMapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Travels as its number: 7 reads as Ice, Gravel is written as 1, and the text "Ice" is refused as
// not being an integer.
enum class Surface : int32_t { Asphalt = 0, Gravel = 1, Ice = 7 };

// Serves as a nested member, as a vector element and as a root record. Tests build it as Part{4,
// "wing"}, so changing the order of the members breaks those initializers.
struct Part {
  int32_t X = 0;
  std::string LABEL;
  bool operator==(const Part&) const = default;
  // The macro sees just the names passed to it, so a new member has to be added here as well
  // before it can be read or written.
  ENGINE_FIELDS(Part, X, LABEL)
};

// Declared out of alphabetical order on purpose: writing must keep this order.
struct Row {
  // Defaults such as -1 and "unset" differ from a plain zero and an empty text, so a member that
  // was left alone can be told from one that was reset.
  int32_t LEVEL = -1;
  std::string NAME = "unset";
  float SPEED = 0.0f;
  double WEIGHT = 0.0;
  bool ENABLED = false;
  // The two 8-bit members must be handled as numbers, not characters, and give the narrow ranges
  // -128 to 127 and 0 to 255 in the error messages.
  int8_t SMALL = 0;
  uint8_t COUNT = 0;
  int64_t BIG = 0;
  Surface SURFACE = Surface::Asphalt;
  Part PART;
  std::vector<int32_t> LIST;
  std::vector<Part> PARTS;
  std::vector<std::string> TAGS;
  // Compares the floating members with ==, so the round trip passes just when they come back
  // exactly; a NaN would make a row unequal to itself.
  bool operator==(const Row&) const = default;
  ENGINE_FIELDS(Row, LEVEL, NAME, SPEED, WEIGHT, ENABLED, SMALL, COUNT, BIG, SURFACE, PART, LIST, PARTS, TAGS)
};

// Starts from a new Row on each call, so nothing carries over between cases. A JsonMapError from
// the mapping passes through to the caller, which is what the mismatch tests catch.
Row Read(const std::string& text) {
  Row row;
  engine::FromJsonValue(nlohmann::json::parse(text), row);
  return row;
}

TEST(JsonMapperRead, FillsListedFieldsByExactKey) {
  // The numbers are picked to overflow a narrower type: 200 does not fit a signed byte, and
  // 9000000000 does not fit 32 bits.
  const Row row = Read(R"({"LEVEL":3,"NAME":"Harbor","SPEED":1.5,"WEIGHT":2.25,"ENABLED":true,"SMALL":-5,
    "COUNT":200,"BIG":9000000000,"SURFACE":7,"PART":{"X":4,"LABEL":"wing"},"LIST":[1,2,3],
    "PARTS":[{"X":1},{"LABEL":"b"}],"TAGS":["a","b/c"]})");
  EXPECT_EQ(row.LEVEL, 3);
  EXPECT_EQ(row.NAME, "Harbor");
  EXPECT_FLOAT_EQ(row.SPEED, 1.5f);
  EXPECT_DOUBLE_EQ(row.WEIGHT, 2.25);
  EXPECT_TRUE(row.ENABLED);
  EXPECT_EQ(row.SMALL, -5);
  EXPECT_EQ(row.COUNT, 200);
  EXPECT_EQ(row.BIG, 9000000000);
  EXPECT_EQ(row.SURFACE, Surface::Ice);
  EXPECT_EQ(row.PART, (Part{4, "wing"}));
  EXPECT_EQ(row.LIST, (std::vector<int32_t>{1, 2, 3}));
  // Elements start as a default Part too: {"X":1} leaves LABEL empty and {"LABEL":"b"} leaves X at
  // 0.
  EXPECT_EQ(row.PARTS, (std::vector<Part>{{1, ""}, {0, "b"}}));
  EXPECT_EQ(row.TAGS, (std::vector<std::string>{"a", "b/c"}));
}

TEST(JsonMapperRead, UnknownKeysAreIgnoredAndMissingFieldsKeepDefaults) {
  // The lower-case "level" counts as an unknown key, so LEVEL stays -1, and the unknown object is
  // skipped together with what is nested in it.
  const Row row = Read(R"({"level":9,"UNKNOWN":{"deep":[1,2]},"SPEED":4})");
  EXPECT_EQ(row.LEVEL, -1) << "keys are case-sensitive";
  EXPECT_EQ(row.NAME, "unset");
  EXPECT_FLOAT_EQ(row.SPEED, 4.0f);
}

TEST(JsonMapperRead, LenientTextField) {
  struct Case {
    const char* value;
    const char* expected;
  };
  // A text field takes numbers as well. A whole number in floating form loses its fraction, 12.0
  // giving "12", and 18446744073709551615 is 2^64 - 1, which would come out wrong if it passed
  // through a signed 64-bit integer or a double.
  const Case cases[] = {
      {R"("abc")", "abc"}, {"12", "12"},     {"-3", "-3"},     {"12.0", "12"},
      {"2.5", "2.5"},      {"0.1", "0.1"},   {"1e21", "1e+21"}, {"18446744073709551615", "18446744073709551615"},
      {R"("")", ""},       {"-0.25", "-0.25"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(std::string(R"({"NAME":)") + c.value + "}").NAME, c.expected) << c.value;
  }
}

TEST(JsonMapperRead, LenientIntegerField) {
  struct Case {
    const char* value;
    int32_t expected;
  };
  // nlohmann parses 3.0 and 1e2 as doubles; an integer field still takes them because nothing is
  // lost, while 2.5 is refused in the mismatch test.
  const Case cases[] = {{"7", 7}, {"-7", -7}, {"3.0", 3}, {"-2.0", -2}, {"1e2", 100}, {"2147483647", 2147483647}};
  for (const Case& c : cases) {
    EXPECT_EQ(Read(std::string(R"({"LEVEL":)") + c.value + "}").LEVEL, c.expected) << c.value;
  }
}

TEST(JsonMapperRead, LenientBoolField) {
  struct Case {
    const char* value;
    bool expected;
  };
  const Case cases[] = {{"true", true}, {"false", false}, {"1", true}, {"0", false}, {"1.0", true}};
  for (const Case& c : cases) {
    Row row;
    // Starts from the opposite value, so a read that leaves the field untouched fails. Read would
    // not do here, since its row has ENABLED false and the false cases would then pass without any
    // conversion.
    row.ENABLED = !c.expected;
    engine::FromJsonValue(nlohmann::json::parse(std::string(R"({"ENABLED":)") + c.value + "}"), row);
    EXPECT_EQ(row.ENABLED, c.expected) << c.value;
  }
}

TEST(JsonMapperRead, IntegersFillFloatingFields) {
  const Row row = Read(R"({"SPEED":2,"WEIGHT":-3})");
  EXPECT_FLOAT_EQ(row.SPEED, 2.0f);
  EXPECT_DOUBLE_EQ(row.WEIGHT, -3.0);
}

TEST(JsonMapperRead, MismatchesThrowNamingTheField) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The kind is judged before the range: true in LEVEL is "not an integer", 3000000000 is an
  // integer outside the limits. The limits follow the member's type. The path grows with the
  // nesting, as in PARTS[1].X with a zero-based index, and a mismatch at the root has no field
  // part at all.
  const Case cases[] = {
      {R"({"LEVEL":"abc"})", R"(field "LEVEL": expected an integer, got "abc")"},
      {R"({"LEVEL":2.5})", R"(field "LEVEL": expected an integer, got 2.5)"},
      {R"({"LEVEL":null})", R"(field "LEVEL": expected an integer, got null)"},
      {R"({"LEVEL":[1]})", R"(field "LEVEL": expected an integer, got [1])"},
      {R"({"LEVEL":true})", R"(field "LEVEL": expected an integer, got true)"},
      {R"({"LEVEL":3000000000})", R"(field "LEVEL": expected an integer from -2147483648 to 2147483647, got 3000000000)"},
      {R"({"LEVEL":3e9})", R"(field "LEVEL": expected an integer from -2147483648 to 2147483647, got 3000000000.0)"},
      {R"({"SMALL":300})", R"(field "SMALL": expected an integer from -128 to 127, got 300)"},
      {R"({"COUNT":-1})", R"(field "COUNT": expected an integer from 0 to 255, got -1)"},
      {R"({"BIG":1e19})", R"(field "BIG": expected an integer from -9223372036854775808 to 9223372036854775807, got 1e+19)"},
      {R"({"SURFACE":"Ice"})", R"(field "SURFACE": expected an integer, got "Ice")"},
      {R"({"SPEED":"fast"})", R"(field "SPEED": expected a number, got "fast")"},
      {R"({"SPEED":1e300})", R"(field "SPEED": expected a number in the range of a float, got 1e+300)"},
      {R"({"WEIGHT":null})", R"(field "WEIGHT": expected a number, got null)"},
      {R"({"NAME":true})", R"(field "NAME": expected a text, got true)"},
      {R"({"NAME":null})", R"(field "NAME": expected a text, got null)"},
      {R"({"NAME":["a"]})", R"(field "NAME": expected a text, got ["a"])"},
      {R"({"ENABLED":2})", R"(field "ENABLED": expected a boolean (true, false, 1 or 0), got 2)"},
      {R"({"ENABLED":"true"})", R"(field "ENABLED": expected a boolean (true, false, 1 or 0), got "true")"},
      {R"({"PART":5})", R"(field "PART": expected an object, got 5)"},
      {R"({"PART":{"X":"a"}})", R"(field "PART.X": expected an integer, got "a")"},
      {R"({"LIST":5})", R"(field "LIST": expected an array, got 5)"},
      {R"({"LIST":[1,"a"]})", R"(field "LIST[1]": expected an integer, got "a")"},
      {R"({"PARTS":[{"X":1},{"X":"b"}]})", R"(field "PARTS[1].X": expected an integer, got "b")"},
      {R"([1,2])", R"(expected an object, got [1,2])"},
  };
  for (const Case& c : cases) {
    try {
      Read(c.json);
      // Adds a failure without leaving the loop, so one run lists each wrongly accepted case.
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const engine::JsonMapError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.json;
    }
  }
}

TEST(JsonMapperRead, LongValuesAreShortenedInMessages) {
  // Quoting the 200 characters in full would already pass the 120 allowed below, so the message
  // has to be cut, and its end must show that it was.
  const std::string longText(200, 'x');
  try {
    Read(R"({"LEVEL":")" + longText + R"("})");
    FAIL() << "no error";
  } catch (const engine::JsonMapError& e) {
    const std::string message = e.what();
    EXPECT_LT(message.size(), 120u);
    EXPECT_EQ(message.substr(message.size() - 3), "...");
  }
}

TEST(JsonMapperRead, ArrayOfRecords) {
  // Holds an element beforehand to prove that reading an array replaces the contents instead of
  // appending to them.
  std::vector<Part> parts{{9, "old"}};
  engine::FromJsonValue(nlohmann::json::parse(R"([{"X":1,"LABEL":"a"},{"X":2}])"), parts);
  EXPECT_EQ(parts, (std::vector<Part>{{1, "a"}, {2, ""}}));

  EXPECT_THROW(engine::FromJsonValue(nlohmann::json::parse(R"({"X":1})"), parts), engine::JsonMapError);
  try {
    engine::FromJsonValue(nlohmann::json::parse(R"([{"X":1},{"X":[]}])"), parts);
    FAIL() << "no error";
  } catch (const engine::JsonMapError& e) {
    // With an array at the root the path begins with the index, with no name or dot before it.
    EXPECT_EQ(std::string(e.what()), R"(field "[1].X": expected an integer, got [])");
  }
}

TEST(JsonMapperRead, OrderedJsonInput) {
  Part part;
  // ordered_json is a different type from json, so the mapper has to accept both. The keys come in
  // the reverse of the field order, which must not matter.
  engine::FromJsonValue(nlohmann::ordered_json::parse(R"({"LABEL":"z","X":5})"), part);
  EXPECT_EQ(part, (Part{5, "z"}));
}

TEST(JsonMapperWrite, FieldsInDeclarationOrder) {
  Row row;
  row.LEVEL = 2;
  row.NAME = "Pier";
  // Widened to a double this is 0.10000000149011612; the expected 0.1 below shows that the text is
  // chosen for the float's own precision.
  row.SPEED = 0.1f;
  row.WEIGHT = 0.1;
  row.ENABLED = true;
  row.SMALL = -1;
  row.COUNT = 255;
  row.BIG = -9000000000;
  row.SURFACE = Surface::Gravel;
  row.PART = {3, "nose"};
  row.LIST = {4, 5};
  row.PARTS = {{1, "a"}};
  row.TAGS = {"x"};
  // A plain nlohmann::json would sort the keys and put BIG first, so the value returned here has
  // to be of a kind that keeps insertion order.
  EXPECT_EQ(engine::ToJsonValue(row).dump(),
            R"({"LEVEL":2,"NAME":"Pier","SPEED":0.1,"WEIGHT":0.1,"ENABLED":true,"SMALL":-1,"COUNT":255,)"
            R"("BIG":-9000000000,"SURFACE":1,"PART":{"X":3,"LABEL":"nose"},"LIST":[4,5],)"
            R"("PARTS":[{"X":1,"LABEL":"a"}],"TAGS":["x"]})");
}

TEST(JsonMapperWrite, FloatsUseTheirShortestText) {
  struct Case {
    float value;
    const char* expected;
  };
  // 3.0f keeps its ".0", so the text still reads as a floating number and not as an integer.
  const Case cases[] = {{0.1f, "0.1"}, {1.5f, "1.5"}, {3.0f, "3.0"}, {-0.3f, "-0.3"}, {1e-7f, "1e-07"}, {16777216.0f, "16777216.0"}};
  for (const Case& c : cases) {
    Row row;
    row.SPEED = c.value;
    EXPECT_EQ(engine::ToJsonValue(row)["SPEED"].dump(), c.expected) << c.value;
  }
}

TEST(JsonMapperWrite, ArrayOfRecords) {
  const std::vector<Part> parts{{1, "a"}, {2, "b"}};
  EXPECT_EQ(engine::ToJsonValue(parts).dump(), R"([{"X":1,"LABEL":"a"},{"X":2,"LABEL":"b"}])");
  // A default-built nlohmann value dumps as null, so an empty vector has to be made an array
  // explicitly.
  EXPECT_EQ(engine::ToJsonValue(std::vector<Part>{}).dump(), "[]");
}

TEST(JsonMapper, RoundTrip) {
  Row row;
  row.LEVEL = 12;
  // The quotes and the line break need escaping in JSON, while the slash may stand as it is; the
  // text must return unchanged.
  row.NAME = "Tunnel \"B\" / exit\n";
  row.SPEED = 123.456f;
  // One third has no finite decimal form, so it returns exactly only if enough digits are written.
  row.WEIGHT = 1.0 / 3.0;
  row.ENABLED = true;
  row.SMALL = -128;
  row.COUNT = 7;
  // The lowest 64-bit value has no positive counterpart, so handling sign and digits separately
  // would overflow.
  row.BIG = INT64_MIN;
  row.SURFACE = Surface::Ice;
  row.PART = {-4, "터널"};
  row.LIST = {-1, 0, 1};
  row.PARTS = {{1, "a"}, {2, "b"}};
  row.TAGS = {"", "x|y"};
  const Row back = Read(engine::ToJsonValue(row).dump());
  EXPECT_EQ(back, row);
}

}  // namespace
