/*
 * Checks the renderer by the pixels it produces, in desktop GL and in GLES. The fixture makes a GL
 * context, then an empty engine scene and a renderer for the same dialect; a test fills the scene
 * with boxes, lights and a camera, draws it, saves a PNG and judges single pixels of what is read
 * back. The scene and renderer are built anew for each test, and the context must be ready before
 * the renderer is created.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/BoxLook.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "render/gl/GlTestContext.h"
#include "render/gl/PngPicture.h"
#include "support/TempPrefs.h"

namespace {

using engine::Color;
using engine::Vector3;

// Used for the context's window, the drawn frame and the sampled positions alike, so the centre
// pixel is (48, 64).
constexpr int kWidth = 96;
constexpr int kHeight = 128;

// Takes a pointer to three RGB bytes. The bounds are strict: (121, 89, 89) passes, while a red of
// 120 or a green of 90 does not.
bool Reddish(const std::uint8_t* px) { return px[0] > 120 && px[1] < 90 && px[2] < 90; }

class GlRendererTest : public ::testing::TestWithParam<bool> {
 protected:
  // The picture's path is the preferences path with its extension changed, so prefs_ has to be
  // built before shot_.
  GlRendererTest() : context_(GetParam(), kWidth, kHeight), prefs_("render-test"), shot_(prefs_.path) {
    shot_.replace_extension(".png");
  }
  // The error_code overload does not throw, so a test that saved no picture still ends quietly; an
  // exception leaving a destructor would end the whole run.
  ~GlRendererTest() override {
    std::error_code ec;
    std::filesystem::remove(shot_, ec);
  }

  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests can use engine_ and
    // renderer_ without checking them.
    ASSERT_TRUE(context_.Ready()) << "no GL context for the renderer tests: " << context_.Error();
    engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.prefsPath = prefs_.path});
    // Must be listening before Create runs, since the assertion below takes the last captured line
    // as the reason for a failure.
    engine::LogCapture log;
    renderer_ = engine::Renderer::Create({.gles = GetParam(), .assetsDir = KORVANE_ASSETS_DIR});
    ASSERT_NE(renderer_, nullptr) << "the renderer must start in this dialect: "
                                  << (log.Lines().empty() ? "" : log.Lines().back().text);
  }

  engine::Camera* AddCamera(Vector3 position, Vector3 target) {
    auto* camera = engine_->GetScene().CreateGameObject("Camera")->AddComponent<engine::Camera>();
    camera->GetTransform().SetPosition(position);
    // LookAt needs an up vector that is not parallel to the view. Once the height difference
    // exceeds 0.9 of the distance (about 64 degrees of slope), z replaces y. From (0, 0, -6) to
    // the origin, 0 > 5.4 is false and y stays; from (0, 6, 0), 6 > 5.4 picks z.
    camera->GetTransform().LookAt(target, std::abs(target.y - position.y) > 0.9f * glm::length(target - position)
                                               ? Vector3(0, 0, 1)
                                               : Vector3(0, 1, 0));
    return camera;
  }

  // Uses EXPECT because gtest's ASSERT macros return without a value, which a function returning a
  // Picture cannot do. Repeated calls in a test reuse one file path.
  Picture DrawAndRead() {
    renderer_->Draw(*engine_, kWidth, kHeight);
    Picture picture;
    EXPECT_TRUE(renderer_->SaveScreenshot(shot_));
    EXPECT_TRUE(ReadPng(shot_, picture)) << shot_;
    return picture;
  }

  // Members are destroyed in reverse order: the renderer goes first, then the engine, and the
  // context last, so a context still exists while the renderer is torn down. Keep this order.
  GlTestContext context_;
  TempPrefs prefs_;
  std::filesystem::path shot_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Renderer> renderer_;
};

TEST_P(GlRendererTest, TheOtherDialectIsRefusedWithAReason) {
  engine::LogCapture log;
  EXPECT_EQ(engine::Renderer::Create({.gles = !GetParam()}), nullptr);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back().level, engine::LogLevel::Error);
  EXPECT_NE(log.Lines().back().text.find("expected"), std::string::npos) << log.Lines().back().text;
}

// A box is seen from each of its six sides: its faces are wound so that culling keeps the ones
// turned to the camera, whichever they are.
TEST_P(GlRendererTest, ABoxIsDrawnFromEverySide) {
  auto* box = engine_->GetScene().CreateGameObject("Box")->AddComponent<engine::BoxLook>();
  box->Color = Color::Red();
  box->Size = Vector3(2.0f);
  engine::Camera* camera = AddCamera(Vector3(0, 0, -6), Vector3(0));
  const Vector3 sides[] = {{6, 0, 0}, {-6, 0, 0}, {0, 6, 0}, {0, -6, 0}, {0, 0, 6}, {0, 0, -6}};
  for (const Vector3& side : sides) {
    camera->GetTransform().SetPosition(side);
    // Seen from above or below, the view runs along y, so z has to serve as up.
    camera->GetTransform().LookAt(Vector3(0), side.y != 0 ? Vector3(0, 0, 1) : Vector3(0, 1, 0));
    const Picture picture = DrawAndRead();
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    const std::uint8_t* centre = picture.At(kWidth / 2, kHeight / 2);
    // The bar is far below Reddish's 120, so a dimly lit face still counts as drawn; the green and
    // blue limits keep a pale sky from passing for it.
    EXPECT_GT(centre[0], 40) << "seen from " << side.x << "," << side.y << "," << side.z;
    EXPECT_LT(centre[1], 60);
    EXPECT_LT(centre[2], 60);
    EXPECT_FALSE(Reddish(picture.At(2, 2))) << "the corner shows the sky";
  }
}

// The sun lights the faces turned to it; the sky's fill, level from the side opposite the sun,
// lights the faces turned away (a camera looking back towards the sun sees them), and only those.
TEST_P(GlRendererTest, TheSunLightsTheFacesTurnedToItAndTheFillTheOthers) {
  auto* box = engine_->GetScene().CreateGameObject("Box")->AddComponent<engine::BoxLook>();
  box->Size = Vector3(2.0f);
  auto* sun = engine_->GetScene().CreateGameObject("Sun")->AddComponent<engine::Light>();
  sun->Ambient = Color(0.2f, 0.2f, 0.2f);
  sun->GetTransform().LookAt(Vector3(0, 0, 1));  // shining along +z: onto the box's -z face
  engine::Camera* camera = AddCamera(Vector3(0, 0, -6), Vector3(0));
  const auto seen = [&](Vector3 from) {
    camera->GetTransform().SetPosition(from);
    camera->GetTransform().LookAt(Vector3(0));
    // Ambient and fill are greys in this test, so one channel is enough to compare brightness.
    return static_cast<int>(DrawAndRead().At(kWidth / 2, kHeight / 2)[0]);
  };
  // With no fill, the two readings below become the baselines for the three comparisons that
  // follow.
  sun->Fill = Color(0.0f, 0.0f, 0.0f);
  const int lit = seen(Vector3(0, 0, -6)), dark = seen(Vector3(0, 0, 6));
  EXPECT_GT(lit, 200);
  EXPECT_LT(dark, 80);
  sun->Fill = Color(0.4f, 0.4f, 0.4f);
  // The fill should add 0.4 * 255 = 102 levels. If dark were 50, the expected value would be 152
  // and anything from 140 to 164 would pass.
  EXPECT_NEAR(seen(Vector3(0, 0, 6)), dark + 0.4 * 255, 12) << "the face turned away takes the fill";
  EXPECT_NEAR(seen(Vector3(0, 0, -6)), lit, 3) << "the sunlit face takes none of it";
  // The +x face is at right angles to the light's direction, so neither sun nor fill reaches it
  // and it should match the baseline taken without fill.
  EXPECT_NEAR(seen(Vector3(6, 0, 0)), dark, 3) << "nor a face side-on to the sun";
}

// Far boxes fog into the sky's colour where they stand: a dark box high above the horizon, at
// the far end of the fog, is the blue of the sky around it, not the pale horizon's colour.
TEST_P(GlRendererTest, AFarBoxAboveTheHorizonFogsIntoTheSkyAroundIt) {
  // 30 degrees above the horizon, the box's near face 240 m away (the fog ends at 260 m).
  const Vector3 up = glm::normalize(Vector3(0.0f, 0.5f, 0.866f));
  AddCamera(Vector3(0), up * 252.0f);
  const engine::BoxSurface surfaces[] = {engine::BoxSurface::Plain, engine::BoxSurface::Checker};
  for (const engine::BoxSurface surface : surfaces) {
    SCOPED_TRACE(static_cast<int>(surface));
    engine::GameObject* object = engine_->GetScene().CreateGameObject("Far");
    auto* box = object->AddComponent<engine::BoxLook>();
    box->Color = Color(0.0f, 0.0f, 0.0f);
    box->Surface = surface;
    box->Size = Vector3(24.0f);
    object->GetTransform().SetPosition(up * 252.0f);
    const Picture picture = DrawAndRead();
    const std::uint8_t* far = picture.At(kWidth / 2, kHeight / 2);
    const std::uint8_t* sky = picture.At(kWidth / 2, 4);
    ASSERT_LT(sky[0], 120) << "the sky is blue this high up";
    // Not wholly fogged (nothing drawn would pass too): a shade darker than the sky.
    EXPECT_LT(far[2] + 8, sky[2]) << "the box is not drawn";
    // Together with the check above this leaves a narrow band for blue: with a sky of 230, the box
    // must lie between 200 and 221.
    for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(far[channel], sky[channel], 30) << channel;
    // Removes the box at once, so the next surface is drawn alone in the same place.
    engine_->GetScene().DestroyImmediate(object);
  }
}

TEST_P(GlRendererTest, AMeshOfBoxesDrawsEachOfItsBoxes) {
  auto* mesh = engine_->GetScene().CreateGameObject("Model")->AddComponent<engine::BoxMesh>();
  // The boxes span x from -2 to -1 and from 1 to 2, leaving a gap at the origin where the centre
  // pixel must not be red.
  mesh->Boxes = {{.size = Vector3(1.0f), .center = Vector3(-1.5f, 0, 0), .color = Color::Red()},
                 {.size = Vector3(1.0f), .center = Vector3(1.5f, 0, 0), .color = Color(0, 0, 1)}};
  AddCamera(Vector3(0, 0, -6), Vector3(0));
  const Picture picture = DrawAndRead();
  // The camera looks along +z, so world -x is on the left of the picture.
  bool red = false, blue = false, middleIsSky = !Reddish(picture.At(kWidth / 2, kHeight / 2));
  // Scans the middle row, with each colour accepted only in its own half, so swapped positions or
  // swapped colours fail. The centre column counts for neither.
  for (int x = 0; x < kWidth; ++x) {
    const std::uint8_t* px = picture.At(x, kHeight / 2);
    if (x < kWidth / 2 && Reddish(px)) red = true;
    if (x > kWidth / 2 && px[2] > 100 && px[0] < 60) blue = true;
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  EXPECT_TRUE(middleIsSky);
}

TEST_P(GlRendererTest, LooksOfInactiveObjectsAreNotDrawn) {
  engine::GameObject* object = engine_->GetScene().CreateGameObject("Box");
  object->AddComponent<engine::BoxLook>()->Color = Color::Red();
  object->GetComponent<engine::BoxLook>()->Size = Vector3(2.0f);
  AddCamera(Vector3(0, 0, -6), Vector3(0));
  // Proves the box is visible while active; without this, the check after SetActive(false) would
  // also pass if nothing had ever been drawn.
  ASSERT_TRUE(Reddish(DrawAndRead().At(kWidth / 2, kHeight / 2)));
  object->SetActive(false);
  EXPECT_FALSE(Reddish(DrawAndRead().At(kWidth / 2, kHeight / 2)));
}

TEST_P(GlRendererTest, AScreenshotNeedsAFrameAndAWritablePlace) {
  engine::LogCapture log;
  EXPECT_FALSE(renderer_->SaveScreenshot(shot_)) << "nothing drawn yet";
  EXPECT_FALSE(std::filesystem::exists(shot_));
  renderer_->Draw(*engine_, kWidth, kHeight);
  EXPECT_FALSE(renderer_->SaveScreenshot(shot_.parent_path() / "no-such-folder-korvane" / "shot.png"));
  // One line for each of the two refused saves; the draw between them must log nothing.
  EXPECT_EQ(log.Lines().size(), 2u);
  // A failed save must not use up the frame: the same one can still be saved elsewhere without
  // drawing again.
  EXPECT_TRUE(renderer_->SaveScreenshot(shot_));
  Picture picture;
  ASSERT_TRUE(ReadPng(shot_, picture));
  EXPECT_EQ(picture.width, kWidth);
  EXPECT_EQ(picture.height, kHeight);
}

// The parameter is the gles flag: false runs the suite as GL33, true as GLES3. gtest accepts only
// letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Dialects, GlRendererTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("GLES3") : std::string("GL33"); });

}  // namespace
