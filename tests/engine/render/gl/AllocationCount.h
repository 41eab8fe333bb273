#pragma once

#include <cstdint>

// Counts the allocations this thread makes while counting is on: every operator new, and under
// AddressSanitizer every malloc too (the sanitizer's hook sees them all). Other threads (the
// GL driver's) are not counted.
namespace allocation_count {

void Start();
// The allocations since Start; counting stops.
std::uint64_t Stop();

}  // namespace allocation_count
