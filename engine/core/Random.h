#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Seedable random numbers; the same seed gives the same sequence on every platform.
class Random {
 public:
  explicit Random(std::uint32_t seed = 0) : gen_(seed) {}
  void InitState(std::uint32_t seed) { gen_.seed(seed); }

  // Uniform in [minInclusive, maxInclusive]; both ends can come out.
  float Range(float minInclusive, float maxInclusive);
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

  // The running engine's generator.
  static Random& Global();

 private:
  std::mt19937 gen_;
};

}  // namespace engine
