#include "engine/render/IconArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ModelIcon.h"
#include "engine/render/UiArt.h"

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

// The roulette's dial is stretched to three times its painted size: the edges between its
// sections must be as smooth as its rim, a pixel blending one colour into the next, not a
// staircase of hard steps.
TEST(IconArtTest, TheDialsSectionsMeetInASoftEdge) {
  constexpr int kSize = 96;
  const auto pixels = engine::PaintIcon("dial", kSize);
  ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize * 4);
  // The dial's own colours: blue, purple and gold sections, the pale grey beyond them.
  const int palette[][3] = {{61, 125, 255}, {166, 77, 255}, {255, 201, 61}, {232, 237, 245}};
  const auto nearest = [&](const std::uint8_t* px) {
    int best = 1 << 30;
    for (const auto& c : palette) {
      const int dr = px[0] - c[0], dg = px[1] - c[1], db = px[2] - c[2];
      best = std::min(best, dr * dr + dg * dg + db * db);
    }
    return best;
  };
  // Rows through the sections, above the hub: count the rows where some section edge has a
  // pixel that is a blend of its two sides.
  int rows = 0, soft = 0;
  for (int y = 20; y < 60; ++y) {
    ++rows;
    bool blended = false;
    for (int x = kSize / 4; x < 3 * kSize / 4; ++x) {
      const std::uint8_t* px = pixels.data() + (static_cast<std::size_t>(y) * kSize + x) * 4;
      if (px[3] == 255 && nearest(px) > 25 * 25) blended = true;
    }
    soft += blended;
  }
  EXPECT_GT(soft, rows * 3 / 4) << soft << " of " << rows << " rows have a soft edge";
}

// Two boxes one behind the other, seen from the front three quarters: the front one shows more
// than the same box does at the back; a greyed copy has the same shape in dull colours; no
// boxes give no picture.
TEST(ModelIconTest, TheFrontFacesTheViewerAndGreyedIsTheSameShapeDulled) {
  const auto model = [](engine::Color atFront, engine::Color atBack) {
    engine::MeshBox front, back;
    front.center = {0.0f, 0.0f, 0.6f};
    back.center = {0.0f, 0.0f, -0.6f};
    front.color = atFront;
    back.color = atBack;
    return std::vector<engine::MeshBox>{back, front};
  };
  const engine::Color red = engine::Color::FromBytes(230, 40, 40), blue = engine::Color::FromBytes(40, 40, 230);
  const auto redCount = [](const std::vector<std::uint8_t>& p) {
    int count = 0;
    for (std::size_t i = 0; i < p.size(); i += 4) count += p[i + 3] > 250 && p[i] > p[i + 2] + 60;
    return count;
  };
  const auto redFront = engine::PaintModelIcon(model(red, blue), 48, false);
  const auto redBack = engine::PaintModelIcon(model(blue, red), 48, false);
  const auto greyed = engine::PaintModelIcon(model(red, blue), 48, true);
  ASSERT_EQ(redFront.size(), 48u * 48u * 4u);
  ASSERT_EQ(greyed.size(), redFront.size());
  EXPECT_GT(redCount(redFront), redCount(redBack) + 48 * 48 / 20) << "the front should face the viewer";
  int covered = 0;
  double spread = 0, greyedSpread = 0;
  const auto range = [](const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}); };
  for (std::size_t i = 0; i < redFront.size(); i += 4) {
    EXPECT_EQ(redFront[i + 3] > 0, greyed[i + 3] > 0) << "pixel " << i / 4;
    if (redFront[i + 3] < 250) continue;
    ++covered;
    spread += range(&redFront[i]);
    greyedSpread += range(&greyed[i]);
  }
  // The model fills much of the square, but not all of it.
  EXPECT_GT(covered, 48 * 48 / 4);
  EXPECT_LT(covered, 48 * 48 * 9 / 10);
  EXPECT_LT(greyedSpread, spread * 0.5);
  EXPECT_TRUE(engine::PaintModelIcon({}, 48, false).empty());
}

// Every icon name gets its picture; the shipped manifest's model sprites each get one (painted
// apart, after the icons); a sprite whose model is not there is told once and left out, the
// others still painted.
TEST(UiArtTest, EveryModelSpriteIsPaintedAndAMissingModelIsTold) {
  const engine::UiArt icons = engine::UiArt::PaintIcons();
  ASSERT_EQ(icons.pictures.size(), SpriteManifest::IconNames().size());
  for (std::size_t i = 0; i < icons.pictures.size(); ++i) {
    EXPECT_EQ(icons.pictures[i].first, *(SpriteManifest::IconNames().begin() + i));
    EXPECT_EQ(icons.pictures[i].second.size(), std::size_t{engine::UiArt::kSize} * engine::UiArt::kSize * 4);
  }

  const SpriteManifest shipped = SpriteManifest::Load(std::filesystem::path(KORVANE_ASSETS_DIR) / "ui" / "manifest.json");
  const std::filesystem::path models = std::filesystem::path(KORVANE_ASSETS_DIR) / "models";
  const engine::UiArt art = engine::UiArt::PaintModels(shipped, models);
  std::size_t modelSprites = 0;
  for (const auto& [name, def] : shipped.Sprites()) {
    if (def.model.empty()) continue;
    ++modelSprites;
    // The key first: clang before 16 cannot capture a structured binding.
    const auto key = engine::UiArt::ModelKey(name);
    const auto it = std::find_if(art.pictures.begin(), art.pictures.end(), [&](const auto& p) { return p.first == key; });
    ASSERT_NE(it, art.pictures.end()) << name;
    EXPECT_EQ(it->second.size(), std::size_t{engine::UiArt::kSize} * engine::UiArt::kSize * 4) << name;
  }
  EXPECT_GE(modelSprites, 18u) << "the nine forms, chosen and not";
  EXPECT_EQ(art.pictures.size(), modelSprites);

  const SpriteManifest broken = SpriteManifest::Parse(
      R"({"fonts": {"R": {"file": "r.ttf"}}, "defaultFont": "R", "boldFont": "R",
          "sprites": {"Gone": {"model": "Hovercraft"}, "Car": {"model": "Car"}}})",
      "manifest.json");
  engine::LogCapture log(engine::LogCapture::Keep::Errors);
  const engine::UiArt partial = engine::UiArt::PaintModels(broken, models);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("\"Gone\" shows model \"Hovercraft\""), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(partial.pictures.size(), 1u);
  EXPECT_EQ(partial.pictures.back().first, engine::UiArt::ModelKey("Car"));
}

}  // namespace
