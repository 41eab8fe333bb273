#include "framework/NuvixLab/JsonHelper.h"

#include <cxxabi.h>
#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "framework/NuvixLab/StringExtention.h"

namespace NuvixLab {
namespace {

// ---- tab-delimited tables ----

constexpr std::string_view kTypeNameInt = "int";
constexpr std::string_view kTypeNameString = "string";

// A number's %.15g form is at most 24 characters however short its cell was.
constexpr std::size_t kMaxNumberText = 32;
// Room for one cell beyond its key and its escaped text: quotes, colon, comma, and a number
// longer than its cell.
constexpr std::size_t kCellOverhead = kMaxNumberText + 8;
// A control character is written as \u00XX: six bytes for one.
constexpr std::size_t kMaxEscapedPerByte = 6;
constexpr std::size_t kRowOverhead = 4;  // ",{}" and slack

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsPlainAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte < 0x80;
}

std::string_view TrimCell(std::string_view cell) {
  // Most cells have nothing to trim; only look closer when an end could be white space.
  if (cell.empty() || (IsPlainAscii(cell.front()) && IsPlainAscii(cell.back()))) return cell;
  return StringExtention::Trim(cell);
}

// Calls onCell(cell) for every non-empty trimmed cell of the line until it returns false.
template <class OnCell>
void ForEachCell(const char* begin, const char* end, OnCell&& onCell) {
  const char* p = begin;
  while (p <= end) {
    const auto* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)));
    const char* cellEnd = tab != nullptr ? tab : end;
    const std::string_view cell = TrimCell(std::string_view(p, static_cast<std::size_t>(cellEnd - p)));
    if (!cell.empty() && !onCell(cell)) return;
    if (tab == nullptr) return;
    p = tab + 1;
  }
}

bool EqualsAsciiIgnoreCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerWord[i]) return false;
  }
  return true;
}

char* Append(char* w, std::string_view text) {
  std::memcpy(w, text.data(), text.size());
  return w + text.size();
}

// Most table numbers are short plain decimals ("12", "-0.25", "1.50"). For those, with at most
// 15 significant digits and a decimal exponent from -4 to 14, %.15g is the decimal itself
// without leading zeros in the integer part and trailing zeros in the fraction, so it is
// written without a round trip through double. Returns nullptr for anything else.
char* WriteSimpleDecimal(char* w, std::string_view cell) {
  std::size_t i = 0;
  const std::size_t n = cell.size();
  const bool negative = cell[0] == '-';
  if (cell[0] == '-' || cell[0] == '+') ++i;
  std::size_t intBegin = i;
  while (i < n && IsDigit(cell[i])) ++i;
  const std::size_t intEnd = i;
  std::size_t fracBegin = i;
  std::size_t fracEnd = i;
  if (i < n && cell[i] == '.') {
    fracBegin = ++i;
    while (i < n && IsDigit(cell[i])) ++i;
    fracEnd = i;
  }
  if (i != n || (intEnd == intBegin && fracEnd == fracBegin)) return nullptr;

  while (intBegin < intEnd && cell[intBegin] == '0') ++intBegin;
  while (fracEnd > fracBegin && cell[fracEnd - 1] == '0') --fracEnd;
  const std::size_t intLength = intEnd - intBegin;
  const std::size_t fracLength = fracEnd - fracBegin;
  constexpr std::size_t kSignificantDigits = 15;
  if (intLength > 0) {
    if (intLength + fracLength > kSignificantDigits) return nullptr;
  } else if (fracLength > 0) {
    std::size_t leadingZeros = 0;
    while (cell[fracBegin + leadingZeros] == '0') ++leadingZeros;
    if (leadingZeros > 3 || fracLength - leadingZeros > kSignificantDigits) return nullptr;
  }

  if (negative) *w++ = '-';
  if (intLength > 0) {
    w = Append(w, cell.substr(intBegin, intLength));
  } else {
    *w++ = '0';
  }
  if (fracLength > 0) {
    *w++ = '.';
    w = Append(w, cell.substr(fracBegin, fracLength));
  }
  return w;
}

// Writes text as the inside of a JSON string: a backslash before a quote, a backslash or (for
// cells) a slash, control characters as \u00XX, and each byte that is not part of well-formed UTF-8 as
// U+FFFD, so that whatever a spreadsheet held, the result is valid JSON.
char* WriteEscaped(char* w, std::string_view text, bool escapeSlash) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length = engine::Utf8SequenceLength(text, i);
      if (length == 0) {
        w = Append(w, "\xEF\xBF\xBD");
        ++i;
      } else {
        w = Append(w, text.substr(i, length));
        i += length;
      }
      continue;
    }
    if (c == '"' || c == '\\' || (c == '/' && escapeSlash)) {
      *w++ = '\\';
      *w++ = c;
    } else if (byte < 0x20) {
      w = Append(w, "\\u00");
      *w++ = kHex[byte >> 4];
      *w++ = kHex[byte & 0xF];
    } else {
      *w++ = c;
    }
    ++i;
  }
  return w;
}

char* WriteCellValue(char* w, std::string_view cell) {
  const char first = cell.front();
  if (IsDigit(first) || first == '-' || first == '+' || first == '.') {
    if (char* end = WriteSimpleDecimal(w, cell)) return end;
    if (const auto number = StringExtention::ParseDouble(cell)) {
      constexpr int kPrecision = 15;
      return std::to_chars(w, w + kMaxNumberText, *number, std::chars_format::general, kPrecision).ptr;
    }
  } else if (first == 't' || first == 'T' || first == 'f' || first == 'F') {
    if (EqualsAsciiIgnoreCase(cell, "true")) {
      *w++ = '1';
      return w;
    }
    if (EqualsAsciiIgnoreCase(cell, "false")) {
      *w++ = '0';
      return w;
    }
  }
  // For printable text, the same bytes as StringExtention::EscapeStringValue; the cell is
  // already trimmed and escaping adds no white space, so there is nothing left to trim.
  *w++ = '"';
  w = WriteEscaped(w, cell, true);
  *w++ = '"';
  return w;
}

// Appends to a string through a raw pointer: room for a whole row is made once, then the row
// is written without per-character capacity checks.
class RowWriter {
 public:
  explicit RowWriter(std::string& out) : out_(out), used_(out.size()) {}
  char* Begin(std::size_t maxLength) {
    if (used_ + maxLength > out_.size()) out_.resize(std::max(out_.size() * 2, used_ + maxLength));
    return out_.data() + used_;
  }
  void End(const char* written) { used_ = static_cast<std::size_t>(written - out_.data()); }
  void Finish() { out_.resize(used_); }

 private:
  std::string& out_;
  std::size_t used_;
};

// ---- key renaming ----

const RE2& KeyPattern() {
  static const RE2 pattern("\"[^\"]*\":");
  return pattern;
}

const RE2& UnderscoreCharPattern() {
  static const RE2 pattern("_(.)");
  return pattern;
}

const RE2& UpperThenLowerOrDigitPattern() {
  static const RE2 pattern("([A-Z])([a-z0-9])");
  return pattern;
}

// Replaces every match of pattern in text by what replace(groups, out) appends; groups[0] is
// the whole match, groups[k] the k-th capture.
template <class Replace>
void ReplaceEach(std::string_view text, const RE2& pattern, std::string& out, Replace&& replace) {
  constexpr int kMaxGroups = 3;
  std::array<re2::StringPiece, kMaxGroups> groups;
  const int groupCount = std::min(kMaxGroups, pattern.NumberOfCapturingGroups() + 1);
  const re2::StringPiece input(text.data(), text.size());
  std::size_t position = 0;
  while (position <= text.size() &&
         pattern.Match(input, position, text.size(), RE2::UNANCHORED, groups.data(), groupCount)) {
    const auto start = static_cast<std::size_t>(groups[0].data() - text.data());
    out.append(text.substr(position, start - position));
    replace(groups, out);
    position = start + groups[0].size();
    if (groups[0].empty()) {
      if (position < text.size()) out += text[position];
      ++position;
    }
  }
  if (position < text.size()) out.append(text.substr(position));
}

std::string_view View(const re2::StringPiece& piece) { return {piece.data(), piece.size()}; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasAsciiUpper(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

template <class Replacer>
std::string RenameKeys(std::string_view value, Replacer&& replacer) {
  std::string out;
  out.reserve(value.size() + value.size() / 8);
  ReplaceEach(value, KeyPattern(), out, [&](const auto& groups, std::string& o) { replacer(View(groups[0]), o); });
  return out;
}

}  // namespace

// ---- tab-delimited tables ----

std::string JsonHelper::ParseTabDelimited(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2 + 16);
  out += ARRAY_START;
  RowWriter writer(out);

  std::vector<std::string> keys;  // escaped, ready to be written
  std::size_t keysLength = 0;
  bool headerTaken = false;
  bool firstLineExamined = false;
  bool anyRow = false;
  std::vector<std::string_view> cells;

  const char* p = text.data();
  const char* const textEnd = p + text.size();
  while (p < textEnd) {
    const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(textEnd - p)));
    const char* lineEnd = newline != nullptr ? newline : textEnd;
    const char* lineBegin = p;
    p = newline != nullptr ? newline + 1 : textEnd;

    if (!headerTaken) {
      cells.clear();
      ForEachCell(lineBegin, lineEnd, [&](std::string_view cell) {
        cells.push_back(cell);
        return true;
      });
      if (cells.empty()) continue;  // an empty line is no line at all
      if (!firstLineExamined) {
        firstLineExamined = true;
        const bool typeLine = std::any_of(cells.begin(), cells.end(), [](std::string_view cell) {
          return cell == kTypeNameInt || cell == kTypeNameString;
        });
        if (typeLine) continue;
      }
      for (const std::string_view cell : cells) {
        std::string key(cell.size() * kMaxEscapedPerByte, '\0');
        key.resize(static_cast<std::size_t>(WriteEscaped(key.data(), cell, false) - key.data()));
        keysLength += key.size() + kCellOverhead;
        keys.push_back(std::move(key));
      }
      headerTaken = true;
      continue;
    }

    const auto lineLength = static_cast<std::size_t>(lineEnd - lineBegin);
    char* const rowStart = writer.Begin(kRowOverhead + keysLength + kMaxEscapedPerByte * lineLength);
    char* w = rowStart;
    if (anyRow) *w++ = ',';
    *w++ = '{';
    std::size_t column = 0;
    ForEachCell(lineBegin, lineEnd, [&](std::string_view cell) {
      if (column == keys.size()) return false;
      if (column > 0) *w++ = ',';
      *w++ = '"';
      w = Append(w, keys[column]);
      *w++ = '"';
      *w++ = ':';
      w = WriteCellValue(w, cell);
      ++column;
      return true;
    });
    if (column == 0) {
      writer.End(rowStart);  // a blank line: nothing was there
      continue;
    }
    *w++ = '}';
    writer.End(w);
    anyRow = true;
  }
  writer.Finish();
  out += ARRAY_END;
  return out;
}

// ---- key renaming ----

std::string JsonHelper::SnakeToCamel(std::string_view value) {
  return RenameKeys(value, [](std::string_view match, std::string& out) { SnakeToCamelReplacer(match, out); });
}

std::string JsonHelper::CamelToSnakeLower(std::string_view value) {
  return RenameKeys(value, [](std::string_view match, std::string& out) { CamelToSnakeLowerReplacer(match, out); });
}

std::string JsonHelper::CamelToSnakeUpper(std::string_view value) {
  return RenameKeys(value, [](std::string_view match, std::string& out) { CamelToSnakeUpperReplacer(match, out); });
}

void JsonHelper::SnakeToCamelReplacer(std::string_view match, std::string& out) {
  std::string lower(match);
  std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
  if (lower.find('_') == std::string::npos) {
    out += lower;
    return;
  }
  ReplaceEach(lower, UnderscoreCharPattern(), out,
              [](const auto& groups, std::string& o) { UnderScoreCharToUpperCase(View(groups[1]), o); });
}

void JsonHelper::UnderScoreCharToUpperCase(std::string_view character, std::string& out) {
  // Only ASCII changes case; the bytes of any other character are kept.
  for (const char c : character) out += AsciiUpper(c);
}

void JsonHelper::SplitCamelCase(std::string_view match, std::string& out) {
  if (HasAsciiUpper(match)) {
    ReplaceEach(match, UpperThenLowerOrDigitPattern(), out, [](const auto& groups, std::string& o) {
      UpperCaseUnderScoreChar(View(groups[1]), View(groups[2]), o);
    });
  } else {
    out += match;
  }
}

void JsonHelper::CamelToSnakeLowerReplacer(std::string_view match, std::string& out) {
  const std::size_t start = out.size();
  SplitCamelCase(match, out);
  std::transform(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), out.begin() + static_cast<std::ptrdiff_t>(start),
                 AsciiLower);
}

void JsonHelper::CamelToSnakeUpperReplacer(std::string_view match, std::string& out) {
  const std::size_t start = out.size();
  SplitCamelCase(match, out);
  std::transform(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), out.begin() + static_cast<std::ptrdiff_t>(start),
                 AsciiUpper);
}

void JsonHelper::UpperCaseUnderScoreChar(std::string_view upper, std::string_view next, std::string& out) {
  out += '_';
  out += upper;
  out += next;
}

// ---- reading and writing ----

std::string JsonHelper::PrepareText(std::string_view json, ParseType parseType, FieldNamingPolicy fieldNamingPolicy) {
  std::string text = parseType == ParseType::TAB_DELIMITED ? ParseTabDelimited(json) : std::string(json);
  switch (fieldNamingPolicy) {
    case FieldNamingPolicy::CAMEL_TO_SNAKE_UPPER:
      return CamelToSnakeUpper(text);
    case FieldNamingPolicy::CAMEL_TO_SNAKE_LOWER:
      return CamelToSnakeLower(text);
    case FieldNamingPolicy::SNAKE_TO_CAMEL:
      return SnakeToCamel(text);
    case FieldNamingPolicy::NONE:
      break;
  }
  return text;
}

bool JsonHelper::IsArrayText(std::string_view text) { return text.starts_with(ARRAY_START) && text.ends_with(ARRAY_END); }

std::string JsonHelper::WrapItems(std::string_view arrayText) {
  std::string wrapped;
  wrapped.reserve(TO_ITEMS_TEMPLATE_OPEN.size() + arrayText.size() + TO_ITEMS_TEMPLATE_CLOSE.size());
  wrapped += TO_ITEMS_TEMPLATE_OPEN;
  wrapped += arrayText;
  wrapped += TO_ITEMS_TEMPLATE_CLOSE;
  return wrapped;
}

nlohmann::json JsonHelper::ParseWrapper(std::string_view text) {
  nlohmann::json parsed = nlohmann::json::parse(text);
  if (!parsed.is_object() || !parsed.contains("Items")) {
    throw engine::JsonMapError("expected a JSON array or an object with \"Items\", got " +
                               engine::json_mapper_detail::Describe(parsed));
  }
  return parsed;
}

std::string JsonHelper::UnwrapItems(std::string_view written) {
  const std::size_t open = TO_ITEMS_TEMPLATE_OPEN.size();
  const std::size_t close = TO_ITEMS_TEMPLATE_CLOSE.size();
  return std::string(written.substr(open, written.size() - open - close));
}

std::string JsonHelper::UnwrapPrettyItems(std::string_view written) {
  // written is "{\n    \"Items\": <array>\n}" with the array's lines indented one level.
  // Keep the array alone and take that level off, so it reads like any pretty JSON array.
  constexpr std::string_view kLevel = "\n    ";
  std::string_view array = written.substr(written.find(':') + 1);
  if (array.starts_with(' ')) array.remove_prefix(1);
  array.remove_suffix(std::min(array.size(), std::string_view("\n}").size()));
  std::string out;
  out.reserve(array.size());
  std::size_t position = 0;
  while (true) {
    const std::size_t next = array.find(kLevel, position);
    if (next == std::string_view::npos) break;
    out.append(array.substr(position, next - position));
    out += '\n';
    position = next + kLevel.size();
  }
  out.append(array.substr(position));
  return out;
}

std::string JsonHelper::ReadTrace(const std::type_info& recordType) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(recordType.name(), nullptr, nullptr, &status), &std::free);
  const std::string typeName = status == 0 && demangled ? demangled.get() : recordType.name();
  return "at NuvixLab::JsonHelper::FromJson<" + typeName + ">";
}

void JsonHelper::LogReadFailure(std::string_view message, std::string_view trace, std::string_view wrappedText) {
  std::string text = "Exception : ";
  text += message;
  text += '\n';
  text += trace;
  text += '\n';
  text += wrappedText;
  engine::Log::Error(text);
}

}  // namespace NuvixLab
