#include "framework/NuvixLab/JsonHelper.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using NuvixLab::FieldNamingPolicy;
using NuvixLab::JsonHelper;
using NuvixLab::ParseType;

struct StageRow {
  int32_t INDEX = 0;
  int32_t LEVEL = 0;
  std::string MAP_NAME;
  float TIME_LIMIT = 0.0f;
  bool operator==(const StageRow&) const = default;
  ENGINE_FIELDS(StageRow, INDEX, LEVEL, MAP_NAME, TIME_LIMIT)
};

struct CamelRow {
  int32_t stageIndex = 0;
  std::string mapName;
  bool operator==(const CamelRow&) const = default;
  ENGINE_FIELDS(CamelRow, stageIndex, mapName)
};

struct TextCase {
  std::string_view input;
  const char* expected;
};

// ---- tab-delimited text ----

TEST(JsonHelperTabDelimited, TableLayout) {
  const TextCase cases[] = {
      {"INDEX\tLEVEL\n1\t2", R"([{"INDEX":1,"LEVEL":2}])"},
      {"int\tint\nINDEX\tLEVEL\n1\t2", R"([{"INDEX":1,"LEVEL":2}])"},
      {"string\tNAME\nINDEX\tLEVEL\n1\t2", R"([{"INDEX":1,"LEVEL":2}])"},
      {"INDEX\tLEVEL\nint\tint\n1\t2", R"([{"INDEX":"int","LEVEL":"int"},{"INDEX":1,"LEVEL":2}])"},
      {"Int\tString\n1\t2", R"([{"Int":1,"String":2}])"},
      {"A\tB\tC\n3\t\t5", R"([{"A":3,"B":5}])"},
      {"A\tB\tC\n1\t2\t3\t4", R"([{"A":1,"B":2,"C":3}])"},
      {"A\tB\tC\n1", R"([{"A":1}])"},
      {"A\tB\r\n1\tx\r\n2\ty\r\n", R"([{"A":1,"B":"x"},{"A":2,"B":"y"}])"},
      {"A\n\n1\n   \n\t\t\n2\n\n", R"([{"A":1},{"A":2}])"},
      {"\n  \n int \t string \n A \t\tB\n 1 \t 2 ", R"([{"A":1,"B":2}])"},
      {"A/B\tC\n1\t2", R"([{"A/B":1,"C":2}])"},
      // Whatever a spreadsheet holds, the result is JSON: keys are escaped where JSON needs it,
      // control characters are written as \u00XX and broken UTF-8 as U+FFFD.
      {"A\"B\tC\\D\n1\t2", R"([{"A\"B":1,"C\\D":2}])"},
      {"K\x01\nx\x1fy", R"([{"K\u0001":"x\u001fy"}])"},
      {std::string_view("K\nx\0y", 5), R"([{"K":"x\u0000y"}])"},
      {"K\nx\xffy\xC3", "[{\"K\":\"x\xEF\xBF\xBDy\xEF\xBF\xBD\"}]"},
      {"K\n\xED\xA0\x80", "[{\"K\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}]"},
      {"이름\t값\n서울\t1", R"([{"이름":"서울","값":1}])"},
      {"\xEF\xBB\xBF" "A\n1", "[{\"\xEF\xBB\xBF" "A\":1}]"},
      {"A\u3000\tB\u00a0\n\u3000x\t y\u2003", R"([{"A":"x","B":"y"}])"},
      {"", "[]"},
      {"A\tB", "[]"},
      {"int\tstring", "[]"},
      {"\n \r\n\t\n", "[]"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(JsonHelper::ParseTabDelimited(c.input), c.expected) << c.input;
}

TEST(JsonHelperTabDelimited, CellValues) {
  const TextCase cases[] = {
      {"007", "7"},
      {"1.50", "1.5"},
      {"1,000", "1000"},
      {"1,000.25", "1000.25"},
      {"1e3", "1000"},
      {"-0.25", "-0.25"},
      {"+5", "5"},
      {".5", "0.5"},
      {"5.", "5"},
      {"0", "0"},
      {"0.000", "0"},
      {"-0", "-0"},
      {"0.0001", "0.0001"},
      {"0.00001", "1e-05"},
      {"1e20", "1e+20"},
      {"100000000000000", "100000000000000"},
      {"1000000000000000", "1e+15"},
      {"12345678901234.5", "12345678901234.5"},
      {"1234567890123456789", "1.23456789012346e+18"},
      {"0.1234567890123456", "0.123456789012346"},
      {"1e-400", "0"},
      {"1e400", R"("1e400")"},
      {"1.2.3", R"("1.2.3")"},
      {"0/4/6", R"("0\/4\/6")"},
      {"TRUE", "1"},
      {"true", "1"},
      {"False", "0"},
      {"yes", R"("yes")"},
      {"trueish", R"("trueish")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(C:\dir)", R"("C:\\dir")"},
      {"Ice Lake", R"("Ice Lake")"},
      {"N/A", R"("N\/A")"},
  };
  for (const TextCase& c : cases) {
    const std::string table = std::string("V\n") + std::string(c.input);
    EXPECT_EQ(JsonHelper::ParseTabDelimited(table), std::string(R"([{"V":)") + c.expected + "}]") << c.input;
  }
}

TEST(JsonHelperTabDelimited, OutputIsJsonForOrdinaryTables) {
  const std::string table =
      "int\tstring\tfloat\tbool\nINDEX\tNAME\tSPEED\tON\n1\tHarbor/North\t1.5\tTRUE\n2\t\"Quoted\" \\ name\t-3e2\tfalse\n";
  const nlohmann::json parsed = nlohmann::json::parse(JsonHelper::ParseTabDelimited(table));
  EXPECT_EQ(parsed, nlohmann::json::parse(R"([{"INDEX":1,"NAME":"Harbor/North","SPEED":1.5,"ON":1},
                                              {"INDEX":2,"NAME":"\"Quoted\" \\ name","SPEED":-300,"ON":0}])"));
}

// ---- key renaming ----

TEST(JsonHelperKeys, SnakeToCamel) {
  const TextCase cases[] = {
      {R"({"MAP_NAME":"A_B"})", R"({"mapName":"A_B"})"},
      {R"({"STAGE_INDEX":1,"LEVEL":2})", R"({"stageIndex":1,"level":2})"},
      {R"({"A__B":1})", R"({"a_b":1})"},
      {R"({"TRAILING_":1})", R"({"trailing":1})"},
      {R"({"_LEAD":1})", R"({"Lead":1})"},
      {R"({"KEY_1":1})", R"({"key1":1})"},
      {R"({"이름_값":1})", R"({"이름값":1})"},
      {R"(["NOT_A_KEY"])", R"(["NOT_A_KEY"])"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(JsonHelper::SnakeToCamel(c.input), c.expected) << c.input;
}

TEST(JsonHelperKeys, CamelToSnakeLower) {
  const TextCase cases[] = {
      {R"({"mapName":"someValue"})", R"({"map_name":"someValue"})"},
      {R"({"MapName":1})", R"({"_map_name":1})"},
      {R"({"ABCDef":1})", R"({"abc_def":1})"},
      {R"({"stage2Index":1})", R"({"stage2_index":1})"},
      {R"({"A1":1})", R"({"_a1":1})"},
      {R"({"mapNAME":1})", R"({"mapname":1})"},
      {R"({"level":1})", R"({"level":1})"},
      {R"({"맵Name":1})", R"({"맵_name":1})"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(JsonHelper::CamelToSnakeLower(c.input), c.expected) << c.input;
}

TEST(JsonHelperKeys, CamelToSnakeUpper) {
  const TextCase cases[] = {
      {R"({"mapName":"someValue"})", R"({"MAP_NAME":"someValue"})"},
      {R"({"ABCDef":1})", R"({"ABC_DEF":1})"},
      {R"({"stageIndex":1,"timeLimit":2.5})", R"({"STAGE_INDEX":1,"TIME_LIMIT":2.5})"},
      {"[{\"mapName\":1},\n{\"mapName\":2}]", "[{\"MAP_NAME\":1},\n{\"MAP_NAME\":2}]"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(JsonHelper::CamelToSnakeUpper(c.input), c.expected) << c.input;
}

// ---- reading ----

TEST(JsonHelperFromJson, ReadsArraysAndWrappers) {
  const std::vector<StageRow> expected{{1, 3, "Harbor", 90.5f}, {2, 0, "", 0.0f}};
  EXPECT_EQ(JsonHelper::FromJson<StageRow>(R"([{"INDEX":1,"LEVEL":3,"MAP_NAME":"Harbor","TIME_LIMIT":90.5},{"INDEX":2}])"),
            expected);
  EXPECT_EQ(
      JsonHelper::FromJson<StageRow>(R"({"Items":[{"INDEX":1,"LEVEL":3,"MAP_NAME":"Harbor","TIME_LIMIT":90.5},{"INDEX":2}]})"),
      expected);
  EXPECT_EQ(JsonHelper::FromJson<StageRow>("[]"), std::vector<StageRow>{});
  EXPECT_EQ(JsonHelper::FromJson<StageRow>("", ParseType::TAB_DELIMITED), std::vector<StageRow>{});
}

TEST(JsonHelperFromJson, TabDelimitedWithNamingPolicy) {
  const auto upper = JsonHelper::FromJson<StageRow>("int\tstring\nindex\tmapName\n7\tDocks\n8\t12\n", ParseType::TAB_DELIMITED,
                                                    FieldNamingPolicy::CAMEL_TO_SNAKE_UPPER);
  EXPECT_EQ(upper, (std::vector<StageRow>{{7, 0, "Docks", 0.0f}, {8, 0, "12", 0.0f}}));

  const auto camel = JsonHelper::FromJson<CamelRow>("STAGE_INDEX\tMAP_NAME\n3\tPier\n", ParseType::TAB_DELIMITED,
                                                    FieldNamingPolicy::SNAKE_TO_CAMEL);
  EXPECT_EQ(camel, (std::vector<CamelRow>{{3, "Pier"}}));

  struct SnakeRow {
    int32_t stage_index = 0;
    ENGINE_FIELDS(SnakeRow, stage_index)
  };
  const auto lower = JsonHelper::FromJson<SnakeRow>(R"([{"stageIndex":4}])", ParseType::JSON,
                                                    FieldNamingPolicy::CAMEL_TO_SNAKE_LOWER);
  ASSERT_TRUE(lower.has_value());
  ASSERT_EQ(lower->size(), 1u);
  EXPECT_EQ(lower->front().stage_index, 4);
}

TEST(JsonHelperFromJson, FailedArrayReadLogsOneErrorAndHasNoValue) {
  struct Case {
    const char* text;
    ParseType parseType;
    const char* wrapped;
  };
  const Case cases[] = {
      {R"([{"LEVEL":"abc"}])", ParseType::JSON, R"({"Items":[{"LEVEL":"abc"}]})"},
      {R"([{"LEVEL":1,}])", ParseType::JSON, R"({"Items":[{"LEVEL":1,}]})"},
      {"[1],[2]", ParseType::JSON, "{\"Items\":[1],[2]}"},
      // A converted table whose cell does not fit its field.
      {"LEVEL\nabc", ParseType::TAB_DELIMITED, "{\"Items\":[{\"LEVEL\":\"abc\"}]}"},
  };
  for (const Case& c : cases) {
    engine::LogCapture capture;
    EXPECT_EQ(JsonHelper::FromJson<StageRow>(c.text, c.parseType), std::nullopt) << c.text;
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 1u) << c.text;
    const std::string& error = errors.front();
    EXPECT_TRUE(error.starts_with("Exception : ")) << error;
    EXPECT_TRUE(error.ends_with(std::string("\n") + c.wrapped)) << error;
    EXPECT_NE(error.find("\nat NuvixLab::JsonHelper::FromJson<"), std::string::npos) << error;
    EXPECT_NE(error.find("StageRow>\n"), std::string::npos) << error;
  }
}

TEST(JsonHelperFromJson, FailureMessageCarriesTheCause) {
  engine::LogCapture capture;
  EXPECT_EQ(JsonHelper::FromJson<StageRow>(R"([{"LEVEL":"abc"}])"), std::nullopt);
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_TRUE(capture.Errors().front().starts_with(R"(Exception : field "Items[0].LEVEL": expected an integer, got "abc")" "\n"))
      << capture.Errors().front();
}

TEST(JsonHelperFromJson, TextThatIsNotExactlyAnArrayMustBeAWrapper) {
  engine::LogCapture capture;
  EXPECT_THROW(JsonHelper::FromJson<StageRow>(R"({"Other":[]})"), engine::JsonMapError);
  EXPECT_THROW(JsonHelper::FromJson<StageRow>("42"), engine::JsonMapError);
  EXPECT_THROW(JsonHelper::FromJson<StageRow>(" [{\"LEVEL\":1}]"), engine::JsonMapError);
  EXPECT_THROW(JsonHelper::FromJson<StageRow>("[{\"LEVEL\":1}]\n"), engine::JsonMapError);
  EXPECT_THROW(JsonHelper::FromJson<StageRow>(R"({"Items":[{"LEVEL":"abc"}]})"), engine::JsonMapError);
  EXPECT_THROW(JsonHelper::FromJson<StageRow>("not json"), nlohmann::json::parse_error);
  EXPECT_THROW(JsonHelper::FromJson<StageRow>(""), nlohmann::json::parse_error);
  EXPECT_TRUE(capture.Errors().empty()) << "thrown failures are not also logged";
}

// ---- writing ----

const std::vector<StageRow> kRows{{1, 3, "Harbor/North", 0.1f}, {2, 0, "Pier", 12.0f}};

TEST(JsonHelperToJson, OneRecord) {
  EXPECT_EQ(JsonHelper::ToJson(kRows[0]), R"({"INDEX":1,"LEVEL":3,"MAP_NAME":"Harbor/North","TIME_LIMIT":0.1})");
  EXPECT_EQ(JsonHelper::ToJson(kRows[0], true),
            "{\n"
            "    \"INDEX\": 1,\n"
            "    \"LEVEL\": 3,\n"
            "    \"MAP_NAME\": \"Harbor/North\",\n"
            "    \"TIME_LIMIT\": 0.1\n"
            "}");
}

TEST(JsonHelperToJson, Array) {
  EXPECT_EQ(JsonHelper::ToJson(kRows), R"([{"INDEX":1,"LEVEL":3,"MAP_NAME":"Harbor/North","TIME_LIMIT":0.1},)"
                                       R"({"INDEX":2,"LEVEL":0,"MAP_NAME":"Pier","TIME_LIMIT":12.0}])");
  EXPECT_EQ(JsonHelper::ToJson(kRows, true),
            "[\n"
            "    {\n"
            "        \"INDEX\": 1,\n"
            "        \"LEVEL\": 3,\n"
            "        \"MAP_NAME\": \"Harbor/North\",\n"
            "        \"TIME_LIMIT\": 0.1\n"
            "    },\n"
            "    {\n"
            "        \"INDEX\": 2,\n"
            "        \"LEVEL\": 0,\n"
            "        \"MAP_NAME\": \"Pier\",\n"
            "        \"TIME_LIMIT\": 12.0\n"
            "    }\n"
            "]");
  EXPECT_EQ(JsonHelper::ToJson(std::vector<StageRow>{}), "[]");
  EXPECT_EQ(JsonHelper::ToJson(std::vector<StageRow>{}, true), "[]");
}

TEST(JsonHelperToJson, RoundTrip) {
  std::vector<StageRow> rows = kRows;
  rows.push_back({3, -1, "Line\nbreak \"quoted\" \\ 터널", 1e-3f});
  for (const bool pretty : {false, true}) {
    EXPECT_EQ(JsonHelper::FromJson<StageRow>(JsonHelper::ToJson(rows, pretty)), rows) << "pretty=" << pretty;
  }
}

}  // namespace
