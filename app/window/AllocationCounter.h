#pragma once

#include <cstdint>

namespace Korvane {

// Every operator new of the process so far (the counter replaces the global allocation
// functions of the executable that links it). Not in a sanitizer build: there it is always 0.
bool CountsAllocations();
std::uint64_t AllocationCount();

}  // namespace Korvane
