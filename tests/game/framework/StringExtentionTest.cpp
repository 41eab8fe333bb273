/*
 * Table-driven checks of text helpers: a case pairs an input with its exact result, and the loops
 * stream the input into the failure message so that the broken row can be told. The array parsers
 * split on a bar and take the exact text N/A as "no value", which is kept apart from an empty or
 * malformed list. The next tests cover escaping, special characters, addresses, trimming and
 * number parsing, and the last group works on single characters inside and beyond the basic plane.
 * The helpers are static calls without a fixture, so the tests share no state.
 */
#include "framework/NuvixLab/StringExtention.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using NuvixLab::StringExtention;

TEST(StringExtentionArrays, GetArrayInt) {
  struct Case {
    const char* datas;
    std::optional<std::vector<int32_t>> expected;
  };
  const Case cases[] = {
      {"N/A", std::nullopt},
      {"5", std::vector<int32_t>{5}},
      {"1|2|3", std::vector<int32_t>{1, 2, 3}},
      {" 1 | -2 |+3 ", std::vector<int32_t>{1, -2, 3}},
      {"2147483647|-2147483648", std::vector<int32_t>{2147483647, INT32_MIN}},
      {"007", std::vector<int32_t>{7}},
  };
  // Comparing optionals checks presence as well as contents, so the missing value of N/A cannot
  // pass for an empty vector.
  for (const Case& c : cases) EXPECT_EQ(StringExtention::GetArrayInt(c.datas), c.expected) << c.datas;
}

TEST(StringExtentionArrays, GetArrayIntRejectsBadPiecesNamingThem) {
  struct Case {
    const char* datas;
    const char* piece;
  };
  // The expected piece includes its quotation marks. "1||2" splits into 1, nothing and 2, so the
  // message must hold two adjacent quotes; searching for a bare empty string would succeed in any
  // message.
  const Case cases[] = {
      {"", "\"\""},         {"1||2", "\"\""},   {"1|a|3", "\"a\""}, {"1|", "\"\""},      {"1.5", "\"1.5\""},
      {"+-5", "\"+-5\""},   {"n/a", "\"n/a\""}, {"1,000", "\"1,000\""}, {"- 1", "\"- 1\""},
  };
  for (const Case& c : cases) {
    try {
      StringExtention::GetArrayInt(c.datas);
      // Without this line an input that is wrongly accepted would leave the try block quietly and
      // its case would pass.
      ADD_FAILURE() << "no error for " << c.datas;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.piece), std::string::npos) << c.datas << ": " << e.what();
    }
  }
  // One above the int32 maximum and, below, one under the minimum. These are well-formed numbers,
  // hence a different exception type from the malformed pieces above.
  EXPECT_THROW(StringExtention::GetArrayInt("1|2147483648"), std::out_of_range);
  EXPECT_THROW(StringExtention::GetArrayInt("-2147483649"), std::out_of_range);
}

TEST(StringExtentionArrays, GetArrayFloat) {
  EXPECT_EQ(StringExtention::GetArrayFloat("N/A"), std::nullopt);
  // Unlike the integer parser, this one takes thousands separators: " 1,000 " gives 1000. The
  // parentheses around the vector keep its commas from splitting the macro's arguments.
  EXPECT_EQ(StringExtention::GetArrayFloat("0.5| 1,000 |-2e3|7"), (std::vector<float>{0.5f, 1000.0f, -2000.0f, 7.0f}));
  // "1e50" is well formed but above the largest float, about 3.4e38; it is reported as
  // invalid_argument too, where the integer parser throws out_of_range.
  for (const char* bad : {"x", "1|", "", "1e50", "1.2.3"}) {
    EXPECT_THROW(StringExtention::GetArrayFloat(bad), std::invalid_argument) << bad;
  }
}

TEST(StringExtentionArrays, GetArrayStringAndGetString) {
  EXPECT_EQ(StringExtention::GetArrayString("N/A"), std::nullopt);
  // Text pieces keep their blanks, and a trailing bar still opens a piece: two bars give three
  // pieces, the last one empty.
  EXPECT_EQ(StringExtention::GetArrayString("a| b |"), (std::vector<std::string>{"a", " b ", ""}));
  EXPECT_EQ(StringExtention::GetArrayString("abc"), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(StringExtention::GetArrayString(""), (std::vector<std::string>{""}));
  EXPECT_EQ(StringExtention::GetString("N/A"), std::nullopt);
  // The match with N/A is exact, so one trailing blank makes it ordinary text.
  EXPECT_EQ(StringExtention::GetString("N/A "), "N/A ");
  EXPECT_EQ(StringExtention::GetString(""), "");
}

TEST(StringExtentionText, EscapeStringValue) {
  struct Case {
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {R"(say "hi")", R"(say \"hi\")"},
      {R"(C:\dir)", R"(C:\\dir)"},
      {"0/4/6", R"(0\/4\/6)"},
      {R"(/"\)", R"(\/\"\\)"},
      {"line\nnext\t\x01", "line\nnext\t\x01"},
      {"서울/부산", "서울\\/부산"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExtention::EscapeStringValue(c.value), c.expected) << c.value;
}

TEST(StringExtentionText, CheckingSpecialText) {
  for (const char special : std::string("~!@#$%^&*()=+|\\/:;?\"<>'")) {
    const std::string text = std::string("name") + special + "x";
    EXPECT_TRUE(StringExtention::CheckingSpecialText(text)) << text;
  }
  // Underscore, hyphen, dot, comma, brackets, braces, blank and backtick do not count as special,
  // and the empty text holds nothing to find.
  for (const char* plain : {"", "Driver_01", "a-b.c,d", "[x]{y}", "드라이버 한글", "back`tick"}) {
    EXPECT_FALSE(StringExtention::CheckingSpecialText(plain)) << plain;
  }
}

TEST(StringExtentionText, IsEmailFormat) {
  const char* good[] = {
      "user@example.com", "first.last@mail.co.kr", "a@bc.de",      "user_name-1@my-mail.net",
      "me@192.168.0.1",   "ab@example.info",       "홍길동@naver.com", "x.y.z@sub.domain.org",
  };
  // The last part of a domain name needs two to four letters: ".de" and ".info" pass above, ".c"
  // and ".abcde" fail here. 256 exceeds what an address byte can hold, and the final newline
  // guards against an end-of-text match that tolerates one.
  const char* bad[] = {
      "",           "plainaddress",        "@example.com",         "user@",          "user@example",
      "user@example.c", "user@example.abcde", "user@@example.com",   "user name@example.com",
      "user@example.com\n", "1@example.com", "user@256.1.1.1",      "user@example.com.", "user@한국.com",
  };
  for (const char* address : good) EXPECT_TRUE(StringExtention::IsEmailFormat(address)) << address;
  for (const char* address : bad) EXPECT_FALSE(StringExtention::IsEmailFormat(address)) << address;
  EXPECT_FALSE(StringExtention::IsEmailFormat(std::nullopt));
}

TEST(StringExtentionText, Trim) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Trimming goes by Unicode white space, so wide, no-break and line separator characters go as
  // well, while inner blanks stay. The byte-order mark is not white space and stays. Its literal
  // is split because a hex escape would swallow the following "a" as another digit.
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {" a b ", "a b"},
      {"\t\r\na\x0b\x0c", "a"},
      {"\u3000a\u00a0", "a"},
      {"\u2003x\u2028\u205f", "x"},
      {"\u0085x\u0085", "x"},
      {"\xEF\xBB\xBF" "a ", "\xEF\xBB\xBF" "a"},
      {"서울 ", "서울"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExtention::Trim(c.text), c.expected) << c.text;
}

TEST(StringExtentionText, ParseDouble) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  // Commas may stand between integer digits but not first or after the point: "1,000.5" is 1000.5,
  // ",5" and "1.5,0" give nothing. Too small a number becomes zero, too large a one has no value.
  const Case cases[] = {
      {"1,000", 1000.0}, {"1e3", 1000.0}, {".5", 0.5},       {"5.", 5.0},          {"-0.25", -0.25},
      {"+7", 7.0},       {"1,000.5", 1000.5}, {"1E+2", 100.0}, {"1e-400", 0.0},     {"1e400", std::nullopt},
      {"abc", std::nullopt}, {"1e", std::nullopt}, {",5", std::nullopt}, {"1.2.3", std::nullopt},
      {"1.5,0", std::nullopt}, {"", std::nullopt}, {"0x10", std::nullopt}, {"inf", std::nullopt},
      {"1 000", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},  {"1e5x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExtention::ParseDouble(c.text), c.expected) << c.text;
  // Minus zero compares equal to zero, so the kept sign shows only through signbit.
  EXPECT_TRUE(std::signbit(*StringExtention::ParseDouble("-1e-400")));
  // A double can hold 1e39 but a float cannot, so the float parser needs a range limit of its own.
  EXPECT_EQ(StringExtention::ParseFloat("1e39"), std::nullopt);
  EXPECT_EQ(StringExtention::ParseFloat("0.1"), 0.1f);
}

TEST(StringExtentionEmoji, DeleteEmoji) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"안녕😀하세요", "안녕하세요"},
      {"🏁Race🏎️", "Race\uFE0F"},  // the variation selector is in the basic plane
      {"\u1F2F\u1F30\u1F5F\u1F60", "\u1F2F\u1F60"},
      {"♥ ok ♥", "♥ ok ♥"},
      {"bad\xFF byte", "bad\xFF byte"},
      {"stray\xED\xA0\xBDsurrogate", "straysurrogate"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExtention::DeleteEmoji(c.text), c.expected) << c.text;
}

TEST(StringExtentionEmoji, FilterEmojiNSymbol) {
  struct Case {
    const char* text;
    bool useSurrogate;
    bool useSymbol;
    const char* expected;
  };
  // The two flags work independently, so the first four rows run one text through the four
  // combinations. With both off, ordinary punctuation still stays.
  const Case cases[] = {
      {"안녕😀♥$+하세요", false, false, "안녕하세요"},
      {"안녕😀♥$+하세요", true, false, "안녕😀하세요"},
      {"안녕😀♥$+하세요", false, true, "안녕♥$+하세요"},
      {"안녕😀♥$+하세요", true, true, "안녕😀♥$+하세요"},
      {"Lap 1/3, go! (fast) - ok?", false, false, "Lap 1/3, go! (fast) - ok?"},
      {"~^`©€→㈜×÷", false, false, ""},
      {"Café 東京 Ωmega ١٢٣", false, false, "Café 東京 Ωmega ١٢٣"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExtention::FilterEmojiNSymbol(c.text, c.useSurrogate, c.useSymbol), c.expected)
        << c.text << " surrogate=" << c.useSurrogate << " symbol=" << c.useSymbol;
  }
  // With the flags left out the emoji goes, so useSurrogate defaults to false.
  EXPECT_EQ(StringExtention::FilterEmojiNSymbol("a😀b"), "ab");
}

TEST(StringExtentionEmoji, IsSymbol) {
  struct Case {
    char32_t codePoint;
    bool expected;
  };
  // The exclamation mark is punctuation, not a symbol. U+1F600 answers false because characters
  // beyond the basic plane fall under the surrogate flag of the filter instead.
  const Case cases[] = {
      {U'$', true},  {U'+', true},  {U'^', true},   {U'A', false},   {U'1', false},  {U'!', false},
      {0x00A9, true}, {0x20AC, true}, {0x2665, true}, {0xAC00, false}, {0xFFFD, true}, {0xFFFF, false},
      {0x1F600, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExtention::IsSymbol(c.codePoint), c.expected) << std::hex << static_cast<uint32_t>(c.codePoint);
  }
}

}  // namespace
