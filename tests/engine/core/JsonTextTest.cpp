/*
 * Checks that texts ParseJsonText refuses for syntax, number size, depth, encoding or length end
 * in a JsonTextError, whose what() joins line, column and problem. Accepted texts must give the
 * same value as nlohmann's own parser. TryParseJsonText reports the same failures through a string
 * and an empty optional, and DescribeJson must give short text even for values far too large or
 * deep to print.
 */
#include "engine/core/JsonText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::HasSubstr;

struct BadText {
  const char* name;
  std::string text;
  int line;
  int column;
  std::string problem;  // part of the message
};

TEST(JsonText, EveryFailureIsOneErrorThatSaysWhere) {
  const std::vector<BadText> cases = {
      {"syntax", "{\n  \"a\": 1,,\n}", 2, 10, "syntax error"},
      {"number too large for a double", "[1,\n 1e400]", 2, 2, "the number 1e400 is too large"},
      {"negative overflow", "{\"x\": -2e308}", 1, 7, "the number -2e308 is too large"},
      {"400-digit integer", "[" + std::string(400, '7') + "]", 1, 2, "(400 characters) is too large"},
      {"deep arrays", std::string(100000, '['), 1, 65, "nested more than 64 levels deep"},
      {"deep objects", [] {
         // Each level adds the five characters {"k": so 64 levels fill 320 columns and the refused
         // brace stands at 321.
         std::string s;
         for (int i = 0; i < 1000; ++i) s += "{\"k\":";
         return s;
       }(), 1, 1 + 64 * 5, "nested more than 64 levels deep"},
      {"brackets inside strings do not count", "[\"[[[[\",\n" + std::string(70, '['), 2, 64, "nested more than 64"},
      {"trailing text", "{} x", 1, 4, "syntax error"},
      {"empty", "", 1, 1, "syntax error"},
      {"broken UTF-8", "[\"\xff\"]", 1, 3, "ill-formed UTF-8"},
  };
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseJsonText(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const JsonTextError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_EQ(e.Column(), c.column) << e.what();
      EXPECT_THAT(e.Problem(), HasSubstr(c.problem));
      EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": " +
                                           e.Problem());
    }
  }
}

TEST(JsonText, LimitsAreInclusiveAndCanBeSet) {
  // Exactly 64 levels, the deepest text the default limit takes; one more pair around it is
  // refused.
  const std::string atLimit = std::string(64, '[') + std::string(64, ']');
  EXPECT_NO_THROW(ParseJsonText(atLimit));
  EXPECT_THROW(ParseJsonText("[" + atLimit + "]"), JsonTextError);
  EXPECT_NO_THROW(ParseJsonText("[[1]]", JsonTextLimits{.maxDepth = 2}));
  EXPECT_THROW(ParseJsonText("[[[1]]]", JsonTextLimits{.maxDepth = 2}), JsonTextError);

  const JsonTextLimits small{.maxBytes = 8};
  // The trailing space counts: this is 8 bytes, right at the limit, while the next text has 9.
  EXPECT_NO_THROW(ParseJsonText("[1,2,3] ", small));
  try {
    ParseJsonText("[1,2,3,4]", small);
    ADD_FAILURE() << "accepted a text past the size limit";
  } catch (const JsonTextError& e) {
    EXPECT_THAT(e.Problem(), HasSubstr("9 bytes long, more than the 8 bytes allowed"));
  }
}

TEST(JsonText, ValuesReadAsNlohmannReadsThem) {
  const auto value = ParseJsonText(R"({"a": [1, -2, 3.5, "x", true, null], "b": {"c": 18446744073709551615}})");
  EXPECT_EQ(value, nlohmann::json::parse(R"({"a": [1, -2, 3.5, "x", true, null], "b": {"c": 18446744073709551615}})"));
  std::string problem;
  EXPECT_EQ(TryParseJsonText("[1]", problem), nlohmann::json::array({1}));
  EXPECT_TRUE(problem.empty());
  // A failure gives nullopt and fills problem with the same "line, column: problem" form that the
  // exception carries.
  EXPECT_EQ(TryParseJsonText("[1e999]", problem), std::nullopt);
  EXPECT_EQ(problem, "line 1, column 2: the number 1e999 is too large");
}

TEST(JsonText, DescribeShowsSmallValuesWholeAndCutsLargeOrDeepOnes) {
  EXPECT_EQ(DescribeJson(nlohmann::json::parse(R"({"b":[1,2.5,"x"],"a":null})")), R"({"a":null,"b":[1,2.5,"x"]})");
  EXPECT_EQ(DescribeJson(nlohmann::json("김하늘")), "\"김하늘\"");

  const std::string longText = DescribeJson(nlohmann::json(std::string(100000, 'x')));
  // The cut comes after 60 characters, here the opening quote and 59 letters, so the closing quote
  // is lost.
  EXPECT_EQ(longText, "\"" + std::string(59, 'x') + "...");

  // Built by hand, deeper than any parse allows: describing it must not walk all of it.
  nlohmann::json deep = nlohmann::json::array();
  // Moving keeps each round cheap; a copy would walk through the levels built so far.
  for (int i = 0; i < 100000; ++i) deep = nlohmann::json::array({std::move(deep)});
  EXPECT_EQ(DescribeJson(deep), std::string(60, '[') + "...");
  EXPECT_EQ(DescribeJson(nlohmann::ordered_json::parse(R"({"z":1,"a":2})")), R"({"z":1,"a":2})");
}

}  // namespace
}  // namespace engine
