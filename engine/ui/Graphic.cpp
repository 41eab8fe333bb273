/*
 * Clamps an image's fill fraction, decodes UTF-8 text into code points, and splits a text anchor
 * into column and row offsets. These parts share no state. The decoder walks the bytes once and
 * puts U+FFFD in place of a malformed sequence instead of failing.
 */
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  // NaN fails both comparisons below and would pass through the clamp unchanged.
  if (std::isnan(amount)) amount = 0.0f;
  fillAmount_ = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
}

std::u32string Text::CodePoints() const {
  constexpr char32_t kReplacement = 0xFFFD;
  std::u32string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char lead = s[i];
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int taken = 0;
    // Stops at the first byte that is not a continuation, and decoding resumes there: E2 82 41
    // gives one U+FFFD and then 'A'.
    for (; taken < extra && j < n && (s[j] & 0xC0) == 0x80; ++taken, ++j) cp = (cp << 6) | (s[j] & 0x3F);
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (taken < extra || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      i = j;
      continue;
    }
    out.push_back(cp);
    i = j;
  }
  return out;
}

// Both functions rely on the enum's numeric order, three values to a row: 5 gives 5 % 3 - 1 = 1
// here and 1 - 5 / 3 = 0 below.
int HorizontalPlacement(TextAnchor alignment) { return static_cast<int>(alignment) % 3 - 1; }
int VerticalPlacement(TextAnchor alignment) { return 1 - static_cast<int>(alignment) / 3; }

}  // namespace engine
