#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NuvixLab {

// Text helpers for table cells and player-entered text. All strings are UTF-8.
class StringExtention {
 public:
  // Any of ~ ! @ # $ % ^ & * ( ) = + | \ / : ; ? " < > '
  static constexpr const char* specialChars = "[~!@\\#$%^&*\\()\\=+|\\\\/:;?\"<>']";
  static constexpr const char* emailPattern =
      "^(([\\w-]+\\.)+[\\w-]+|([a-zA-Z]{1}|[\\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\\.([0-1]?[0-9]{1,2}|"
      "25[0-5]|2[0-4][0-9])\\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|"
      "([a-zA-Z]+[\\w-]+\\.)+[a-zA-Z]{2,4})$";

  // A table cell holding "N/A" has no value. Otherwise the cell is a list separated by "|"
  // (or a single value) and every piece must convert: white space around a piece is allowed,
  // an empty or malformed piece throws std::invalid_argument naming it, an integer outside
  // int32_t throws std::out_of_range.
  static std::optional<std::vector<int32_t>> GetArrayInt(std::string_view datas);
  static std::optional<std::vector<float>> GetArrayFloat(std::string_view datas);
  // Same split, pieces kept exactly as written.
  static std::optional<std::vector<std::string>> GetArrayString(std::string_view datas);
  static std::optional<std::string> GetString(std::string_view data);

  // Backslash before every ", \ and /; everything else, control characters too, is copied.
  static std::string EscapeStringValue(std::string_view value);
  static void AppendEscapedStringValue(std::string& out, std::string_view value);

  // True if the text contains any character of specialChars.
  static bool CheckingSpecialText(std::string_view text);
  // Whole-value match of emailPattern; false for no text.
  static bool IsEmailFormat(std::optional<std::string_view> text);

  // Removes characters outside the basic multilingual plane and U+1F30..U+1F5F.
  static std::string DeleteEmoji(std::string_view utf8);
  // Removes characters outside the basic multilingual plane unless useSurrogate, and symbol
  // characters (general categories Sm, Sc, Sk, So) unless useSymbol.
  static std::string FilterEmojiNSymbol(std::string_view source, bool useSurrogate = false, bool useSymbol = false);

  // Strips Unicode white space (ASCII blanks, NEL, NBSP, U+2000..U+200A, ideographic space ...)
  // from both ends. The byte-order mark is not white space and stays.
  static std::string_view Trim(std::string_view text);

  // Reads a number the way table cells are read: optional sign, digits with optional ","
  // thousands separators, optional "." and fraction, optional exponent, nothing else.
  // No value for anything else or for a magnitude too large for the type; a magnitude too
  // small for the type reads as zero.
  static std::optional<double> ParseDouble(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);

  // True for a basic-multilingual-plane code point in Sm, Sc, Sk or So (Unicode 14).
  static bool IsSymbol(char32_t codePoint);
};

}  // namespace NuvixLab
