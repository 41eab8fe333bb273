#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Reading JSON text that comes from outside the program (tables, track pieces, settings, the
// preferences file): every failure, a number too large for a double and nesting beyond a limit
// included, is one JsonTextError that says where it happened. nlohmann's own parse throws
// several exception types, some without a place.

namespace engine {

struct JsonTextLimits {
  // Our formats nest a few levels; a track piece's boxes maybe a dozen. Far deeper text is
  // damage or an attack, and every recursive walk of the value would pay for it.
  std::size_t maxDepth = 64;
  std::size_t maxBytes = std::size_t{32} << 20;
};

class JsonTextError : public std::runtime_error {
 public:
  // what() is "line L, column C: problem".
  JsonTextError(int line, int column, std::size_t byte, std::string problem);

  int Line() const { return line_; }
  int Column() const { return column_; }
  std::size_t Byte() const { return byte_; }  // from 0
  const std::string& Problem() const { return problem_; }

 private:
  int line_;
  int column_;
  std::size_t byte_;
  std::string problem_;
};

// The text as JSON; throws JsonTextError.
nlohmann::json ParseJsonText(std::string_view text, const JsonTextLimits& limits = {});

// The same without throwing: nothing, and problem set to the error's what().
std::optional<nlohmann::json> TryParseJsonText(std::string_view text, std::string& problem,
                                               const JsonTextLimits& limits = {});

// A value in at most about maxShown characters (then "..."), however large or deep it is:
// for messages about values read from outside.
std::string DescribeJson(const nlohmann::json& value, std::size_t maxShown = 60);
std::string DescribeJson(const nlohmann::ordered_json& value, std::size_t maxShown = 60);

}  // namespace engine
