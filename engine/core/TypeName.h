#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
  // "... [with T = Korvane::TableManager; std::string_view = ...]" on gcc and clang.
  std::string_view p = __PRETTY_FUNCTION__;
  const std::string_view marker = "T = ";
  auto start = p.find(marker);
  if (start == std::string_view::npos) return p;
  start += marker.size();
  auto end = p.find_first_of(";]", start);
  return p.substr(start, end - start);
}
}  // namespace detail

// The class's name with its namespace, written with dots: "Korvane.TableManager";
// a class of the global namespace is its name alone.
template <class T>
std::string FullTypeName() {
  std::string raw(detail::RawTypeName<T>());
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == ':' && i + 1 < raw.size() && raw[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += raw[i];
    }
  }
  return out;
}

// The class's name alone: "TableManager".
template <class T>
std::string ShortTypeName() {
  std::string full = FullTypeName<T>();
  // Template arguments may hold dots of their own; cut at the last dot before any '<'.
  auto angle = full.find('<');
  auto dot = full.rfind('.', angle == std::string::npos ? std::string::npos : angle);
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

// The same two names for a type known only at run time (the dynamic type of an object).
std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);

}  // namespace engine
