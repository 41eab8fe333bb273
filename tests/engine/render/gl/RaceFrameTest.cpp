// A stage-30 race drawn frame after frame, as the window draws it: what drawing costs in
// allocations, and what the world looks like (surfaces, shadows, the backdrop), in both dialects.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "GameSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/InputEvent.h"
#include "engine/render/BoxLook.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIStateMachine.h"
#include "render/gl/AllocationCount.h"
#include "render/gl/GlTestContext.h"
#include "render/gl/PngPicture.h"
#include "support/TempPrefs.h"
#include "ui/UIManager.h"

namespace {

constexpr int kRaceWidth = 270;
constexpr int kRaceHeight = 480;

engine::InputEvent KeyDown(engine::Key key) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::KeyDown;
  e.key = key;
  return e;
}

TEST(AllocationCount, SeesAnAllocationOfThisThread) {
  allocation_count::Start();
  auto block = std::make_unique<std::array<char, 4096>>();
  // Keeps the allocation from being optimised away.
  asm volatile("" : : "r"(block.get()) : "memory");
  EXPECT_GE(allocation_count::Stop(), 1u) << "the counter the race test relies on counts nothing";
}

class RaceFrameTest : public ::testing::TestWithParam<bool> {
 protected:
  RaceFrameTest() : context_(GetParam(), kRaceWidth, kRaceHeight), prefs_("race-frame") {}

  void SetUp() override {
    ASSERT_TRUE(context_.Ready()) << context_.Error();
    // A player at stage 30 (counted from 0).
    std::ofstream(prefs_.path) << R"({"version":1,"values":{"WaveNumber":{"int":29}}})" << "\n";
    session_.emplace(Korvane::SessionOptions{.assetsDir = KORVANE_ASSETS_DIR, .prefsPath = prefs_.path, .seed = 1});
    session_->Build(engine::Vector2(kRaceWidth, kRaceHeight));
    renderer_ = engine::Renderer::Create({.gles = GetParam(), .assetsDir = KORVANE_ASSETS_DIR});
    ASSERT_NE(renderer_, nullptr);
    for (int frame = 0; frame < 600 && session_->Screen() != "InGame"; ++frame) {
      if (frame == 30 || frame == 120) session_->Apply(KeyDown(engine::Key::Enter));
      Frame();
    }
    ASSERT_EQ(session_->Screen(), "InGame");
  }

  void Frame() {
    session_->Step();
    renderer_->Draw(session_->Engine(), kRaceWidth, kRaceHeight);
  }

  Picture Shot(const std::string& name) {
    return TakeShot(name + (GetParam() ? "-gles" : ""), prefs_.path,
                    [&](const std::filesystem::path& file) { return renderer_->SaveScreenshot(file); });
  }

  GlTestContext context_;
  TempPrefs prefs_;
  std::optional<Korvane::GameSession> session_;
  std::unique_ptr<engine::Renderer> renderer_;
};

// Once a race runs, drawing a frame allocates nothing: the lists, buffers and glyphs it needs
// were made in its first frames. The player morphs and boosts meanwhile, as a player would.
TEST_P(RaceFrameTest, DrawingAFrameOfARaceAllocatesNothing) {
  const engine::Key forms[] = {engine::Key::Digit1, engine::Key::Digit2, engine::Key::Digit3};
  const auto play = [&](int frame) {
    if (frame % 40 == 0) session_->Apply(KeyDown(forms[(frame / 40) % 3]));
    if (frame % 40 == 20) session_->Apply(KeyDown(engine::Key::Space));
    session_->Step();
  };
  for (int frame = 0; frame < 120; ++frame) {
    play(frame);
    renderer_->Draw(session_->Engine(), kRaceWidth, kRaceHeight);
  }
  std::uint64_t total = 0;
  int drawn = 0;
  for (int frame = 120; frame < 240 && session_->Screen() == "InGame"; ++frame) {
    play(frame);
    allocation_count::Start();
    renderer_->Draw(session_->Engine(), kRaceWidth, kRaceHeight);
    const std::uint64_t made = allocation_count::Stop();
    EXPECT_EQ(made, 0u) << "frame " << frame;
    total += made;
    ++drawn;
  }
  EXPECT_GT(drawn, 60) << "the race ended before enough frames were drawn";
  EXPECT_EQ(total, 0u);
}

// The result screen first shows in a race's last frame. Readied while hidden (the window does it
// off the race), its first frame over the race draws every text of it, the title in either of
// its words and the reward in any amount, without a glyph or a list growing.
TEST_P(RaceFrameTest, AResultReadiedWhileHiddenShowsOverTheRaceWithoutAllocating) {
  Korvane::UIManager* ui = Korvane::UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  engine::GameObject* result = ui->UIStateMachine->ScreenRoot("Result");
  engine::Text* title = ui->Result_TitleText.Get();
  engine::Text* gold = ui->Result_GoldText.Get();
  ASSERT_TRUE(result && title && gold);
  ASSERT_FALSE(result->ActiveInHierarchy());
  // The pictures painted after the first frames (the models') are put in the atlas meanwhile.
  for (int frame = 0; frame < 60; ++frame) Frame();
  renderer_->Ready(*result);
  result->SetActive(true);
  const std::pair<const char*, const char*> shows[] = {
      {Korvane::UIManager::kFailText, "50 GOLD"}, {Korvane::UIManager::kVictoryText, "+12,340 GOLD"}};
  for (const auto& [word, reward] : shows) {
    title->text = word;
    gold->text = reward;
    session_->Step();
    allocation_count::Start();
    renderer_->Draw(session_->Engine(), kRaceWidth, kRaceHeight);
    EXPECT_EQ(allocation_count::Stop(), 0u) << word << " / " << reward;
  }
}

// The world as a player sees it: no void of the fog's colour beside the track (the plain the
// track runs over reaches the horizon), and shadows under the racers.
TEST_P(RaceFrameTest, TheTrackStandsOnGroundAndTheRacersCastShadows) {
  for (int i = 0; i < 60; ++i) Frame();
  const Picture withShadows = Shot("race-frame");
  int fog = 0;
  for (int y = kRaceHeight / 2; y < kRaceHeight; ++y)
    for (int x = 0; x < kRaceWidth; ++x) {
      const std::uint8_t* px = withShadows.At(x, y);
      if (std::abs(px[0] - 0xCD) < 12 && std::abs(px[1] - 0xEF) < 12 && px[2] > 240) ++fog;
    }
  EXPECT_LT(fog, kRaceWidth * kRaceHeight / 2 / 50) << "pixels of the fog's colour in the lower half";

  // The same frame again without the shadows: only darker pixels go, and enough of them.
  for (engine::BoxMesh* mesh : session_->Engine().GetScene().FindObjectsOfType<engine::BoxMesh>()) mesh->CastsShadow = false;
  renderer_->Draw(session_->Engine(), kRaceWidth, kRaceHeight);
  const Picture without = Shot("race-frame-no-shadows");
  int darker = 0, lighter = 0;
  for (int y = 0; y < kRaceHeight; ++y)
    for (int x = 0; x < kRaceWidth; ++x) {
      const int a = withShadows.At(x, y)[1], b = without.At(x, y)[1];
      if (a + 6 < b) ++darker;
      if (a > b + 2) ++lighter;
    }
  EXPECT_GT(darker, 40) << "pixels a shadow darkens";
  EXPECT_EQ(lighter, 0) << "a shadow only darkens";
}

INSTANTIATE_TEST_SUITE_P(Dialects, RaceFrameTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("GLES3") : std::string("GL33"); });

}  // namespace
