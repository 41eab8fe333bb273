/*
 * A plain colour value with constexpr makers and a blend; no channel is clamped, so out-of-range
 * input stays out of range.
 */
#pragma once

namespace engine {

// A linear RGBA colour, each channel 0 to 1.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  // From 0-255 channels, as designers write them.
  static constexpr Color FromBytes(int red, int green, int blue, int alpha = 255) {
    // The float divisor avoids integer division: 51 gives 0.2, where 51 / 255 would be 0.
    return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
  }
  // t is not limited to 0..1: a channel going from 0 to 1 reaches 1.5 at t = 1.5.
  static constexpr Color Lerp(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }
};

}  // namespace engine
