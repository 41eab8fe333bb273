/*
 * Turns JSON text into a value, or into one error with line, column and problem, and turns a value
 * back into a short text for messages. ParseJsonText runs nlohmann's SAX parser into LimitedSax,
 * which counts nesting while it forwards events to the library's DOM builder. When parsing stops,
 * LimitedSax holds the byte offset and message, except for excess depth, where the text is scanned
 * again to find the place. PlaceOf then turns the offset into line and column for the thrown
 * JsonTextError.
 */
#include "engine/core/JsonText.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace engine {

namespace {

using Json = nlohmann::json;

struct Place {
  int line = 1;
  int column = 1;
};

Place PlaceOf(std::string_view text, std::size_t byte) {
  byte = std::min(byte, text.size());
  Place place;
  const std::string_view before = text.substr(0, byte);
  place.line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart = before.rfind('\n');
  place.column = 1 + static_cast<int>(lineStart == std::string_view::npos ? byte : byte - lineStart - 1);
  return place;
}

// The offset of the bracket that opens level depth + 1, outside strings; the parser has already
// read the text up to there, so it is well-formed that far.
std::size_t OffsetOfLevel(std::string_view text, std::size_t depth) {
  std::size_t level = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets after it stay uncounted.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++level > depth) return i;
    } else if (c == ']' || c == '}') {
      if (level > 0) --level;
    }
  }
  return text.size();
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1,
// column 2: " prefix, since we say where ourselves.
std::string LibraryProblem(std::string_view what) {
  if (const auto tagEnd = what.find("] "); what.starts_with("[json.exception.") && tagEnd != std::string_view::npos)
    what.remove_prefix(tagEnd + 2);
  if (what.starts_with("parse error")) {
    if (const auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
  }
  return std::string(what);
}

std::string Shortened(std::string_view text) {
  constexpr std::size_t kMaxShown = 24;
  return text.size() <= kMaxShown ? std::string(text) : fmt::format("{}... ({} characters)", text.substr(0, kMaxShown), text.size());
}

// Builds the value through nlohmann's own DOM builder, refusing to go deeper than the limit.
// The parser itself keeps its nesting on the heap, so only our limit bounds the depth.
class LimitedSax {
 public:
  // dom_ keeps a reference to result, so result must outlive this object. Errors are recorded in
  // parse_error below and not passed on to dom_.
  LimitedSax(Json& result, std::size_t maxDepth) : dom_(result, /*allow_exceptions=*/false), maxDepth_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) { return dom_.number_float(value, text); }
  bool string(Json::string_t& value) { return dom_.string(value); }
  bool binary(Json::binary_t& value) { return dom_.binary(value); }
  // Deeper runs first: past the limit the builder never sees the new level, and returning false
  // stops the parser without a call to parse_error.
  bool start_object(std::size_t elements) { return Deeper() && dom_.start_object(elements); }
  bool key(Json::string_t& value) { return dom_.key(value); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t elements) { return Deeper() && dom_.start_array(elements); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& error) {
    // A number too large for a double is reported once read: point at its first digit.
    constexpr int kNumberOverflow = 406;
    // position counts the bytes read, so an ordinary error lies one byte back. For "[1e999]" the
    // overflow comes at position 6 with a token of 5 characters, which gives offset 1.
    const std::size_t back = error.id == kNumberOverflow ? std::min(position, lastToken.size()) : std::size_t{1};
    errorByte_ = position >= back ? position - back : 0;
    problem_ = error.id == kNumberOverflow ? fmt::format("the number {} is too large", Shortened(lastToken))
                                           : LibraryProblem(error.what());
    return false;
  }

  bool TooDeep() const { return tooDeep_; }
  std::size_t ErrorByte() const { return errorByte_; }
  const std::string& Problem() const { return problem_; }

 private:
  bool Deeper() {
    // With a limit of 64, the 65th bracket open at once fails; closed siblings do not count, as
    // the end callbacks step back.
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::size_t maxDepth_;
  std::size_t depth_ = 0;
  bool tooDeep_ = false;
  std::size_t errorByte_ = 0;
  std::string problem_;
};

// Appends value as compact JSON until out is longer than limit. Going over is what tells Describe
// that something was cut.
template <class J>
void WriteBounded(const J& value, std::string& out, std::size_t limit) {
  if (out.size() > limit) return;
  const auto dumpString = [&](std::string_view s) {
    // At most limit + 1 bytes of a string are copied, which with the quotes is enough to pass the
    // limit. The cut may split a UTF-8 character; the replace handler keeps dump from throwing on
    // it.
    out += J(std::string(s.substr(0, limit + 1))).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
  };
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
      if (!first) out += ',';
      first = false;
      dumpString(it.key());
      out += ':';
      WriteBounded(it.value(), out, limit);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
      if (!first) out += ',';
      first = false;
      WriteBounded(*it, out, limit);
    }
    out += ']';
  } else if (value.is_string()) {
    dumpString(value.template get_ref<const std::string&>());
  } else {
    out += value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
  }
}

template <class J>
std::string Describe(const J& value, std::size_t maxShown) {
  std::string text;
  // Each level writes at least one character, so the walk goes at most maxShown + 1 deep.
  WriteBounded(value, text, maxShown);
  if (text.size() > maxShown) {
    text.resize(maxShown);
    text += "...";
  }
  return text;
}

}  // namespace

// The base class is built before the members, so what() is formatted from problem before problem_
// takes its text.
JsonTextError::JsonTextError(int line, int column, std::size_t byte, std::string problem)
    : std::runtime_error(fmt::format("line {}, column {}: {}", line, column, problem)),
      line_(line),
      column_(column),
      byte_(byte),
      problem_(std::move(problem)) {}

nlohmann::json ParseJsonText(std::string_view text, const JsonTextLimits& limits) {
  if (text.size() > limits.maxBytes)
    throw JsonTextError(1, 1, 0, fmt::format("the text is {} bytes long, more than the {} bytes allowed", text.size(),
                                             limits.maxBytes));
  Json result;
  LimitedSax sax(result, limits.maxDepth);
  if (Json::sax_parse(text.begin(), text.end(), &sax)) return result;
  // What is built so far goes at once: a partial value of the parse is of no use.
  std::size_t byte = sax.ErrorByte();
  std::string problem = sax.Problem();
  // The start callbacks get no position, so a depth failure leaves the offset and message in sax
  // unset, and both are worked out here.
  if (sax.TooDeep()) {
    byte = OffsetOfLevel(text, limits.maxDepth);
    problem = fmt::format("nested more than {} levels deep", limits.maxDepth);
  }
  const Place place = PlaceOf(text, byte);
  throw JsonTextError(place.line, place.column, byte, std::move(problem));
}

// Only JsonTextError becomes nullopt; another exception, such as std::bad_alloc, still passes
// through. On success problem keeps its old content.
std::optional<nlohmann::json> TryParseJsonText(std::string_view text, std::string& problem, const JsonTextLimits& limits) {
  try {
    return ParseJsonText(text, limits);
  } catch (const JsonTextError& e) {
    problem = e.what();
    return std::nullopt;
  }
}

std::string DescribeJson(const nlohmann::json& value, std::size_t maxShown) { return Describe(value, maxShown); }
std::string DescribeJson(const nlohmann::ordered_json& value, std::size_t maxShown) { return Describe(value, maxShown); }

}  // namespace engine
