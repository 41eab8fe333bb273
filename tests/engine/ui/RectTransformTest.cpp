/*
 * Checks where UI rectangles end up, first in canvas units and then in window pixels. UiScene
 * builds canvases and widgets in a real Engine; the tests set anchors, pivot, position and size,
 * then read the result back, often again after a parent has changed. Canvas space has its origin
 * at the lower left with y up, window pixels at the upper left with y down, and the canvas
 * converts between them. With the default 540 x 960 window the scale is 1 and the centre is (270,
 * 480), the point from which many expected numbers follow.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInput.h"

using namespace engine;

namespace {

// The inputs of one RectTransform and the rectangle expected on a 540 x 960 canvas. The name
// becomes part of the test's name, so it must be unique and free of spaces.
struct LayoutCase {
  std::string name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;
};

// GoogleTest finds this overload by argument type and prints the short name where it would
// otherwise dump the parameter's bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

::testing::AssertionResult RectNear(const Rect& actual, const Rect& expected) {
  // An absolute margin on each of the four numbers. A NaN fails the comparison and so counts as a
  // mismatch.
  constexpr float kTolerance = 1e-3f;
  if (std::abs(actual.x - expected.x) < kTolerance && std::abs(actual.y - expected.y) < kTolerance &&
      std::abs(actual.width - expected.width) < kTolerance && std::abs(actual.height - expected.height) < kTolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.width << ", "
                                       << actual.height << "), want (" << expected.x << ", " << expected.y << ", "
                                       << expected.width << ", " << expected.height << ")";
}

// Kept free of GoogleTest types, so the parameterised tests can make one as a local while
// LayoutTest inherits it.
struct UiScene {
  Engine engine;
  Scene& scene = engine.GetScene();

  // The default window gives MatchWidth a scale of 1, so canvas units and pixels have the same
  // size unless a test passes another window.
  Canvas* MakeCanvas(Vector2 window = {540, 960}, CanvasScaleMode mode = CanvasScaleMode::MatchWidth) {
    auto* canvas = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();
    canvas->scaleMode = mode;
    canvas->SetWindowSize(window);
    return canvas;
  }
  // The parent may be a canvas or another widget, since any Component leads to a Transform.
  RectTransform* Widget(Component* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                        Vector2 sizeDelta) {
    GameObject* go = scene.CreateGameObject("Widget");
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    auto& rt = RectTransform::Ensure(*go);
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.sizeDelta = sizeDelta;
    // Ends up in the x and y of the Transform's local position, which is where the anchored
    // position is kept.
    rt.SetAnchoredPosition(position);
    return &rt;
  }
};

const Vector2 kCentre{0.5f, 0.5f};

class AnchoredLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AnchoredLayout, ChildOfTheCanvas) {
  UiScene ui;
  const LayoutCase& c = GetParam();
  RectTransform* rt = ui.Widget(ui.MakeCanvas(), c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
  EXPECT_TRUE(RectNear(rt->WorldRect(), c.expected));
  // The layout size is compared exactly; without scale or rotation it equals the size of the world
  // rectangle.
  EXPECT_EQ(rt->Size(), c.expected.Size());
}

// The size is the span between the anchors plus sizeDelta, and the pivot is placed at the anchored
// position from the anchors. StretchShrunkAndMoved: 540 - 40 = 500 by 960 - 60 = 900, centred on
// (275, 475), so it starts at (25, 25). TopBar: 540 - 20 = 520 wide, its top 10 below 960, so it
// starts at y = 950 - 80 = 870. LeftColumnHalfHeight: anchors at 240 and 720 give a height of 480.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredLayout,
    ::testing::Values(
        LayoutCase{"PinnedAtTheCentre", kCentre, kCentre, kCentre, {0, 0}, {100, 50}, {220, 455, 100, 50}},
        LayoutCase{"CentreAnchorsLowerLeftPivot", kCentre, kCentre, {0, 0}, {10, 20}, {100, 50}, {280, 500, 100, 50}},
        LayoutCase{"FullStretch", {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0}, {0, 0, 540, 960}},
        LayoutCase{"StretchShrunkAndMoved", {0, 0}, {1, 1}, kCentre, {5, -5}, {-40, -60}, {25, 25, 500, 900}},
        LayoutCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {10, 900, 100, 50}},
        LayoutCase{"BottomRightCorner", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {60, 40}, {475, 5, 60, 40}},
        LayoutCase{"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 80}, {10, 870, 520, 80}},
        LayoutCase{"LeftColumnHalfHeight", {0, 0.25f}, {0, 0.75f}, {0, 0.5f}, {0, 0}, {60, 0}, {0, 240, 60, 480}}),
    [](const auto& info) { return info.param.name; });

struct LayoutTest : ::testing::Test, UiScene {};

TEST_F(LayoutTest, NestedRectsFollowTheirParents) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = Widget(canvas, kCentre, kCentre, {0, 0}, {0, 0}, {200, 100});
  RectTransform* inset = Widget(panel, {0, 0}, {0, 0}, kCentre, {0, 0}, {0, 0});
  // Ten units in from each side: 200 x 100 at (270, 480) becomes 180 x 80 at (280, 490).
  inset->StretchToParent({10, 10}, {-10, -10});
  // Hangs from the inset's upper right corner at (460, 570), so it starts at (440, 550).
  RectTransform* badge = Widget(inset, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20});

  EXPECT_TRUE(RectNear(panel->WorldRect(), {270, 480, 200, 100}));
  EXPECT_TRUE(RectNear(inset->WorldRect(), {280, 490, 180, 80}));
  EXPECT_TRUE(RectNear(badge->WorldRect(), {440, 550, 20, 20}));

  // The parent's pivot moves the parent; the children keep their place inside it.
  panel->pivot = {1, 1};
  EXPECT_TRUE(RectNear(panel->WorldRect(), {70, 380, 200, 100}));
  EXPECT_TRUE(RectNear(inset->WorldRect(), {80, 390, 180, 80}));
  EXPECT_TRUE(RectNear(badge->WorldRect(), {240, 450, 20, 20}));

  // A stretched child grows with its parent; a pinned one keeps its size.
  panel->sizeDelta = {300, 100};
  EXPECT_TRUE(RectNear(inset->WorldRect(), {-20, 390, 280, 80}));
  EXPECT_TRUE(RectNear(badge->WorldRect(), {240, 450, 20, 20}));
}

TEST_F(LayoutTest, AnObjectWithoutARectTransformStretchesOverItsParent) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = Widget(canvas, kCentre, kCentre, kCentre, {0, 0}, {200, 100});
  // Given no RectTransform on purpose: the child must see the panel's rectangle through it, whose
  // lower left corner is (170, 430).
  GameObject* group = scene.CreateGameObject("Group");
  group->GetTransform().SetParent(&panel->GetTransform(), false);
  GameObject* child = scene.CreateGameObject("Child");
  child->GetTransform().SetParent(&group->GetTransform(), false);
  auto& rt = RectTransform::Ensure(*child);
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  rt.sizeDelta = {10, 10};
  EXPECT_TRUE(RectNear(rt.WorldRect(), {170, 430, 10, 10}));
}

TEST_F(LayoutTest, TheTransformsPositionIsTheAnchoredPosition) {
  RectTransform* rt = Widget(MakeCanvas(), kCentre, kCentre, kCentre, {30, -40}, {100, 50});
  EXPECT_EQ(rt->GetTransform().LocalPosition(), Vector3(30, -40, 0));
  // Moving the Transform (as a position tween does) moves the widget.
  rt->GetTransform().SetLocalPosition({-100, 0, 7});
  EXPECT_EQ(rt->AnchoredPosition(), Vector2(-100, 0));
  EXPECT_TRUE(RectNear(rt->WorldRect(), {120, 455, 100, 50}));
  rt->SetAnchoredPosition({0, 0});
  EXPECT_EQ(rt->GetTransform().LocalPosition().z, 7) << "depth is left alone";
}

TEST_F(LayoutTest, ScaleActsAboutThePivotAndOnTheChildren) {
  Canvas* canvas = MakeCanvas();
  RectTransform* button = Widget(canvas, kCentre, kCentre, kCentre, {0, 0}, {100, 50});
  // The pivot at (270, 480) is the fixed point, so doubling 100 x 50 puts the lower left corner at
  // (170, 430).
  button->GetTransform().SetLocalScale({2, 2, 1});
  EXPECT_TRUE(RectNear(button->WorldRect(), {170, 430, 200, 100}));
  EXPECT_EQ(button->Size(), Vector2(100, 50)) << "the layout size is before scaling";

  RectTransform* panel = Widget(canvas, kCentre, kCentre, kCentre, {0, 0}, {200, 100});
  // Halved about its centre, the panel covers x from 220 to 320 and y from 455 to 505. Its child
  // shrinks to 10 x 10 and fills the upper right corner from (310, 495).
  panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  RectTransform* corner = Widget(panel, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20});
  EXPECT_TRUE(RectNear(corner->WorldRect(), {310, 495, 10, 10}));

  // A popup scaled to nothing covers no point at all.
  panel->GetTransform().SetLocalScale({0, 0, 0});
  // This is the very point the panel collapses onto, and a scale of 0 has no inverse to map the
  // point back with.
  EXPECT_FALSE(corner->ContainsCanvasPoint(Vector2(270, 480)));
  EXPECT_FALSE(panel->ContainsCanvasPoint(Vector2(270, 480)));
}

TEST_F(LayoutTest, RotationTurnsTheQuadAboutThePivot) {
  RectTransform* rt = Widget(MakeCanvas(), kCentre, kCentre, kCentre, {0, 0}, {100, 50});
  rt->GetTransform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_TRUE(RectNear(rt->WorldRect(), {245, 430, 50, 100}));
  // 40 above the pivot: inside the turned quad, which reaches 50 up, but outside the unturned one,
  // which reaches 25.
  EXPECT_TRUE(rt->ContainsCanvasPoint({270, 520}));
  EXPECT_FALSE(rt->ContainsCanvasPoint({310, 480})) << "inside the unturned rect only";
  EXPECT_NEAR(rt->WorldCenter().x, 270, 1e-3);
  EXPECT_NEAR(rt->WorldCenter().y, 480, 1e-3);
}

TEST_F(LayoutTest, CornersRunCounterClockwiseFromTheLowerLeft) {
  RectTransform* rt = Widget(MakeCanvas(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40});
  const auto corners = rt->WorldCorners();
  EXPECT_EQ(corners[0], Vector2(10, 20));
  EXPECT_EQ(corners[1], Vector2(40, 20));
  EXPECT_EQ(corners[2], Vector2(40, 60));
  EXPECT_EQ(corners[3], Vector2(10, 60));
}

TEST_F(LayoutTest, WidgetsFindTheirCanvas) {
  Canvas* root = MakeCanvas();
  RectTransform* panel = Widget(root, kCentre, kCentre, kCentre, {0, 0}, {200, 100});
  // Sits on the panel itself, so the inner widget has two canvases above it: GetCanvas stops at
  // the nearest, RootCanvas goes on to the topmost.
  auto* nested = panel->GetGameObject().AddComponent<Canvas>();
  RectTransform* inner = Widget(panel, {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
  EXPECT_EQ(inner->GetCanvas(), nested);
  EXPECT_EQ(inner->RootCanvas(), root);
  EXPECT_EQ(&nested->RootCanvas(), root);
  // A nested canvas lays out like any child.
  EXPECT_TRUE(RectNear(inner->WorldRect(), {170, 430, 200, 100}));
  GameObject* loose = scene.CreateGameObject("Loose");
  // With no canvas above it, a widget reports none instead of failing.
  EXPECT_EQ(RectTransform::Ensure(*loose).RootCanvas(), nullptr);
  EXPECT_EQ(&RectTransform::Ensure(*loose), loose->GetComponent<RectTransform>()) << "added once";
}

TEST_F(LayoutTest, GraphicsBringTheirRectTransform) {
  GameObject* go = scene.CreateGameObject("Icon");
  // Adding the graphic is enough; nothing here asks for a RectTransform, and exactly one must
  // exist afterwards.
  auto* image = go->AddComponent<Image>();
  ASSERT_NE(go->GetComponent<RectTransform>(), nullptr);
  EXPECT_EQ(&image->GetRectTransform(), go->GetComponent<RectTransform>());
  EXPECT_EQ(go->GetComponents<RectTransform>().size(), 1u);
}

// ---- canvas units to window pixels ----

struct ScaleCase {
  std::string name;
  Vector2 window;
  CanvasScaleMode mode;
  // Window pixels per canvas unit.
  float scale;
  // The window divided by the scale, so it changes shape with the window.
  Vector2 canvasSize;
  // A 100 x 50 widget 10 units from the top left corner, in pixels.
  Rect topLeftPixels;
  // A 100 x 50 widget at the centre, in canvas units.
  Rect centreCanvas;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaling, MapsCanvasUnitsToThePixelsOfTheWindow) {
  UiScene ui;
  const ScaleCase& c = GetParam();
  Canvas* canvas = ui.MakeCanvas(c.window, c.mode);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
  EXPECT_NEAR(canvas->Size().x, c.canvasSize.x, 1e-3);
  EXPECT_NEAR(canvas->Size().y, c.canvasSize.y, 1e-3);

  RectTransform* topLeft = ui.Widget(canvas, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50});
  // The conversion flips y, so a widget 10 units below the top edge comes out 10 * scale pixels
  // down, measured to its upper left corner.
  EXPECT_TRUE(RectNear(canvas->CanvasToScreen(topLeft->WorldRect()), c.topLeftPixels));
  RectTransform* centre = ui.Widget(canvas, kCentre, kCentre, kCentre, {0, 0}, {100, 50});
  EXPECT_TRUE(RectNear(centre->WorldRect(), c.centreCanvas));

  // The window's corners are the canvas's, y flipped.
  const Vector2 upperLeft = canvas->ScreenToCanvas({0, 0});
  const Vector2 lowerRight = canvas->ScreenToCanvas(c.window);
  EXPECT_NEAR(upperLeft.x, 0, 1e-3);
  EXPECT_NEAR(upperLeft.y, c.canvasSize.y, 1e-3);
  EXPECT_NEAR(lowerRight.x, c.canvasSize.x, 1e-3);
  EXPECT_NEAR(lowerRight.y, 0, 1e-3);
  const Vector2 back = canvas->CanvasToScreen(canvas->ScreenToCanvas({123, 456}));
  EXPECT_NEAR(back.x, 123, 1e-3);
  EXPECT_NEAR(back.y, 456, 1e-3);
}

// The reference size is 540 x 960. MatchWidth scales by width: 720 / 540 = 4/3, which leaves 960 /
// (4/3) = 720 units of height. MatchHeight scales by height: 2400 / 960 = 2.5, which leaves 1080 /
// 2.5 = 432 units of width. Fit takes the smaller ratio: 1080 x 2400 offers 2 and 2.5, so it uses
// 2 and the canvas is 540 x 1200.
INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasScaling,
    ::testing::Values(
        ScaleCase{"Phone", {540, 960}, CanvasScaleMode::MatchWidth, 1, {540, 960}, {10, 10, 100, 50}, {220, 455, 100, 50}},
        ScaleCase{"PhoneDoubleDensity", {1080, 1920}, CanvasScaleMode::MatchWidth, 2, {540, 960}, {20, 20, 200, 100},
                  {220, 455, 100, 50}},
        ScaleCase{"DesktopMatchWidth", {720, 960}, CanvasScaleMode::MatchWidth, 4.0f / 3, {540, 720},
                  {40.0f / 3, 40.0f / 3, 400.0f / 3, 200.0f / 3}, {220, 335, 100, 50}},
        ScaleCase{"DesktopMatchHeight", {720, 960}, CanvasScaleMode::MatchHeight, 1, {720, 960}, {10, 10, 100, 50},
                  {310, 455, 100, 50}},
        ScaleCase{"TallPhoneMatchHeight", {1080, 2400}, CanvasScaleMode::MatchHeight, 2.5f, {432, 960},
                  {25, 25, 250, 125}, {166, 455, 100, 50}},
        // Fit: by height in a wide window, by width in a tall one; the reference always shows whole.
        ScaleCase{"WideWindowFit", {1000, 560}, CanvasScaleMode::Fit, 560.0f / 960, {1000.0f * 960 / 560, 960},
                  {35.0f / 6, 35.0f / 6, 350.0f / 6, 175.0f / 6}, {(1000.0f * 960 / 560 - 100) / 2, 455, 100, 50}},
        ScaleCase{"TallPhoneFit", {1080, 2400}, CanvasScaleMode::Fit, 2, {540, 1200}, {20, 20, 200, 100},
                  {220, 575, 100, 50}},
        ScaleCase{"PhoneFit", {540, 960}, CanvasScaleMode::Fit, 1, {540, 960}, {10, 10, 100, 50}, {220, 455, 100, 50}}),
    [](const auto& info) { return info.param.name; });

TEST_F(LayoutTest, AResizedWindowReachesEveryCanvasAndLaterOnes) {
  Canvas* before = MakeCanvas();
  RectTransform* blocker = Widget(before, {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
  // The canvas already exists and must be told. Its scale becomes 720 / 540 = 4/3, so it is 540 x
  // 720 units and still covers 720 x 960 pixels.
  engine.Get<UIInput>().SetWindowSize({720, 960});
  EXPECT_EQ(before->WindowSize(), Vector2(720, 960));
  EXPECT_TRUE(RectNear(blocker->WorldRect(), {0, 0, 540, 720}));
  EXPECT_TRUE(RectNear(before->CanvasToScreen(blocker->WorldRect()), {0, 0, 720, 960})) << "still the whole window";

  // Created after the resize, so it has to pick up the size that was set earlier.
  auto* after = scene.CreateGameObject("Later")->AddComponent<Canvas>();
  EXPECT_EQ(after->WindowSize(), Vector2(720, 960));
}

TEST_F(LayoutTest, ADegenerateWindowFallsBackToScaleOne) {
  Canvas* canvas = MakeCanvas({0, 0});
  // A width of 0 would give a scale of 0, and converting pixels to units divides by the scale.
  EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
  EXPECT_EQ(canvas->Size(), Vector2(0, 0));
  // Each side is clamped on its own: -5 becomes 0 while 100 is kept.
  canvas->SetWindowSize({-5, 100});
  EXPECT_EQ(canvas->WindowSize(), Vector2(0, 100));
}

TEST_F(LayoutTest, TheCanvasIgnoresItsOwnTransform) {
  Canvas* canvas = MakeCanvas();
  // If these counted, the stretched child would be shifted by 100 and tripled in size; it must
  // still cover the plain canvas.
  canvas->GetTransform().SetLocalPosition({100, 100, 0});
  canvas->GetTransform().SetLocalScale({3, 3, 3});
  RectTransform* full = Widget(canvas, {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
  EXPECT_TRUE(RectNear(full->WorldRect(), {0, 0, 540, 960}));
}

}  // namespace
