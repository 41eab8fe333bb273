/*
 * Checks the UI widgets through their public calls: change events, sliders, toggles, buttons,
 * images, text, shadows and the draw list handed to the renderer. Most tests share a fixture that
 * owns an engine, its scene and one canvas, and place widgets at the canvas centre so that pointer
 * positions can be worked out by hand. Input goes in through UIInput or a direct setter, and the
 * result is read back from the widget, from a list filled by its listener, or from BuildDrawList.
 * Several tests are one long sequence in which each step starts from the state the last one left,
 * so their lines can't be reordered freely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIInput.h"

using namespace engine;

namespace {

// Members are initialised in the order they are declared, so the engine must stay first: scene
// refers into it and canvas is created through scene.
struct WidgetTest : ::testing::Test {
  Engine engine;
  Scene& scene = engine.GetScene();
  Canvas* canvas = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();

  // A widget of the given size at the centre of the canvas.
  GameObject* Widget(const char* name, Vector2 size = {200, 40}, GameObject* parent = nullptr) {
    GameObject* go = scene.CreateGameObject(name);
    // Without a parent the widget goes straight under the canvas. Parenting comes before the size
    // is set, so sizeDelta is written on an object already in its final place.
    go->GetTransform().SetParent(parent ? &parent->GetTransform() : &canvas->GetTransform(), false);
    RectTransform::Ensure(*go).sizeDelta = size;
    return go;
  }
};

// ---- Event ----

TEST(UiEvent, ListenersRunInOrderAndCanBeRemoved) {
  Event<int> e;
  std::vector<std::string> calls;
  // The returned id is the only handle for removing this one listener later, and it stays good
  // after others are added.
  const auto first = e.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  // Id 0 stands for no listener, so a real listener can be told from a refused one. The refused
  // one must not be counted or called either.
  EXPECT_EQ(e.AddListener({}), 0u) << "an empty function is not a listener";
  e.Invoke(1);
  e.RemoveListener(first);
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
  e.RemoveAllListeners();
  e.Invoke(3);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(UiEvent, ListenersAddedDuringAnInvokeWaitForTheNextOne) {
  Event<> e;
  int late = 0;
  // The outer listener adds one more on every Invoke. The second Invoke runs the one added by the
  // first, while the one it adds itself waits, so late is 1 and not 2.
  e.AddListener([&] { e.AddListener([&] { ++late; }); });
  e.Invoke();
  EXPECT_EQ(late, 0);
  e.Invoke();
  EXPECT_EQ(late, 1);
}

TEST(UiEvent, ListenersRemovedDuringAnInvokeStillRunInItButNotAfter) {
  Event<> e;
  std::vector<std::string> calls;
  Event<>::ListenerId second = 0;
  bool nested = false;
  // Trace of the first outer Invoke: its list is a, b. Listener a records itself, removes b and
  // starts a nested Invoke whose list is only a; then the outer one goes on to b. That gives a, a,
  // b.
  e.AddListener([&] {
    calls.push_back("a");
    e.RemoveListener(second);
    // The flag lets the nested Invoke happen once; without it a would call itself without end. It
    // stays set, so the last Invoke of the test records a single a.
    if (!nested) {
      // Begun after the removal: this Invoke's list no longer has b.
      nested = true;
      e.Invoke();
    }
  });
  // The listener above captured second by reference, so it sees this id even though it was
  // registered first.
  second = e.AddListener([&] { calls.push_back("b"); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"})) << "the outer Invoke began with b in its list";
  EXPECT_EQ(e.ListenerCount(), 1u);
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST(UiEvent, AListenerThatAddsManyListenersKeepsRunningAndCopiesKeepTheCurrentList) {
  Event<int> e;
  int sum = 0;
  e.AddListener([&](int v) {
    // Only the value 1 makes the list grow. Invoking the copy with 2 returns here, so this
    // listener adds nothing to the sum and doesn't touch e.
    if (v != 1) return;
    // Enough new entries to move the list; the running function must not move with it.
    for (int i = 0; i < 64; ++i) e.AddListener([&](int w) { sum += w; });
    // Runs after the list has grown and reads the captured sum, which would fail if the running
    // function had been moved or destroyed with the old storage.
    sum += v;
  });
  e.Invoke(1);
  // Only the first listener's own 1 is counted; the 64 new ones wait for the next Invoke.
  EXPECT_EQ(sum, 1);
  Event<int> copy = e;
  // Emptying the source after the copy was taken proves that the two lists are separate.
  e.RemoveAllListeners();
  sum = 0;
  copy.Invoke(2);
  EXPECT_EQ(sum, 64 * 2) << "the copy has the first listener and the 64 it added";
  EXPECT_EQ(copy.ListenerCount(), 65u);
  EXPECT_EQ(e.ListenerCount(), 0u);
}

// ---- Slider ----

struct ClampCase {
  std::string name;
  float minValue, maxValue;
  bool wholeNumbers;
  float set, expected;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

// WidgetTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SliderClamp : public WidgetTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(SliderClamp, ValueIsClampedToTheRangeOnEverySet) {
  const ClampCase& c = GetParam();
  auto* slider = Widget("Slider")->AddComponent<Slider>();
  // The limits and rounding are set before the value, so the final SetValue is judged against the
  // complete range.
  slider->SetMinValue(c.minValue);
  slider->SetMaxValue(c.maxValue);
  slider->SetWholeNumbers(c.wholeNumbers);
  slider->SetValue(c.set);
  EXPECT_FLOAT_EQ(slider->Value(), c.expected);
}

// The fractional range needs care: 2.6 in 0.5..2.5 must end at 2, because rounding straight to 3
// leaves the range and clamping that to 2.5 is no longer whole. A half goes to the even neighbour,
// so 2.5 becomes 2. With the limits reversed to 1 and 0, setting 2 gives the larger limit, 1.
INSTANTIATE_TEST_SUITE_P(Cases, SliderClamp,
                         ::testing::Values(ClampCase{"InsideTheRange", 0, 1, false, 0.25f, 0.25f},
                                           ClampCase{"AboveTheMaximum", 0, 1, false, 1.7f, 1.0f},
                                           ClampCase{"BelowTheMinimum", 0, 1, false, -3.0f, 0.0f},
                                           ClampCase{"OtherRange", -10, 10, false, 12.5f, 10.0f},
                                           ClampCase{"WholeRoundsDown", 0, 10, true, 3.4f, 3.0f},
                                           ClampCase{"WholeRoundsUp", 0, 10, true, 3.6f, 4.0f},
                                           ClampCase{"WholeHalfToEven", 0, 10, true, 2.5f, 2.0f},
                                           ClampCase{"WholeStaysInsideAFractionalRange", 0.5f, 2.5f, true, 2.6f, 2.0f},
                                           ClampCase{"ReversedRange", 1, 0, false, 2.0f, 1.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WidgetTest, SliderReportsOnlyRealChanges) {
  auto* slider = Widget("Slider")->AddComponent<Slider>();
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValue(3.0f);
  slider->SetValue(2.0f);  // clamps to the 1 it already holds
  // NaN is unequal to everything, itself included, so a plain comparison with the old value would
  // take it for a change. It must not reach the listener.
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  slider->SetValueWithoutNotify(0.2f);
  // Six sets give two reports: 0.5 and the 3 clamped to 1. The repeat, the 2 clamped to the same
  // 1, the NaN and the silent set add nothing.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(slider->Value(), 0.2f);

  // A narrower range pulls the value in, and says so.
  slider->SetMaxValue(0.1f);
  EXPECT_FLOAT_EQ(slider->Value(), 0.1f);
  // The reported value is the clamped 0.1, and it is the third entry, which the size check below
  // relies on.
  EXPECT_EQ(seen.back(), 0.1f);
  slider->SetMaxValue(1.0f);
  EXPECT_EQ(seen.size(), 3u) << "a wider range leaves the value alone";
}

TEST_F(WidgetTest, SliderNormalizedValueAndFill) {
  GameObject* go = Widget("Slider");
  auto* slider = go->AddComponent<Slider>();
  // A zero sizeDelta, with the stretch below, leaves the fill's width to its anchors alone: anchor
  // span times the slider's 200.
  GameObject* fill = Widget("Fill", {0, 0}, go);
  auto& fillRect = RectTransform::Ensure(*fill);
  fillRect.StretchToParent();
  slider->fillRect = &fillRect;

  slider->SetMinValue(10);
  slider->SetMaxValue(20);
  slider->SetValue(12.5f);
  // (12.5 - 10) / (20 - 10) = 0.25, and the fill's right anchor takes the same number.
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25f);
  EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 0.25f);
  EXPECT_FLOAT_EQ(fillRect.WorldRect().width, 50.0f) << "a quarter of the 200-wide slider";
  // Goes the other way through the range: 10 + 0.5 * 10 = 15. The 4 further down is past the end
  // and stops at the maximum, 20.
  slider->SetNormalizedValue(0.5f);
  EXPECT_FLOAT_EQ(slider->Value(), 15.0f);
  slider->SetNormalizedValue(4.0f);
  EXPECT_FLOAT_EQ(slider->Value(), 20.0f);

  // Direction is a plain field, so the set that follows is what moves the fill. 17.5 normalises to
  // 0.75, and a fill that grows from the right covers 1 - 0.75 = 0.25 up to 1.
  slider->direction = SliderDirection::RightToLeft;
  slider->SetValue(17.5f);
  EXPECT_FLOAT_EQ(fillRect.anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 1.0f);

  // Minimum and maximum are now both 10. Dividing by that zero span would give NaN, so the
  // normalised value has to be 0 by rule.
  slider->SetMaxValue(10);
  EXPECT_EQ(slider->NormalizedValue(), 0.0f) << "an empty range";
}

// A fill is made stretched over its slider and handed to it after the slider: a bar whose value
// stays at its start (0, an empty level bar) must still show empty, from its first frame or from
// the moment a hidden one is shown, not full until its value first moves.
TEST_F(WidgetTest, ASliderShowsItsValueFromItsFirstFrameAndWhenShown) {
  struct Case {
    const char* name;
    bool hiddenFirst;
  };
  for (const Case c : {Case{"shown from the start", false}, Case{"hidden, then shown", true}}) {
    SCOPED_TRACE(c.name);
    GameObject* panel = Widget("Panel", {540, 960});
    // Hidden before the bar is built, so the slider below is added under an inactive parent and
    // the Step passes while it can't be seen.
    if (c.hiddenFirst) panel->SetActive(false);
    GameObject* go = Widget("Bar", {200, 20}, panel);
    auto* slider = go->AddComponent<Slider>();
    auto& fill = RectTransform::Ensure(*Widget("Fill", {0, 0}, go));
    fill.StretchToParent();
    slider->fillRect = &fill;
    // The value is never set in this test, so no change report can move the fill; only the first
    // frame or the activation can.
    engine.Step(0.02f);
    // No Step follows, so the fill must already be right when SetActive returns.
    if (c.hiddenFirst) panel->SetActive(true);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.0f);
    EXPECT_FLOAT_EQ(fill.WorldRect().width, 0.0f);
  }
}

TEST_F(WidgetTest, DraggingSetsTheValueFromThePointerOnlyWhenInteractable) {
  auto* slider = Widget("Slider")->AddComponent<Slider>();
  auto& input = engine.Get<UIInput>();
  // The slider spans x 170..370 of the 540-wide canvas, at the middle of the window.
  slider->GetGameObject().AddComponent<Image>();
  // (220 - 170) / 200 = 0.25, so the press alone sets the value, before any move. The move to 320
  // then gives 150 / 200 = 0.75.
  input.PointerDown({220, 480});
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
  input.PointerMove({320, 470});
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
  // Outside the slider's rectangle, but the drag begun inside it goes on and the value is held at
  // the end of the range.
  input.PointerMove({500, 470});
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f) << "past the end";
  input.PointerUp({500, 470});

  slider->SetInteractable(false);
  // On a slider that took input this press would give 0 and the move 0.5; the value must stay at
  // the 1 left by the first drag.
  input.PointerDown({170, 480});
  input.PointerMove({270, 480});
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  input.PointerUp({270, 480});
  slider->SetValue(0.3f);
  EXPECT_FLOAT_EQ(slider->Value(), 0.3f) << "code still sets a display slider";
}

TEST_F(WidgetTest, ACopiedSliderDrivesItsOwnFill) {
  GameObject* go = Widget("Gauge");
  auto* slider = go->AddComponent<Slider>();
  auto& fill = RectTransform::Ensure(*Widget("Fill", {0, 0}, go));
  slider->fillRect = &fill;
  slider->SetValue(0.5f);

  GameObject* copy = scene.Instantiate(*go, &canvas->GetTransform());
  auto* copied = copy->GetComponent<Slider>();
  // The handle inside the copy must point at the copy's own child, not at the original fill it was
  // copied from. An ASSERT, because the handle is dereferenced below.
  ASSERT_EQ(copied->fillRect.Get(), copy->GetTransform().GetChild(0)->GetGameObject().GetComponent<RectTransform>());
  EXPECT_FLOAT_EQ(copied->Value(), 0.5f);
  copied->SetValue(1.0f);
  EXPECT_FLOAT_EQ(copied->fillRect->anchorMax.x, 1.0f);
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.5f) << "the original's fill is left alone";
}

// ---- Toggle ----

TEST_F(WidgetTest, ToggleFlipsOnTapAndReportsChanges) {
  GameObject* go = Widget("Vibration");
  go->AddComponent<Image>();
  auto* toggle = go->AddComponent<Toggle>();
  auto* check = Widget("Check", {20, 20}, go)->AddComponent<Image>();
  toggle->graphic = check;
  // Set before the listener is attached, so this step is not recorded. The check mark follows the
  // state by having its graphic disabled.
  toggle->SetIsOn(false);
  EXPECT_FALSE(check->Enabled());

  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  auto& input = engine.Get<UIInput>();
  EXPECT_TRUE(input.Tap(*toggle));
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(check->Enabled());
  // Already on after the tap, so this reports nothing. The next tap turns it off and the silent
  // set turns it back on, which leaves only true and false in seen.
  toggle->SetIsOn(true);
  EXPECT_TRUE(input.Tap(*toggle));
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(toggle->IsOn());

  toggle->SetInteractable(false);
  // Tap returns false when the widget doesn't take the click, and the state stays as it was.
  EXPECT_FALSE(input.Tap(*toggle));
  EXPECT_TRUE(toggle->IsOn());
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
  auto* group = scene.CreateGameObject("Tabs")->AddComponent<ToggleGroup>();
  std::vector<Toggle*> tabs;
  std::vector<std::string> seen;
  for (const char* name : {"Booster", "CoolTime"}) {
    GameObject* go = Widget(name);
    go->AddComponent<Image>();
    auto* t = go->AddComponent<Toggle>();
    // Switched off before it joins the group, since a group that doesn't allow switching off would
    // keep its only lit toggle on. It also comes before the listener, so seen starts empty.
    t->SetIsOn(false);
    t->group = group;
    // name is captured by value because the loop variable is gone by the time the listener runs;
    // seen outlives the loop and is captured by reference.
    t->onValueChanged.AddListener([&seen, name](bool on) { seen.push_back(std::string(name) + (on ? "+" : "-")); });
    tabs.push_back(t);
  }
  tabs[0]->SetIsOn(true);
  tabs[1]->SetIsOn(true);
  // The newly lit toggle reports first and the one it displaces after it.
  EXPECT_EQ(seen, (std::vector<std::string>{"Booster+", "CoolTime+", "Booster-"}));
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{tabs[1]}));

  tabs[1]->SetIsOn(false);
  EXPECT_TRUE(tabs[1]->IsOn()) << "the only one on stays on";
  group->allowSwitchOff = true;
  tabs[1]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

// ---- Button ----

TEST_F(WidgetTest, ButtonClicksOnlyWhenInteractableAndActive) {
  GameObject* panel = Widget("Panel", {540, 960});
  GameObject* go = Widget("Start", {200, 80}, panel);
  go->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto& input = engine.Get<UIInput>();

  // One row of the sequence: arrange changes the state left by the rows before it, and clicks
  // tells whether a tap must then get through.
  struct Step {
    const char* what;
    std::function<void()> arrange;
    bool clicks;
  };
  // Sits on the parent, so the lock has to reach the button through the hierarchy and not from its
  // own object.
  auto* group = panel->AddComponent<CanvasGroup>();
  // Rows are cumulative: each blocking row is undone at the start of the next, as when the parent
  // row first reactivates the button's object. Reordering them would mix two reasons for blocking.
  // Three rows let a tap through, which gives the final count of 3.
  const std::vector<Step> steps{
      {"interactable", [] {}, true},
      {"not interactable", [&] { button->SetInteractable(false); }, false},
      {"interactable again", [&] { button->SetInteractable(true); }, true},
      {"object inactive", [&] { go->SetActive(false); }, false},
      {"parent inactive", [&] { go->SetActive(true), panel->SetActive(false); }, false},
      {"component disabled", [&] { panel->SetActive(true), button->SetEnabled(false); }, false},
      {"group locks it", [&] { button->SetEnabled(true), group->interactable = false; }, false},
      {"group unlocks it", [&] { group->interactable = true; }, true},
  };
  for (const Step& s : steps) {
    s.arrange();
    // The counter runs through the whole sequence, so each row is judged by its difference.
    const int before = clicks;
    EXPECT_EQ(input.Tap(*button), s.clicks) << s.what;
    EXPECT_EQ(clicks - before, s.clicks ? 1 : 0) << s.what;
  }
  // A direct call is held to the same rule as a tap.
  button->SetInteractable(false);
  button->OnPointerClick({});
  EXPECT_EQ(clicks, 3);
}

TEST_F(WidgetTest, ButtonTintFollowsItsState) {
  GameObject* go = Widget("Booster");
  auto* image = go->AddComponent<Image>();
  image->color = Color(1, 0.5f, 0.5f, 1);
  auto* button = go->AddComponent<Button>();
  EXPECT_EQ(button->targetGraphic.Get(), image) << "its own graphic by default";
  button->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  button->colors.disabledColor = Color(1, 1, 1, 0.5f);
  auto& input = engine.Get<UIInput>();

  EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Normal);
  // (270, 480) is the centre of the canvas, where Widget puts the button.
  input.PointerDown({270, 480});
  EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Pressed);
  auto items = BuildDrawList(scene);
  ASSERT_EQ(items.size(), 1u);
  // Component by component: 1 * 0.5, 0.5 * 0.5, 0.5 * 0.5, and alpha 1 * 1.
  EXPECT_EQ(items[0].color, Color(0.5f, 0.25f, 0.25f, 1)) << "the tint multiplies the colour";
  EXPECT_EQ(image->color, Color(1, 0.5f, 0.5f, 1)) << "the graphic's own colour is untouched";
  input.PointerMove({10, 10});
  EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Normal) << "the finger slid off";
  // The press is still held, so coming back over the button presses it again without a new
  // PointerDown.
  input.PointerMove({270, 480});
  EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Pressed);
  input.PointerUp({270, 480});
  EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Normal);
  // Pointer 7 never went down, so its move is a hover; the default pointer, released at the same
  // spot, left the button Normal.
  input.PointerMove({270, 480}, 7);
  EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Highlighted) << "a mouse hovering";

  button->SetInteractable(false);
  EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Disabled);
  button->transition = SelectableTransition::None;
  // The button is still disabled here, yet without a transition the tint is white, which leaves a
  // multiplied colour unchanged.
  EXPECT_EQ(button->TintColor(), Color::White());
}

// ---- Image, Text, Shadow ----

TEST(UiImage, FillAmountStaysInZeroToOne) {
  Engine engine;
  auto* image = engine.GetScene().CreateGameObject("Gauge")->AddComponent<Image>();
  EXPECT_EQ(image->FillAmount(), 1.0f);
  // NaN passes through ordinary less-than clamps, so it has its own rule and becomes 0. The last
  // case leaves the amount at 0, which the copy is checked for below.
  const std::vector<std::pair<float, float>> cases{
      {0.4f, 0.4f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.0f, 0.0f}};
  for (auto [set, expected] : cases) {
    image->SetFillAmount(set);
    EXPECT_EQ(image->FillAmount(), expected) << set;
  }
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Radial360;
  image->fillOrigin = 2;
  image->fillClockwise = false;
  image->sprite = "Transform_Disable/3";
  image->preserveAspect = true;
  auto* copy = engine.GetScene().Instantiate(image->GetGameObject())->GetComponent<Image>();
  EXPECT_EQ(copy->type, ImageType::Filled);
  EXPECT_EQ(copy->fillOrigin, 2);
  EXPECT_FALSE(copy->fillClockwise);
  EXPECT_EQ(copy->sprite, "Transform_Disable/3");
  EXPECT_TRUE(copy->preserveAspect);
  // A new image starts at 1, so 0 here shows that the amount was copied and not reset.
  EXPECT_EQ(copy->FillAmount(), 0.0f);
}

TEST(UiText, HoldsUtf8TextAndItsLayoutSettings) {
  Engine engine;
  GameObject* go = engine.GetScene().CreateGameObject("Label");
  auto* text = go->AddComponent<Text>();
  EXPECT_EQ(text->color, Color::FromBytes(50, 50, 50));
  EXPECT_TRUE(text->raycastTarget);
  text->text = "스테이지 1";
  text->fontSize = 36;
  text->alignment = TextAnchor::LowerRight;
  text->bestFit = true;
  EXPECT_EQ(text->CodePoints(), std::u32string(U"스테이지 1"));
  // Placement is -1, 0 or 1 on each axis, with right and up positive, so LowerRight is 1 across
  // and -1 down.
  EXPECT_EQ(HorizontalPlacement(text->alignment), 1);
  EXPECT_EQ(VerticalPlacement(text->alignment), -1);
  EXPECT_EQ(HorizontalPlacement(TextAnchor::UpperLeft), -1);
  EXPECT_EQ(VerticalPlacement(TextAnchor::UpperLeft), 1);
  EXPECT_EQ(HorizontalPlacement(TextAnchor::MiddleCenter), 0);
  EXPECT_EQ(VerticalPlacement(TextAnchor::MiddleCenter), 0);

  // Broken bytes: a lone continuation byte, a cut-off three-byte sequence, an overlong slash.
  text->text = std::string("a\x80") + "\xEC\x8A" + "b" + "\xC0\xAF";
  // Each broken run gives one replacement character, not one per byte, and the letters around it
  // survive. The bytes are joined from separate literals because a hex escape takes in every hex
  // digit that follows, and b is one.
  EXPECT_EQ(text->CodePoints(), std::u32string(U"a\uFFFD\uFFFDb\uFFFD"));
}

TEST_F(WidgetTest, AShadowOnlyDecoratesItsGraphic) {
  GameObject* go = Widget("ResultTitle");
  go->AddComponent<Text>()->text = "VICTORY";
  auto* shadow = go->AddComponent<Shadow>();
  EXPECT_EQ(shadow->effectColor, Color(0, 0, 0, 0.5f));
  EXPECT_EQ(shadow->effectDistance, Vector2(1, -1));
  EXPECT_TRUE(shadow->useGraphicAlpha);
  const auto items = BuildDrawList(scene);
  // The shadow object adds no item of its own, so the list holds the text alone.
  ASSERT_EQ(items.size(), 1u) << "drawn with the text, not as a widget of its own";
  EXPECT_EQ(items[0].graphic, go->GetComponent<Text>());
}

// ---- What the renderer is given ----

TEST_F(WidgetTest, DrawListRunsBottomToTopAcrossCanvases) {
  auto* overlay = scene.CreateGameObject("Overlay")->AddComponent<Canvas>();
  // This canvas and its image are made before the other widgets, so only the sort order can put
  // Cheat last.
  overlay->sortOrder = 10;
  GameObject* top = scene.CreateGameObject("Cheat");
  top->GetTransform().SetParent(&overlay->GetTransform(), false);
  top->AddComponent<Image>();
  GameObject* back = Widget("Back");
  back->AddComponent<Image>();
  // A child of Back, so it is drawn right after its parent and before the sibling Front.
  GameObject* label = Widget("Label", {10, 10}, back);
  label->AddComponent<Text>();
  GameObject* front = Widget("Front");
  front->AddComponent<Image>();
  Widget("Hidden")->AddComponent<Image>()->GetGameObject().SetActive(false);
  auto* faded = Widget("Faded");
  faded->AddComponent<Image>();
  faded->AddComponent<CanvasGroup>()->alpha = 0.25f;

  std::vector<std::string> order;
  // Within a canvas the walk goes parent, children, next sibling. The inactive Hidden is left out,
  // and the group's alpha reaches Faded through the item's colour.
  for (const UIDrawItem& item : BuildDrawList(scene)) {
    order.push_back(item.graphic->GetGameObject().Name());
    EXPECT_EQ(item.canvas, item.graphic->GetGameObject().Name() == "Cheat" ? overlay : canvas);
    if (order.back() == "Faded") {
      EXPECT_EQ(item.color.a, 0.25f);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "Label", "Front", "Faded", "Cheat"}));
}

}  // namespace
