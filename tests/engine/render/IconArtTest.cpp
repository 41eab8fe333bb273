#include "engine/render/IconArt.h"

#include <gtest/gtest.h>

#include "engine/ui/SpriteManifest.h"

namespace {

using engine::SpriteManifest;

TEST(IconArtTest, EveryIconTheManifestMayNameIsDrawn) {
  for (std::string_view icon : SpriteManifest::IconNames()) {
    const auto pixels = engine::PaintIcon(icon, 32);
    ASSERT_EQ(pixels.size(), 32u * 32u * 4u) << icon;
    int covered = 0, clear = 0;
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
      covered += pixels[i] > 200;
      clear += pixels[i] == 0;
    }
    // A shape, not a blank or a filled square.
    EXPECT_GT(covered, 32 * 32 / 20) << icon;
    EXPECT_GT(clear, 32 * 32 / 10) << icon;
  }
  EXPECT_TRUE(engine::PaintIcon("rocket", 32).empty());
}

}  // namespace
