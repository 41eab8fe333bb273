/*
 * Checks that an animator picks its state from bool parameters, advances state time, and carries
 * values over when its controller is swapped. Two small controllers supply the parameters and an
 * ordered state list; the tests set bools and read the chosen state back without stepping a frame.
 * Only the state time needs Engine::Step. Error paths are checked through a log capture that must
 * exist before the calls whose messages it should see.
 */
#include "engine/fx/Animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The racer's two controllers: dancing on the title screen, running in the race.
AnimatorControllerPtr TitleController() {
  // Each call builds a new controller, so two calls never give the same pointer. Idle has no
  // conditions and always holds, so it must come last; placed first, it would hide Dance.
  return std::make_shared<RuntimeAnimatorController>(
      "Title", std::vector<AnimatorBoolParameter>{{"Dance", false}},
      std::vector<AnimatorState>{{"Dance", {{"Dance", true}}}, {"Idle", {}}});
}

AnimatorControllerPtr RaceController() {
  // Dash must come before Run, because whenever Dash's conditions hold, Run's do too. Boost starts
  // true, so setting Move alone already selects Dash. Dance is in the table although no state uses
  // it, which lets tests change a parameter without changing the state.
  return std::make_shared<RuntimeAnimatorController>(
      "Race", std::vector<AnimatorBoolParameter>{{"Move", false}, {"Dance", false}, {"Boost", true}},
      std::vector<AnimatorState>{{"Dash", {{"Move", true}, {"Boost", true}}, 2.0f},
                                 {"Run", {{"Move", true}}},
                                 {"Ready", {}}});
}

struct AnimatorTest : ::testing::Test {
  Engine engine{EngineOptions{.prefsPath = std::nullopt, .seed = 1}};
  Animator* animator = engine.GetScene().CreateGameObject("human")->AddComponent<Animator>();
};

TEST_F(AnimatorTest, BoolsStartAtTheControllersDefaultsAndPickTheState) {
  animator->SetController(TitleController());
  EXPECT_FALSE(animator->GetBool("Dance"));
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  animator->SetBool("Dance", true);
  EXPECT_TRUE(animator->GetBool("Dance"));
  EXPECT_EQ(animator->CurrentStateName(), "Dance");
  animator->SetBool("Dance", false);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, TheFirstStateWhoseConditionsAllHoldWins) {
  animator->SetController(RaceController());
  struct Case {
    bool move, boost;
    const char* state;
  };
  // The last case has Boost without Move: Dash needs both, Run needs Move, so the choice falls
  // through to Ready. Both bools are set every time, so no case depends on the one before.
  for (const Case& c : {Case{false, false, "Ready"}, Case{true, false, "Run"}, Case{true, true, "Dash"},
                        Case{false, true, "Ready"}}) {
    animator->SetBool("Move", c.move);
    animator->SetBool("Boost", c.boost);
    EXPECT_EQ(animator->CurrentStateName(), c.state) << "Move " << c.move << ", Boost " << c.boost;
  }
}

TEST_F(AnimatorTest, StateTimeRunsInGameTimeAtTheStatesSpeedAndRestartsOnAChange) {
  animator->SetController(RaceController());
  animator->SetBool("Move", true);  // Dash, at double speed
  // Four steps of 0.125 s are 0.5 s of game time, which Dash's speed of 2 turns into a state time
  // of 1.0.
  for (int i = 0; i < 4; ++i) engine.Step(0.125f);
  EXPECT_FLOAT_EQ(animator->StateTime(), 1.0f);
  animator->SetBool("Boost", false);
  EXPECT_EQ(animator->CurrentStateName(), "Run");
  EXPECT_FLOAT_EQ(animator->StateTime(), 0.0f);
  // State time restarts only when the chosen state changes, not on every SetBool: Run stays
  // current here, so the next step counts from 0 to 0.125.
  animator->SetBool("Dance", true);  // no state depends on it
  engine.Step(0.125f);
  EXPECT_FLOAT_EQ(animator->StateTime(), 0.125f);
  Time::SetTimeScale(0.0f);
  engine.Step(0.125f);
  EXPECT_FLOAT_EQ(animator->StateTime(), 0.125f);
}

// Title → race → title, as a stage is set up, started and left.
TEST_F(AnimatorTest, SwappingTheControllerKeepsTheValuesBothHave) {
  animator->SetController(TitleController());
  animator->SetBool("Dance", true);
  animator->SetController(RaceController());
  EXPECT_EQ(animator->Controller()->name, "Race");
  EXPECT_TRUE(animator->GetBool("Dance")) << "kept: both controllers have it";
  EXPECT_FALSE(animator->GetBool("Move")) << "new: the race controller's default";
  EXPECT_TRUE(animator->GetBool("Boost"));
  // Boost is true by default, but the carried-over Dance satisfies no race state and Move is
  // false, so only Ready is left.
  EXPECT_EQ(animator->CurrentStateName(), "Ready");

  animator->SetBool("Move", true);
  animator->SetBool("Dance", false);
  animator->SetController(TitleController());
  EXPECT_FALSE(animator->GetBool("Dance"));
  // Parameters that the new controller lacks are dropped, not kept hidden behind it.
  EXPECT_FALSE(animator->HasParameter("Move"));
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// A form's controller swapped for another with the same parameters keeps every value; one with
// as many parameters but not the same ones is a new table, whatever the count says.
TEST_F(AnimatorTest, AControllerWithTheSameParametersKeepsEveryValue) {
  struct Case {
    const char* what;
    std::vector<AnimatorBoolParameter> parameters;
    std::vector<std::pair<const char*, bool>> expected;  // name, value
    const char* missing;                                  // a parameter the animator no longer has
  };
  // The values held before the swap are Move true, Dance false, Boost false. Carrying them over by
  // position would fail each case: in the first, Boost would take Move's true; in the second, Jump
  // would take Boost's false instead of its own default; in the third, Dance would still match,
  // but Boost must be gone. Dance defaults to true in every new table, so reading false proves
  // that it was kept.
  const std::vector<Case> cases = {
      {"the same, in another order", {{"Boost", false}, {"Dance", true}, {"Move", true}},
       {{"Move", true}, {"Dance", false}, {"Boost", false}}, nullptr},
      {"one swapped for another", {{"Move", false}, {"Dance", true}, {"Jump", true}},
       {{"Move", true}, {"Dance", false}, {"Jump", true}}, "Boost"},
      {"one twice, one left out", {{"Move", false}, {"Move", false}, {"Dance", true}},
       {{"Move", true}, {"Dance", false}}, "Boost"},
  };
  for (const Case& c : cases) {
    animator->SetController(RaceController());
    animator->SetBool("Move", true);
    animator->SetBool("Dance", false);
    animator->SetBool("Boost", false);
    animator->SetController(std::make_shared<RuntimeAnimatorController>(
        "Other", c.parameters, std::vector<AnimatorState>{{"Running", {{"Move", true}}}, {"Still", {}}}));
    for (const auto& [name, value] : c.expected) {
      EXPECT_EQ(animator->GetBool(name), value) << c.what << ": " << name;
    }
    if (c.missing) {
      EXPECT_FALSE(animator->HasParameter(c.missing)) << c.what;
    }
    EXPECT_EQ(animator->CurrentStateName(), "Running") << c.what << ": the new controller's own states";
    // Detaches the controller so that the next case starts from none instead of swapping from this
    // one's table.
    animator->SetController(nullptr);
  }
}

TEST_F(AnimatorTest, SettingTheSameControllerAgainChangesNothing) {
  AnimatorControllerPtr title = TitleController();
  animator->SetController(title);
  animator->SetBool("Dance", true);
  engine.Step(0.5f);
  // Passing the same pointer must not count as a swap: a restart would put the state time back to
  // 0, and a reset would return Dance to false.
  animator->SetController(title);
  EXPECT_TRUE(animator->GetBool("Dance"));
  EXPECT_GT(animator->StateTime(), 0.0f);
}

TEST_F(AnimatorTest, AnUnknownParameterReadsFalseAndIsLoggedOncePerName) {
  animator->SetController(TitleController());
  LogCapture log;
  // Misspelt on purpose. This name is set, read and set again but yields one error; the unknown
  // Move below is a different name and gets its own.
  animator->SetBool("Dnace", true);
  EXPECT_FALSE(animator->GetBool("Dnace"));
  animator->SetBool("Dnace", true);
  EXPECT_FALSE(animator->GetBool("Move"));
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_THAT(log.Errors(), ElementsAre("Animator of \"human\": controller \"Title\" has no bool parameter \"Dnace\"",
                                        "Animator of \"human\": controller \"Title\" has no bool parameter \"Move\""));
}

TEST_F(AnimatorTest, WithoutAControllerThereIsNoStateAndNoParameter) {
  LogCapture log;
  EXPECT_EQ(animator->Controller(), nullptr);
  EXPECT_EQ(animator->CurrentStateName(), "");
  animator->SetBool("Dance", true);
  EXPECT_FALSE(animator->GetBool("Dance"));
  EXPECT_THAT(log.Errors(), ElementsAre("Animator of \"human\" has no controller; parameter \"Dance\" ignored"));
  animator->SetController(nullptr);
  // Stepping without a controller must work and leave the state time at 0.
  engine.Step(0.1f);
  EXPECT_EQ(animator->StateTime(), 0.0f);
}

TEST_F(AnimatorTest, AControllerWithoutAFallbackHasNoStateWhenNothingHolds) {
  animator->SetController(std::make_shared<RuntimeAnimatorController>(
      "Wave", std::vector<AnimatorBoolParameter>{{"Wave", false}},
      std::vector<AnimatorState>{{"Wave", {{"Wave", true}}}}));
  // Wave is the only state and its condition is false, so the name is empty until the bool is set.
  EXPECT_EQ(animator->CurrentStateName(), "");
  animator->SetBool("Wave", true);
  EXPECT_EQ(animator->CurrentStateName(), "Wave");
}

TEST_F(AnimatorTest, ACopyPlaysTheSameStateWithItsOwnValues) {
  animator->SetController(TitleController());
  animator->SetBool("Dance", true);
  // The copy shares the controller object but has its own parameter values, so changing one
  // animator leaves the other alone. It is already in Dance before any frame runs.
  auto* copy = engine.GetScene().Instantiate(animator->GetGameObject())->GetComponent<Animator>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Controller(), animator->Controller());
  EXPECT_EQ(copy->CurrentStateName(), "Dance");
  copy->SetBool("Dance", false);
  EXPECT_TRUE(animator->GetBool("Dance"));
  EXPECT_EQ(copy->CurrentStateName(), "Idle");
}

}  // namespace
}  // namespace engine
