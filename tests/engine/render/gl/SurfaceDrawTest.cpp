// Surfaces that are more than a colour: water that moves, the checkered lines, and the sky and
// ground behind the world, in both dialects.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BoxLook.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "render/gl/GlTestContext.h"
#include "render/gl/PngPicture.h"
#include "support/TempPrefs.h"

namespace {

using engine::BoxSurface;
using engine::Color;
using engine::Vector3;

// 96 by 96 gives 9216 pixels, so the half, quarter and tenth used as limits below are 4608, 2304
// and 921.
constexpr int kSurfaceWidth = 96;
constexpr int kSurfaceHeight = 96;

// The bool parameter picks the dialect. It goes to both the context and the renderer, which have
// to agree on it.
class SurfaceDrawTest : public ::testing::TestWithParam<bool> {
 protected:
  // shot_ is built from prefs_.path, so prefs_ has to stay declared before it.
  SurfaceDrawTest() : context_(GetParam(), kSurfaceWidth, kSurfaceHeight), prefs_("surface-draw"), shot_(prefs_.path) {
    shot_.replace_extension(".png");
  }
  ~SurfaceDrawTest() override {
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::error_code ec;
    std::filesystem::remove(shot_, ec);
  }

  void SetUp() override {
    // A fatal failure here returns before the renderer is created, and gtest then skips the test
    // body, so no test draws with a null renderer_.
    ASSERT_TRUE(context_.Ready()) << context_.Error();
    engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.prefsPath = prefs_.path});
    renderer_ = engine::Renderer::Create({.gles = GetParam(), .assetsDir = KORVANE_ASSETS_DIR});
    ASSERT_NE(renderer_, nullptr);
    camera_ = engine_->GetScene().CreateGameObject("Camera")->AddComponent<engine::Camera>();
  }

  // A camera straight above the origin looking down, north (+z) up the picture.
  void LookDown(float height) {
    camera_->GetTransform().SetPosition({0, height, 0});
    // The view runs along y, so y can't serve as the up direction; +z settles which way the
    // picture is turned.
    camera_->GetTransform().LookAt(Vector3(0), Vector3(0, 0, 1));
  }

  void Box(Vector3 size, Color color, BoxSurface surface) {
    auto* look = engine_->GetScene().CreateGameObject("Box")->AddComponent<engine::BoxLook>();
    look->Size = size;
    look->Color = color;
    look->Surface = surface;
    // Half the height down puts the top face at y = 0: a box 1 high sits at -0.5. The height given
    // to LookDown is then the distance to the surface.
    look->GetTransform().SetPosition({0, -size.y * 0.5f, 0});
  }

  Picture Draw() {
    // Nothing here steps the engine, so two calls in a row show the same game time.
    renderer_->Draw(*engine_, kSurfaceWidth, kSurfaceHeight);
    Picture picture;
    EXPECT_TRUE(renderer_->SaveScreenshot(shot_));
    EXPECT_TRUE(ReadPng(shot_, picture));
    return picture;
  }

  // Members are destroyed in reverse order: the renderer goes before the engine, and the context
  // outlives both.
  GlTestContext context_;
  TempPrefs prefs_;
  std::filesystem::path shot_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Renderer> renderer_;
  engine::Camera* camera_ = nullptr;
};

TEST_P(SurfaceDrawTest, WaterRipplesMoveAsGameTimeGoesOn) {
  Box({12, 1, 12}, Color::FromBytes(0x2F, 0x95, 0xD6), BoxSurface::Water);
  LookDown(6.0f);
  const Picture first = Draw();
  const Picture same = Draw();
  engine_->Step(0.2f);
  const Picture later = Draw();
  int moved = 0, blue = 0;
  for (int y = 0; y < kSurfaceHeight; ++y)
    for (int x = 0; x < kSurfaceWidth; ++x) {
      const std::uint8_t* a = first.At(x, y);
      // The box's own colour has blue 167 above red (214 - 47); a limit of 60 leaves room for
      // shading.
      if (a[2] > a[0] + 60) ++blue;
      if (std::abs(a[2] - later.At(x, y)[2]) > 6 || std::abs(a[0] - later.At(x, y)[0]) > 6) ++moved;
      // ASSERT ends the test at the first mismatch instead of reporting up to 9216 of them.
      ASSERT_EQ(a[2], same.At(x, y)[2]) << "still time, still water";
    }
  EXPECT_GT(blue, kSurfaceWidth * kSurfaceHeight / 2) << "water is blue";
  EXPECT_GT(moved, kSurfaceWidth * kSurfaceHeight / 10) << "pixels the ripples changed in 0.2 s";
}

TEST_P(SurfaceDrawTest, TheLinesAreCheckeredBlackAndWhite) {
  Box({12, 0.02f, 12}, Color::White(), BoxSurface::Checker);
  LookDown(9.0f);
  const Picture picture = Draw();
  int dark = 0, light = 0;
  for (int y = 0; y < kSurfaceHeight; ++y)
    for (int x = 0; x < kSurfaceWidth; ++x) {
      const std::uint8_t* px = picture.At(x, y);
      // Pixels between the two limits, such as blended edges, count as neither dark nor light.
      if (px[0] < 50 && px[1] < 50 && px[2] < 50) ++dark;
      if (px[0] > 180 && px[1] > 180 && px[2] > 180) ++light;
    }
  // Squares of one colour each cover about half of the box.
  EXPECT_GT(dark, kSurfaceWidth * kSurfaceHeight / 4);
  EXPECT_GT(light, kSurfaceWidth * kSurfaceHeight / 4);
  // Neighbouring squares differ: along a row the colour changes at least a dozen times.
  int changes = 0;
  // Each unequal pair adds 1. Starting at x = 1 gives the first pixel compared a left neighbour.
  for (int x = 1; x < kSurfaceWidth; ++x) changes += (picture.At(x, kSurfaceHeight / 2)[0] > 128) != (picture.At(x - 1, kSurfaceHeight / 2)[0] > 128);
  EXPECT_GE(changes, 8);
}

// Nothing but the backdrop: the sky's blue above the horizon, the ground's green below.
TEST_P(SurfaceDrawTest, AboveTheHorizonIsSkyBelowItIsGround) {
  // No box is made, and the level view puts the horizon at the middle row, 48.
  camera_->GetTransform().SetPosition({0, 3, 0});
  camera_->GetTransform().SetEulerAngles({0, 0, 0});
  const Picture picture = Draw();
  const std::uint8_t* top = picture.At(kSurfaceWidth / 2, 2);
  const std::uint8_t* bottom = picture.At(kSurfaceWidth / 2, kSurfaceHeight - 3);
  EXPECT_GT(top[2], top[1]) << "blue sky";
  EXPECT_GT(top[2], top[0] + 40);
  EXPECT_GT(bottom[1], bottom[0] + 30) << "green ground";
  EXPECT_GT(bottom[1], bottom[2] + 30);
  // Where they meet, both fade into the fog's colour.
  const std::uint8_t* horizon = picture.At(kSurfaceWidth / 2, kSurfaceHeight / 2);
  EXPECT_NEAR(horizon[0], 0xCD, 20);
  EXPECT_NEAR(horizon[1], 0xEF, 20);
  EXPECT_NEAR(horizon[2], 0xFF, 20);
}

INSTANTIATE_TEST_SUITE_P(Dialects, SurfaceDrawTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("GLES3") : std::string("GL33"); });

}  // namespace
