#pragma once

#include <cstdint>

// Counts the operator news this thread makes while counting is on (the game's own measure of
// allocations per frame). Other threads (the GL driver's) are not counted.
namespace allocation_count {

void Start();
// The allocations since Start; counting stops.
std::uint64_t Stop();

}  // namespace allocation_count
