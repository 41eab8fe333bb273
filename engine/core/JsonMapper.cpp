#include "engine/core/JsonMapper.h"

#include <array>
#include <charconv>
#include <system_error>

namespace engine::json_mapper_detail {

std::string JsonPath::ToString() const {
  std::vector<const JsonPath*> chain;
  for (const JsonPath* p = this; p != nullptr; p = p->parent) chain.push_back(p);
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const JsonPath& part = **it;
    if (part.isIndex) {
      text += '[';
      text += std::to_string(part.index);
      text += ']';
    } else if (!part.name.empty()) {
      if (!text.empty()) text += '.';
      text += part.name;
    }
  }
  return text;
}

void ThrowMapError(const JsonPath& path, std::string_view expected, std::string_view got) {
  std::string message;
  const std::string where = path.ToString();
  if (!where.empty()) message += "field \"" + where + "\": ";
  message += expected;
  message += ", got ";
  message += got;
  throw JsonMapError(message);
}

std::string NumberText(double value) {
  std::array<char, 64> buffer{};
  // Plain to_chars gives the shortest text that reads back to the same double, and never
  // appends ".0" to an integral value.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string NumberText(std::int64_t value) { return std::to_string(value); }
std::string NumberText(std::uint64_t value) { return std::to_string(value); }

double FloatForJson(float value) {
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  double widened = static_cast<double>(value);
  // Non-finite floats have no decimal form to go through; they keep their widened value.
  const auto read = std::from_chars(buffer.data(), written.ptr, widened);
  if (read.ec != std::errc{}) return static_cast<double>(value);
  return widened;
}

}  // namespace engine::json_mapper_detail
