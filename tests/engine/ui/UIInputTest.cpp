/*
 * Drives UIInput with presses, moves, releases and synthetic taps against small canvases, and
 * checks which button or handler reacts. The fixture builds the widgets in canvas units, and each
 * button made through it writes its name into a shared list when clicked, so most tests compare
 * that list with the expected order. Later tests let handlers tap again, disable or destroy
 * widgets, or throw while an event is being delivered, and then check that the input still works.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"

using namespace engine;

namespace {

// A plain behaviour taking pointer events, like a start button with its own press animation.
// Journals "down", "up" and "click", after its name when it has one.
class PressProbe : public Behaviour, public PointerHandler {
 public:
  // The separating space is part of the prefix, so a probe without a name journals a bare "down"
  // and one named "A2" journals "A2 down".
  explicit PressProbe(std::vector<std::string>* journal, std::string name = "")
      : journal_(journal), prefix_(name.empty() ? "" : name + " ") {}
  void OnPointerDown(const PointerEvent&) override { journal_->push_back(prefix_ + "down"); }
  void OnPointerUp(const PointerEvent&) override { journal_->push_back(prefix_ + "up"); }
  void OnPointerClick(const PointerEvent&) override { journal_->push_back(prefix_ + "click"); }

 private:
  // Not owned: the vector has to outlive the probe's last event.
  std::vector<std::string>* journal_;
  std::string prefix_;
};

struct UIInputTest : ::testing::Test {
  // The members below are initialised in declaration order and each builds on an earlier one, so
  // the engine has to stay first and the scene ahead of the canvas.
  Engine engine;
  Scene& scene = engine.GetScene();
  UIInput& input = engine.Get<UIInput>();
  Canvas* canvas = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();
  std::vector<std::string> clicks;

  // Makes an image covering canvasRect, given as x, y, width and height from the canvas's lower
  // left corner. It is parented to the fixture's canvas unless another one is passed. Panels made
  // later lie above earlier ones on the same canvas, so the order of calls in a test matters.
  GameObject* Panel(const char* name, Rect canvasRect, Canvas* on = nullptr) {
    GameObject* go = scene.CreateGameObject(name);
    go->GetTransform().SetParent(&(on ? on : canvas)->GetTransform(), false);
    auto& rt = RectTransform::Ensure(*go);
    // With both anchors and the pivot at the lower left corner, the anchored position is simply
    // the rectangle's minimum and sizeDelta its size.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.sizeDelta = canvasRect.Size();
    rt.SetAnchoredPosition(canvasRect.Min());
    go->AddComponent<Image>();
    return go;
  }
  Button* MakeButton(const char* name, Rect canvasRect, Canvas* on = nullptr) {
    auto* b = Panel(name, canvasRect, on)->AddComponent<Button>();
    // Added before a test can add listeners of its own, so the button's name comes first in the
    // journal. The lambda keeps the pointer and not a copy of the text, which is fine for the
    // string literals passed here.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // The window is 540 x 960, so a canvas point is the pixel with y flipped.
  static Vector2 Px(float x, float y) { return {x, 960 - y}; }
};

// Lower covers 100..300 by 100..200 and Upper 150..350 by 150..250. The point (160, 160) lies in
// both, so the one made later should win, while (120, 120) lies in Lower alone.
TEST_F(UIInputTest, ATapGoesToTheTopmostOfOverlappingButtons) {
  MakeButton("Lower", {100, 100, 200, 100});
  Button* upper = MakeButton("Upper", {150, 150, 200, 100});
  input.PointerDown(Px(160, 160));
  input.PointerUp(Px(160, 160));
  input.PointerDown(Px(120, 120));  // only the lower one is there
  input.PointerUp(Px(120, 120));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Upper", "Lower"}));

  // Moving the lower button's canvas above the other flips them.
  clicks.clear();
  auto* overlay = scene.CreateGameObject("Overlay")->AddComponent<Canvas>();
  // The sort order decides between canvases before the order of widgets within one canvas matters.
  overlay->sortOrder = 5;
  MakeButton("OnOverlay", {100, 100, 100, 100}, overlay);
  EXPECT_TRUE(input.Tap(*upper)) << "its centre (250, 200) is clear of the overlay button";
  // The same point that hit Upper before now lies under OnOverlay, which covers 100..200 both
  // ways.
  input.PointerDown(Px(160, 160));
  input.PointerUp(Px(160, 160));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Upper", "OnOverlay"}));
}

TEST_F(UIInputTest, ChildrenDrawOverParentsAndPassTouchesUpToTheirButton) {
  Button* frame = MakeButton("Frame", {0, 0, 300, 300});
  GameObject* label = scene.CreateGameObject("Caption");
  label->GetTransform().SetParent(&frame->GetTransform(), false);
  RectTransform::Ensure(*label).sizeDelta = {100, 40};
  label->AddComponent<Text>()->text = "START";
  input.PointerDown(Px(150, 150));  // on the caption, at the frame's centre
  input.PointerUp(Px(150, 150));
  // The raycast reports the caption itself, not the button. The click still reaches the frame
  // because the handler is looked for upwards from the graphic that was hit.
  EXPECT_EQ(input.Raycast(Px(150, 150)), label->GetComponent<Graphic>());
  EXPECT_EQ(clicks, (std::vector<std::string>{"Frame"}));

  // A button inside a button takes its own taps.
  clicks.clear();
  GameObject* inner = Panel("Inner", {10, 10, 50, 50});
  // The frame's lower left corner is the canvas origin, so the new parent leaves the inner panel
  // at 10..60 both ways and (20, 20) still hits it. The outer frame must not be clicked as well.
  inner->GetTransform().SetParent(&frame->GetTransform(), false);
  inner->AddComponent<Button>()->onClick.AddListener([this] { clicks.push_back("Inner"); });
  input.PointerDown(Px(20, 20));
  input.PointerUp(Px(20, 20));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Inner"}));
}

struct BlockerCase {
  std::string name;
  bool active;
  bool raycastTarget;
  bool groupBlocks;
  bool buttonClicks;
};
// Found by GoogleTest through argument lookup, so a failing case is printed by its name instead of
// as raw bytes.
void PrintTo(const BlockerCase& c, std::ostream* os) { *os << c.name; }

class FullScreenBlocker : public UIInputTest, public ::testing::WithParamInterface<BlockerCase> {};

// A panel over the whole window lies above the button. It should block when it is active, is a
// raycast target and its group blocks raycasts; each of the other rows turns off one of these and
// expects the tap to get through.
TEST_P(FullScreenBlocker, SwallowsTapsOnlyWhenItTakesThem) {
  const BlockerCase& c = GetParam();
  Button* start = MakeButton("GameStart", {170, 100, 200, 80});
  GameObject* blocker = Panel("BlockPanel", {0, 0, 540, 960});
  // Sets the colour alone; an alpha of zero must not take the panel out of hit testing.
  blocker->GetComponent<Image>()->color = Color::Clear();  // invisible, still in the way
  blocker->GetComponent<Image>()->raycastTarget = c.raycastTarget;
  blocker->AddComponent<CanvasGroup>()->blocksRaycasts = c.groupBlocks;
  blocker->SetActive(c.active);

  EXPECT_EQ(input.Tap(*start), c.buttonClicks);
  input.PointerDown(Px(200, 120));
  input.PointerUp(Px(200, 120));
  // One click comes from Tap and one from the explicit press at (200, 120), which lies inside the
  // button's 170..370 by 100..180. Both routes have to agree, so the count is either two or zero.
  EXPECT_EQ(clicks.size(), c.buttonClicks ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScreenBlocker,
                         ::testing::Values(BlockerCase{"Shown", true, true, true, false},
                                           BlockerCase{"Hidden", false, true, true, true},
                                           BlockerCase{"NotARaycastTarget", true, false, true, true},
                                           BlockerCase{"GroupLetsTouchesThrough", true, true, false, true}),
                         [](const auto& info) { return info.param.name; });

// Both buttons cover the same rectangle. The upper one refuses the tap but still hides the lower
// one, so a greyed out button does not leak touches to what lies behind it.
TEST_F(UIInputTest, ANonInteractableButtonOnTopSwallowsTheTap) {
  Button* below = MakeButton("Below", {100, 100, 200, 100});
  Button* above = MakeButton("Above", {100, 100, 200, 100});
  above->SetInteractable(false);
  EXPECT_FALSE(input.Tap(*below));
  EXPECT_FALSE(input.Tap(*above));
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UIInputTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  MakeButton("A", {0, 0, 100, 100});
  MakeButton("B", {200, 0, 100, 100});
  // Pressed on A and released on B, then pressed on B and released over empty space: neither pair
  // makes a click.
  input.PointerDown(Px(50, 50));
  input.PointerUp(Px(250, 50));
  input.PointerDown(Px(250, 50));
  input.PointerUp(Px(400, 400));  // released over nothing
  EXPECT_TRUE(clicks.empty());

  // Sliding off and back before lifting still clicks.
  input.PointerDown(Px(50, 50));
  // Leaving the button does not drop the press; what counts is the object under the pointer at
  // release.
  input.PointerMove(Px(250, 50));
  input.PointerMove(Px(60, 40));
  input.PointerUp(Px(60, 40));
  EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(UIInputTest, APressLostOnTheWayClicksNothing) {
  Button* a = MakeButton("A", {0, 0, 100, 100});
  struct Case {
    const char* what;
    // Runs between press and release. The lambdas capture the test's locals by reference, so they
    // are valid only inside this test body.
    std::function<void()> between;
  };
  const std::vector<Case> cases{
      {"made not interactable", [&] { a->SetInteractable(false); }},
      {"its screen was hidden", [&] { a->GetGameObject().SetActive(false); }},
      {"the app was paused", [&] { engine.SendApplicationPause(true); }},
      {"cancelled", [&] { input.PointerCancel(); }},
  };
  for (const Case& c : cases) {
    // Undoes what the previous case did to the button, so that each case starts with one that can
    // be pressed.
    a->SetInteractable(true);
    a->GetGameObject().SetActive(true);
    input.PointerDown(Px(50, 50));
    EXPECT_EQ(input.PressedObject(), &a->GetGameObject()) << c.what;
    c.between();
    // Restored before the release on purpose. Otherwise the missing click could be explained by a
    // button that is still disabled or hidden, and the test would not show that the press itself
    // was forgotten.
    a->SetInteractable(true);
    a->GetGameObject().SetActive(true);
    input.PointerUp(Px(50, 50));
    EXPECT_TRUE(clicks.empty()) << c.what;
  }
  // A press on a non-interactable button is no press at all, even if it turns interactable.
  a->SetInteractable(false);
  input.PointerDown(Px(50, 50));
  // The press is judged at the moment it lands, so making the button interactable before the
  // release cannot bring it back.
  EXPECT_EQ(input.PressedObject(), nullptr);
  a->SetInteractable(true);
  input.PointerUp(Px(50, 50));
  EXPECT_TRUE(clicks.empty());
}

// Pointers 0 and 1 overlap in time and are lifted in the opposite order. Each needs its own record
// of what it pressed, and the clicks follow the order of the releases.
TEST_F(UIInputTest, FingersPressIndependently) {
  MakeButton("Left", {0, 0, 100, 100});
  MakeButton("Right", {300, 0, 100, 100});
  input.PointerDown(Px(50, 50), 0);
  input.PointerDown(Px(350, 50), 1);
  input.PointerUp(Px(350, 50), 1);
  input.PointerUp(Px(50, 50), 0);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));
}

// The button covers 400..500 by 40..140, so its centre is (450, 90). Corner ends at (440, 80) and
// misses that point, while Popup covers 430..470 by 70..110 and takes it.
TEST_F(UIInputTest, TapHitsTheCentreLikeAFinger) {
  Button* booster = MakeButton("Booster", {400, 40, 100, 100});
  EXPECT_TRUE(input.Tap(*booster));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Booster"}));

  // Half covered: the centre is still free.
  Panel("Corner", {400, 40, 40, 40});
  EXPECT_TRUE(input.Tap(*booster));
  // Centre covered.
  Panel("Popup", {430, 70, 40, 40});
  EXPECT_FALSE(input.Tap(*booster));
  // The two taps that succeeded; the blocked one added nothing.
  EXPECT_EQ(clicks.size(), 2u);

  booster->GetGameObject().SetActive(false);
  // Tap reports failure, instead of clicking anyway, for a hidden button and for one with no
  // canvas above it.
  EXPECT_FALSE(input.Tap(*booster));
  GameObject* loose = scene.CreateGameObject("OutsideAnyCanvas");
  loose->AddComponent<Image>();
  EXPECT_FALSE(input.Tap(*loose->AddComponent<Button>()));
}

TEST_F(UIInputTest, TapFollowsTheWindowSize) {
  Button* top = MakeButton("Pause", {470, 890, 60, 60});
  // Anchors and pivot move to the upper right corner, which replaces the position given to
  // MakeButton. With the offset of -10 the button's own corner stays 10 units inside the canvas
  // corner.
  top->GetComponent<RectTransform>()->anchorMin = top->GetComponent<RectTransform>()->anchorMax = {1, 1};
  top->GetComponent<RectTransform>()->pivot = {1, 1};
  top->GetComponent<RectTransform>()->SetAnchoredPosition({-10, -10});
  for (Vector2 window : {Vector2(540, 960), Vector2(1080, 1920), Vector2(720, 960)}) {
    input.SetWindowSize(window);
    // The button keeps to the upper right corner, 10 units in, whatever the window.
    const float s = canvas->ScaleFactor();
    // The centre is 40 units from the right and top edges: 10 of margin plus half of the 60 unit
    // size. Window pixels count y downwards, so the distance from the top is used as it is.
    input.PointerDown({window.x - 40 * s, 40 * s});
    input.PointerUp({window.x - 40 * s, 40 * s});
    EXPECT_TRUE(input.Tap(*top)) << window.x << "x" << window.y;
  }
  // Three window sizes with two taps each, one by coordinates and one through Tap.
  EXPECT_EQ(clicks.size(), 6u);
}

// There is no Button here, just a behaviour that implements PointerHandler, and it gets the same
// events in the order down, up, click.
TEST_F(UIInputTest, OtherHandlersGetPressReleaseAndClick) {
  std::vector<std::string> journal;
  GameObject* start = Panel("TapToStart", {0, 0, 540, 960});
  start->AddComponent<PressProbe>(&journal);
  input.PointerDown(Px(270, 480));
  input.PointerUp(Px(270, 480));
  EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click"}));

  // Released off it (over a blocker above): released, not clicked.
  journal.clear();
  Panel("Top", {0, 0, 100, 100});
  input.PointerDown(Px(270, 480));
  // The release lands on Top, yet the up event goes to the object that was pressed. A handler can
  // therefore rely on an up after its down, even when no click follows.
  input.PointerUp(Px(50, 50));
  EXPECT_EQ(journal, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UIInputTest, AButtonThatSwitchesScreensClicksOnce) {
  // Two screens with a button at the same place, as a "next" button leading to a "play" button.
  Button* next = MakeButton("Next", {0, 0, 100, 100});
  // Made after Next at the same place, so once shown it would be the topmost target there. If the
  // release were looked up again after Next's listener ran, it would click Play too.
  Button* play = MakeButton("Play", {0, 0, 100, 100});
  play->GetGameObject().SetActive(false);
  next->onClick.AddListener([&] {
    next->GetGameObject().SetActive(false);
    play->GetGameObject().SetActive(true);
  });
  EXPECT_TRUE(input.Tap(*next));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Next"})) << "the same release does not click the new screen";
  EXPECT_TRUE(input.Tap(*play));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Next", "Play"}));
}

// A click handler may do anything to the input and the widgets while the click is being sent.
struct ReentryWidgets {
  // Gives the case functions access to the fixture's input, scene and click journal.
  UIInputTest& t;
  Button* a;
  PressProbe* aProbe;  // a second handler on A's object, after the button
  Button* b;
  int depth = 0;  // how many of A's click listeners are running
};

struct ReentryCase {
  const char* name;
  // Run by A's click listener (after it journals "A").
  std::function<void(ReentryWidgets&)> duringClick;
  // What the whole tap on A is expected to write, including anything nested taps add in the
  // middle.
  std::vector<std::string> journal;
};
void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }

class ClickHandlerReentry : public UIInputTest, public ::testing::WithParamInterface<ReentryCase> {};

// Each row runs its action from A's click listener, with a second handler waiting on the same
// object. The journal then shows whether that handler still gets the click and where nested events
// fall.
TEST_P(ClickHandlerReentry, TheRestOfTheClickSeesWhatTheHandlerDid) {
  const ReentryCase& c = GetParam();
  Button* a = MakeButton("A", {0, 0, 100, 100});
  // Added after the Button, so the click reaches the button first. That order lets a listener
  // affect a handler whose turn has not come yet.
  auto* aProbe = a->GetGameObject().AddComponent<PressProbe>(&clicks, "A2");
  Button* b = MakeButton("B", {200, 0, 100, 100});
  ReentryWidgets widgets{*this, a, aProbe, b};
  // Runs after the listener from MakeButton, so "A" is already in the journal when the action
  // starts.
  a->onClick.AddListener([&] { c.duringClick(widgets); });

  // A's button took the click before its listener ran, whatever the listener did then.
  EXPECT_TRUE(input.Tap(*a));
  EXPECT_EQ(clicks, c.journal);
  // A press left behind here would belong to the pointer that every Tap shares and could disturb
  // the next one.
  EXPECT_EQ(input.PressedObject(UIInput::kTapPointerId), nullptr);

  // Whatever happened, the input is left as it was: the other button still takes its taps.
  clicks.clear();
  EXPECT_TRUE(input.Tap(*b));
  EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
}

// The rows differ in whether "A2 click" follows "A". Disabling or destroying the probe, or hiding
// or destroying the whole object, drops it, while switching off the button's interactable flag
// does not affect the other handler. A probe added during the click is not part of that click, so
// "A3" never appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickHandlerReentry,
    ::testing::Values(
        ReentryCase{"TapsAnotherButton",
                    [](ReentryWidgets& w) {
                      // The line is written once the nested tap has returned, so "B" comes before
                      // "B took its tap".
                      w.t.clicks.push_back(w.t.input.Tap(*w.b) ? "B took its tap" : "B missed its tap");
                    },
                    {"A2 down", "A2 up", "A", "B", "B took its tap", "A2 click"}},
        ReentryCase{"TapsItsOwnButtonOnce",
                    [](ReentryWidgets& w) {
                      // Lets only the outermost run tap again; without it the listener would
                      // recurse without end. The first run sees depth 0 and taps, the nested run
                      // sees 1 and just returns, and both decrement, so depth ends at 0. The
                      // nested tap completes, with its own "A2 click", before the outer one goes
                      // on.
                      if (w.depth++ == 0)
                        w.t.clicks.push_back(w.t.input.Tap(*w.a) ? "A took its tap" : "A missed its tap");
                      --w.depth;
                    },
                    {"A2 down", "A2 up", "A", "A2 down", "A2 up", "A", "A2 click", "A took its tap", "A2 click"}},
        ReentryCase{"DisablesTheOtherHandler",
                    [](ReentryWidgets& w) { w.aProbe->SetEnabled(false); },
                    {"A2 down", "A2 up", "A"}},
        ReentryCase{"DestroysTheOtherHandler",
                    [](ReentryWidgets& w) { w.t.scene.DestroyImmediate(w.aProbe); },
                    {"A2 down", "A2 up", "A"}},
        ReentryCase{"AddsAHandler",
                    [](ReentryWidgets& w) { w.a->GetGameObject().AddComponent<PressProbe>(&w.t.clicks, "A3"); },
                    {"A2 down", "A2 up", "A", "A2 click"}},
        ReentryCase{"HidesItsScreen",
                    [](ReentryWidgets& w) { w.a->GetGameObject().SetActive(false); },
                    {"A2 down", "A2 up", "A"}},
        ReentryCase{"DestroysItsWidget",
                    [](ReentryWidgets& w) { w.t.scene.DestroyImmediate(&w.a->GetGameObject()); },
                    {"A2 down", "A2 up", "A"}},
        ReentryCase{"MakesItsButtonNotInteractable",
                    [](ReentryWidgets& w) { w.a->SetInteractable(false); },
                    {"A2 down", "A2 up", "A", "A2 click"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UIInputTest, APressHandlerMayTapAnotherButton) {
  // The nested tap uses the same pointer as the tap in progress, before that tap's press is known.
  Button* a = MakeButton("A", {0, 0, 100, 100});
  Button* b = MakeButton("B", {200, 0, 100, 100});
  struct TapOnPress : Behaviour, PointerHandler {
    UIInput* input = nullptr;
    Button* other = nullptr;
    // Completes a whole press, release and click on the other button while the press on this one
    // is still being delivered.
    void OnPointerDown(const PointerEvent&) override { input->Tap(*other); }
  };
  auto* tapper = a->GetGameObject().AddComponent<TapOnPress>();
  tapper->input = &input;
  tapper->other = b;
  EXPECT_TRUE(input.Tap(*a));
  // B's tap finishes inside A's press, so it is recorded first. A still gets its click, which
  // shows that the nested tap did not overwrite the outer press.
  EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(input.PressedObject(UIInput::kTapPointerId), nullptr);
}

}  // namespace

namespace {

// A handler that fails on press, as a game's button script with a bug would.
class FailingPress : public Behaviour, public PointerHandler {
 public:
  void OnPointerDown(const PointerEvent&) override { throw std::runtime_error("no booster row for level 0"); }
};

}  // namespace

// Failures are placed in both kinds of callback, a pointer handler and a click listener. Each has
// to be caught on its own, so that the ones after it still run.
TEST_F(UIInputTest, AFailingHandlerOrListenerIsLoggedAndTheOthersStillRun) {
  Button* button = MakeButton("Booster", {100, 100, 200, 100});
  button->onClick.AddListener([] { throw std::out_of_range("vector::_M_range_check"); });
  // Comes after the throwing listener, so its entry proves that the loop went on.
  button->onClick.AddListener([this] { clicks.push_back("after the failure"); });
  std::vector<std::string> journal;
  // Added ahead of the probe for the same reason: the probe's "down" can appear only if the
  // exception was held back at this handler.
  button->GetGameObject().AddComponent<FailingPress>();
  button->GetGameObject().AddComponent<PressProbe>(&journal);

  // Has to exist before the events are sent in order to collect their errors.
  LogCapture log;
  input.PointerDown(Px(150, 150));
  input.PointerUp(Px(150, 150));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Booster", "after the failure"}));
  EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click"}));
  // Ordered by time: the handler fails on the press, the listener later on the click. The
  // handler's message also names its type and object, to help find the script at fault.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "no booster row for level 0 in the pointer handler FailingPress on \"Booster\"",
                              "vector::_M_range_check in a UI event listener"}));

  // Nothing stays broken: the next tap goes through the same way.
  clicks.clear();
  input.PointerDown(Px(150, 150));
  input.PointerUp(Px(150, 150));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Booster", "after the failure"}));
}
