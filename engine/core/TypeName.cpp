/*
 * Turns C++ type names into dotted ones: "::" becomes a dot, and the short form keeps what follows
 * the last dot ahead of any template arguments. The run-time overloads demangle first, then go
 * through the same string helpers.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string DottedName(std::string_view qualified) {
  std::string out;
  out.reserve(qualified.size());
  for (std::size_t i = 0; i < qualified.size(); ++i) {
    if (qualified[i] == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += qualified[i];
    }
  }
  return out;
}

std::string LastNamePart(const std::string& dotted) {
  auto angle = dotted.find('<');
  // The backward search starts at the first '<', so "A.B<C.D>" gives "B<C.D>" and not "D>".
  auto dot = dotted.rfind('.', angle == std::string::npos ? std::string::npos : angle);
  return dot == std::string::npos ? dotted : dotted.substr(dot + 1);
}

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return DottedName(status == 0 && demangled ? demangled.get() : type.name());
}

std::string ShortTypeName(const std::type_info& type) { return LastNamePart(FullTypeName(type)); }

}  // namespace engine
