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

// "Korvane::TableManager" -> "Korvane.TableManager".
std::string DottedName(std::string_view qualified);
// "Korvane.TableManager" -> "TableManager" (template arguments keep their own dots).
std::string LastNamePart(const std::string& dotted);

// The class's name with its namespace, written with dots: "Korvane.TableManager";
// a class of the global namespace is its name alone.
template <class T>
std::string FullTypeName() {
  return DottedName(detail::RawTypeName<T>());
}

// The class's name alone: "TableManager".
template <class T>
std::string ShortTypeName() {
  return LastNamePart(FullTypeName<T>());
}

// The same two names for a type known only at run time (the dynamic type of an object).
std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);

}  // namespace engine
