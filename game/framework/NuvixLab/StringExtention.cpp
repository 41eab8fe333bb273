#include "framework/NuvixLab/StringExtention.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "framework/NuvixLab/UnicodeSymbolRanges.h"

namespace NuvixLab {
namespace {

constexpr std::string_view kNotAvailable = "N/A";
constexpr char kListSeparator = '|';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Unicode White_Space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000.
std::size_t WhiteSpaceLengthAt(const unsigned char* p, std::size_t n) {
  const unsigned char c = p[0];
  if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  if (c == 0xC2) return (n >= 2 && (p[1] == 0x85 || p[1] == 0xA0)) ? 2 : 0;
  if (n < 3) return 0;
  if (c == 0xE1) return (p[1] == 0x9A && p[2] == 0x80) ? 3 : 0;
  if (c == 0xE2) {
    if (p[1] == 0x80) return ((p[2] >= 0x80 && p[2] <= 0x8A) || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF) ? 3 : 0;
    return (p[1] == 0x81 && p[2] == 0x9F) ? 3 : 0;
  }
  if (c == 0xE3) return (p[1] == 0x80 && p[2] == 0x80) ? 3 : 0;
  return 0;
}

std::size_t WhiteSpaceLengthBefore(const unsigned char* begin, std::size_t n) {
  const unsigned char c = begin[n - 1];
  if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  if (n >= 2 && begin[n - 2] == 0xC2) return (c == 0x85 || c == 0xA0) ? 2 : 0;
  if (n >= 3 && WhiteSpaceLengthAt(begin + n - 3, 3) == 3) return 3;
  return 0;
}

// Decodes the UTF-8 sequence at text[i]. Returns its length, or 0 if it is malformed.
// Encoded surrogates (U+D800..U+DFFF) are decoded rather than rejected so that the emoji
// filters can drop them the way they drop the pairs they came from.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const auto isContinuation = [&](std::size_t k) { return i + k < text.size() && (byte(k) & 0xC0) == 0x80; };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF && isContinuation(1)) {
    codePoint = (char32_t{lead} & 0x1F) << 6 | (byte(1) & 0x3F);
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF && isContinuation(1) && isContinuation(2)) {
    const char32_t value = (char32_t{lead} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 | (byte(2) & 0x3F);
    if (value < 0x800) return 0;
    codePoint = value;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4 && isContinuation(1) && isContinuation(2) && isContinuation(3)) {
    const char32_t value = (char32_t{lead} & 0x07) << 18 | (char32_t{byte(1)} & 0x3F) << 12 |
                           (char32_t{byte(2)} & 0x3F) << 6 | (byte(3) & 0x3F);
    if (value < 0x10000 || value > 0x10FFFF) return 0;
    codePoint = value;
    return 4;
  }
  return 0;
}

// Copies text, leaving out every well-formed character for which drop(codePoint) is true.
// Malformed bytes are copied as they are: repairing encodings is not these filters' job.
template <class Drop>
std::string FilterCodePoints(std::string_view text, Drop&& drop) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text, i, codePoint);
    if (length == 0) {
      out += text[i++];
      continue;
    }
    if (!drop(codePoint)) out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

// In UTF-16 these characters are surrogate pairs (or stray surrogates).
bool IsOutsideBasicPlane(char32_t codePoint) { return codePoint >= 0x10000 || (codePoint >= 0xD800 && codePoint <= 0xDFFF); }

template <class F>
std::optional<F> ParseTableNumber(std::string_view text) {
  constexpr std::size_t kStackDigits = 64;
  std::array<char, kStackDigits> stack{};
  std::string heap;
  char* clean = stack.data();
  if (text.size() + 1 > kStackDigits) {
    heap.resize(text.size() + 1);
    clean = heap.data();
  }
  std::size_t length = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();

  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') clean[length++] = '-';
    ++i;
  }
  std::size_t intDigits = 0;
  std::size_t intSignificant = 0;  // integer digits from the first non-zero one
  while (i < n) {
    if (IsDigit(text[i])) {
      if (intSignificant > 0 || text[i] != '0') ++intSignificant;
      clean[length++] = text[i];
      ++intDigits;
    } else if (text[i] != ',' || intDigits == 0) {
      break;
    }
    ++i;
  }
  std::size_t fracDigits = 0;
  std::size_t leadingFracZeros = 0;
  bool fracNonZeroSeen = false;
  if (i < n && text[i] == '.') {
    clean[length++] = '.';
    ++i;
    while (i < n && IsDigit(text[i])) {
      if (text[i] != '0') fracNonZeroSeen = true;
      if (!fracNonZeroSeen) ++leadingFracZeros;
      clean[length++] = text[i++];
      ++fracDigits;
    }
  }
  if (intDigits + fracDigits == 0) return std::nullopt;

  long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < n && IsDigit(text[j])) {
      clean[length++] = 'e';
      if (negativeExponent) clean[length++] = '-';
      while (j < n && IsDigit(text[j])) {
        if (exponent < 1000000) exponent = exponent * 10 + (text[j] - '0');
        clean[length++] = text[j++];
      }
      if (negativeExponent) exponent = -exponent;
      i = j;
    }
  }
  if (i != n) return std::nullopt;

  F value{};
  const auto result = std::from_chars(clean, clean + length, value);
  if (result.ec == std::errc{} && result.ptr == clean + length) return value;
  if (result.ec != std::errc::result_out_of_range) return std::nullopt;
  // from_chars does not say which way the value left the range; the decimal exponent does.
  const long magnitude =
      (intSignificant > 0 ? static_cast<long>(intSignificant) : -static_cast<long>(leadingFracZeros)) + exponent;
  if (magnitude > 0) return std::nullopt;
  return clean[0] == '-' ? -F{0} : F{0};
}

template <class T, class Convert>
std::optional<std::vector<T>> SplitAndConvert(std::string_view datas, Convert&& convert) {
  if (datas == kNotAvailable) return std::nullopt;
  std::vector<T> values;
  std::size_t start = 0;
  while (true) {
    const std::size_t separator = datas.find(kListSeparator, start);
    const std::string_view piece = datas.substr(start, separator == std::string_view::npos ? std::string_view::npos : separator - start);
    values.push_back(convert(piece));
    if (separator == std::string_view::npos) break;
    start = separator + 1;
  }
  return values;
}

std::string Quoted(std::string_view piece) {
  // Built by appending: "literal" + std::string trips a false -Wrestrict in GCC 12 at -O2.
  std::string quoted;
  quoted.reserve(piece.size() + 2);
  quoted += '"';
  quoted += piece;
  quoted += '"';
  return quoted;
}

int32_t ToInt32(std::string_view piece) {
  std::string_view digits = StringExtention::Trim(piece);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
    throw std::invalid_argument(Quoted(piece) + " is not an integer");
  }
  uint64_t magnitude = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT32_MAX);
  if (result.ec == std::errc::result_out_of_range || magnitude > kMaxPositive + (negative ? 1 : 0)) {
    throw std::out_of_range(Quoted(piece) + " is out of the int32 range");
  }
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}

float ToFloat(std::string_view piece) {
  const auto value = StringExtention::ParseFloat(StringExtention::Trim(piece));
  if (!value) throw std::invalid_argument(Quoted(piece) + " is not a float");
  return *value;
}

// RE2's \w is ASCII only. The email pattern was written for an engine whose \w is any letter,
// combining mark, decimal digit or connector, so Korean addresses pass; keep that meaning.
std::string WithUnicodeWordClass(std::string_view pattern) {
  constexpr std::string_view kWordChars = "\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}";
  std::string out;
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 'w') {
        if (inClass) {
          out += kWordChars;
        } else {
          out += '[';
          out += kWordChars;
          out += ']';
        }
      } else {
        out += c;
        out += pattern[i + 1];
      }
      ++i;
      continue;
    }
    if (c == '[') inClass = true;
    if (c == ']') inClass = false;
    out += c;
  }
  return out;
}

}  // namespace

std::optional<std::vector<int32_t>> StringExtention::GetArrayInt(std::string_view datas) {
  return SplitAndConvert<int32_t>(datas, ToInt32);
}

std::optional<std::vector<float>> StringExtention::GetArrayFloat(std::string_view datas) {
  return SplitAndConvert<float>(datas, ToFloat);
}

std::optional<std::vector<std::string>> StringExtention::GetArrayString(std::string_view datas) {
  return SplitAndConvert<std::string>(datas, [](std::string_view piece) { return std::string(piece); });
}

std::optional<std::string> StringExtention::GetString(std::string_view data) {
  if (data == kNotAvailable) return std::nullopt;
  return std::string(data);
}

std::string StringExtention::EscapeStringValue(std::string_view value) {
  std::string out;
  if (value.empty()) return out;
  out.reserve(value.size() + 8);
  AppendEscapedStringValue(out, value);
  return out;
}

void StringExtention::AppendEscapedStringValue(std::string& out, std::string_view value) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"' || c == '\\' || c == '/') {
      out.append(value.substr(start, i - start));
      out += '\\';
      start = i;  // the character itself goes out with the next run
    }
  }
  out.append(value.substr(start));
}

bool StringExtention::CheckingSpecialText(std::string_view text) {
  static const RE2 special(specialChars);
  return RE2::PartialMatch(text, special);
}

bool StringExtention::IsEmailFormat(std::optional<std::string_view> text) {
  if (!text) return false;
  static const RE2 email(WithUnicodeWordClass(emailPattern));
  return RE2::FullMatch(*text, email);
}

// The UTF-16 original dropped every surrogate code unit (U+D800 upwards, up to U+DFFF) and
// the code units U+1F30..U+1F5F. In UTF-8 that is: every four-byte character (U+10000 and
// above, the ones UTF-16 writes as surrogate pairs), any encoded stray surrogate, and the
// three-byte characters U+1F30..U+1F5F.
std::string StringExtention::DeleteEmoji(std::string_view utf8) {
  return FilterCodePoints(utf8, [](char32_t codePoint) {
    return IsOutsideBasicPlane(codePoint) || (codePoint >= 0x1F30 && codePoint <= 0x1F5F);
  });
}

std::string StringExtention::FilterEmojiNSymbol(std::string_view source, bool useSurrogate, bool useSymbol) {
  return FilterCodePoints(source, [&](char32_t codePoint) {
    // Characters outside the basic plane are surrogates to a UTF-16 category test, never
    // symbols, so only useSurrogate decides for them.
    if (IsOutsideBasicPlane(codePoint)) return !useSurrogate;
    return !useSymbol && IsSymbol(codePoint);
  });
}

std::string_view StringExtention::Trim(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    const std::size_t length = WhiteSpaceLengthAt(bytes + begin, end - begin);
    if (length == 0) break;
    begin += length;
  }
  while (end > begin) {
    const std::size_t length = WhiteSpaceLengthBefore(bytes + begin, end - begin);
    if (length == 0) break;
    end -= length;
  }
  return text.substr(begin, end - begin);
}

std::optional<double> StringExtention::ParseDouble(std::string_view text) { return ParseTableNumber<double>(text); }
std::optional<float> StringExtention::ParseFloat(std::string_view text) { return ParseTableNumber<float>(text); }

bool StringExtention::IsSymbol(char32_t codePoint) {
  if (codePoint > 0xFFFF) return false;
  const auto* end = std::end(unicode_detail::kSymbolRanges);
  const auto* next = std::upper_bound(std::begin(unicode_detail::kSymbolRanges), end, codePoint,
                                      [](char32_t value, const unicode_detail::CodePointRange& range) { return value < range.first; });
  if (next == std::begin(unicode_detail::kSymbolRanges)) return false;
  return codePoint <= std::prev(next)->last;
}

}  // namespace NuvixLab
