/*
 * Walks a state machine through the screens of a small game and checks the current state, which
 * screen roots are active, and what the enter handlers saw. The fixture registers the states first
 * and the transitions between them second, and its handler journals each entry before running a
 * hook the test may have installed. Those hooks fire further triggers or throw, which is how the
 * queueing, the limit on endless chains and the recovery after a failure are tested.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UIStateMachine.h"

using namespace engine;

namespace {

// The game's four screens and the five triggers between them.
struct UIStateMachineTest : ::testing::Test {
  Engine engine;
  Scene& scene = engine.GetScene();
  UIStateMachine* machine = scene.CreateGameObject("UI")->AddComponent<UIStateMachine>();
  // Ordered by name, so lists built from it come out as AppStart, InGame, Result, Title, whatever
  // order they were added in.
  std::map<std::string, GameObject*> screens;
  std::vector<std::string> journal;

  void SetUp() override {
    for (const char* name : {"AppStart", "Title", "InGame", "Result"}) {
      screens[name] = scene.CreateGameObject(std::string(name) + "Screen");
      // The handler goes through Entered() and not straight to a hook, so tests can set or clear
      // hooks after the states are registered.
      machine->AddState(name, screens[name], [this, name] { Entered(name); });
    }
    // The states have to exist by now, because a transition that names an unknown state is
    // refused.
    machine->AddTransition("Title_FromAppStart", "AppStart", "Title");
    machine->AddTransition("InGame_FromTitle", "Title", "InGame");
    machine->AddTransition("Result_FromInGame", "InGame", "Result");
    machine->AddTransition("Title_FromResult", "Result", "Title");
    machine->AddTransition("Title_FromInGame", "InGame", "Title");
  }

  // Records the entry, and which screens were active when the handler ran.
  void Entered(const std::string& name) {
    // Built from the screens at the moment of entry. "Title[Title]" means that the old screen was
    // already down and the new one up when the handler ran.
    std::string active;
    for (const auto& [screen, root] : screens)
      if (root->ActiveSelf()) active += (active.empty() ? "" : ",") + screen;
    journal.push_back(name + "[" + active + "]");
    // Looked up at each entry, after the journal line is written, so an entry is recorded even
    // when its hook throws or fires more triggers.
    if (auto it = onEnter.find(name); it != onEnter.end()) it->second();
  }
  std::map<std::string, std::function<void()>> onEnter;

  std::vector<std::string> ActiveScreens() const {
    std::vector<std::string> out;
    for (const auto& [screen, root] : screens)
      if (root->ActiveSelf()) out.push_back(screen);
    return out;
  }
};

TEST_F(UIStateMachineTest, OnlyTheCurrentScreenIsActive) {
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{}) << "every root is hidden until a state is entered";
  EXPECT_EQ(machine->CurrentState(), "");
  machine->SetInitialState("AppStart");
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"AppStart"});

  const std::vector<std::pair<std::string, std::string>> run{{"Title_FromAppStart", "Title"},
                                                             {"InGame_FromTitle", "InGame"},
                                                             {"Result_FromInGame", "Result"},
                                                             {"Title_FromResult", "Title"},
                                                             {"InGame_FromTitle", "InGame"},
                                                             {"Title_FromInGame", "Title"}};
  // Covers all five transitions, with InGame_FromTitle used twice so that both ways out of the
  // game are taken.
  for (const auto& [trigger, state] : run) {
    EXPECT_TRUE(machine->SetTrigger(trigger)) << trigger;
    EXPECT_EQ(machine->CurrentState(), state) << trigger;
    EXPECT_EQ(ActiveScreens(), std::vector<std::string>{state}) << trigger;
  }
  // Each handler ran once per entry, with its own screen already up and the others down.
  EXPECT_EQ(journal, (std::vector<std::string>{"AppStart[AppStart]", "Title[Title]", "InGame[InGame]", "Result[Result]",
                                               "Title[Title]", "InGame[InGame]", "Title[Title]"}));
}

// Two different refusals: a known trigger that does not start from the current state, and a name
// that was never defined. Both return false, log their own message and run no handler.
TEST_F(UIStateMachineTest, ATriggerThatDoesNotApplyChangesNothingAndSaysSo) {
  machine->SetInitialState("Title");
  LogCapture log;
  EXPECT_FALSE(machine->SetTrigger("Result_FromInGame"));
  EXPECT_FALSE(machine->SetTrigger("Shop_FromTitle"));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "UIStateMachine on \"UI\": trigger \"Result_FromInGame\" has no transition from state \"Title\"",
                              "UIStateMachine on \"UI\": unknown trigger \"Shop_FromTitle\""}));
  EXPECT_EQ(machine->CurrentState(), "Title");
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"Title"});
  EXPECT_EQ(journal, std::vector<std::string>{"Title[Title]"});
}

TEST_F(UIStateMachineTest, TriggersFiredWhileEnteringAreQueued) {
  machine->SetInitialState("Title");
  // Drops the initial entry, so the journal below starts with the trigger under test.
  journal.clear();
  // Entering the game at once finishes it, as a handler that ends the race would.
  onEnter["InGame"] = [this] {
    EXPECT_TRUE(machine->SetTrigger("Result_FromInGame"));
    EXPECT_EQ(machine->CurrentState(), "InGame") << "not applied from inside the handler";
    journal.push_back("InGame handler done");
  };
  onEnter["Result"] = [this] { machine->SetTrigger("Title_FromResult"); };
  // Returns after the queue has been emptied, not after the first transition. InGame queues a
  // trigger to Result, and Result queues one to Title, so the machine is already back at Title
  // when this call ends.
  EXPECT_TRUE(machine->SetTrigger("InGame_FromTitle"));
  EXPECT_EQ(journal, (std::vector<std::string>{"InGame[InGame]", "InGame handler done", "Result[Result]", "Title[Title]"}));
  EXPECT_EQ(machine->CurrentState(), "Title");
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"Title"});
}

// Both triggers are queued while InGame is being entered. The first does not apply to InGame when
// it is taken out, so it is logged and dropped, and the second still runs.
TEST_F(UIStateMachineTest, AQueuedTriggerIsCheckedWhenItsTurnComes) {
  machine->SetInitialState("Title");
  onEnter["InGame"] = [this] {
    machine->SetTrigger("Title_FromResult");  // not from InGame
    machine->SetTrigger("Title_FromInGame");
  };
  LogCapture log;
  machine->SetTrigger("InGame_FromTitle");
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "UIStateMachine on \"UI\": trigger \"Title_FromResult\" has no transition from state \"InGame\""}));
  EXPECT_EQ(machine->CurrentState(), "Title");
}

TEST_F(UIStateMachineTest, HandlersThatKeepFiringAreStopped) {
  machine->AddTransition("Back", "Result", "InGame");
  // Entered before the hooks are set, otherwise the loop would start here, ahead of the log
  // capture.
  machine->SetInitialState("InGame");
  onEnter["InGame"] = [this] { machine->SetTrigger("Result_FromInGame"); };
  onEnter["Result"] = [this] { machine->SetTrigger("Back"); };
  LogCapture log;
  machine->SetTrigger("Result_FromInGame");
  // The limit turns an endless exchange between two handlers into one logged error, so the call
  // returns.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "UIStateMachine on \"UI\": stopped after 64 queued triggers; the enter handlers keep firing them"}));
  // The initial entry, the trigger's own, then 64 queued ones alternating back to the result.
  EXPECT_EQ(machine->CurrentState(), "Result");
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"Result"});
  // Counts 1 + 1 + 64. The first queued trigger leads to InGame and the second to Result, so after
  // an even number such as 64 the machine is at Result again.
  EXPECT_EQ(journal.size(), 66u);
  // Still usable afterwards.
  onEnter.clear();
  EXPECT_TRUE(machine->SetTrigger("Title_FromResult"));
  EXPECT_EQ(machine->CurrentState(), "Title");
}

TEST_F(UIStateMachineTest, AnyStateTransitionsGiveWayToExactOnes) {
  // Registered ahead of the exact transition for the same trigger, so taking the first match would
  // give the wrong answer from Result.
  machine->AddTransition("Home", std::string(UIStateMachine::kAnyState), "Title");
  machine->AddTransition("Home", "Result", "AppStart");
  machine->SetInitialState("InGame");
  EXPECT_TRUE(machine->SetTrigger("Home"));
  EXPECT_EQ(machine->CurrentState(), "Title");
  // The machine is already at Title, and this does not count as "nothing to do": the enter handler
  // runs a second time.
  EXPECT_TRUE(machine->SetTrigger("Home"));
  EXPECT_EQ(machine->CurrentState(), "Title") << "to the current state: entered again";
  EXPECT_EQ(journal, (std::vector<std::string>{"InGame[InGame]", "Title[Title]", "Title[Title]"}));
  machine->SetTrigger("InGame_FromTitle");
  machine->SetTrigger("Result_FromInGame");
  // From Result the exact transition wins and leads to AppStart, where the general one would give
  // Title.
  EXPECT_TRUE(machine->SetTrigger("Home"));
  EXPECT_EQ(machine->CurrentState(), "AppStart");
}

// One bad call for each kind of definition: a state name already in use, a transition to an
// unknown state, one from an unknown state, and an unknown initial state. Each is logged and
// ignored.
TEST_F(UIStateMachineTest, BadDefinitionsAreRefused) {
  LogCapture log;
  machine->AddState("Title", nullptr);
  machine->AddTransition("Shop_FromTitle", "Title", "Shop");
  machine->AddTransition("X", "Nowhere", "Title");
  machine->SetInitialState("Shop");
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "UIStateMachine on \"UI\": cannot add a state named \"Title\"",
                              "UIStateMachine on \"UI\": cannot add the transition \"Shop_FromTitle\" from \"Title\" to \"Shop\"",
                              "UIStateMachine on \"UI\": cannot add the transition \"X\" from \"Nowhere\" to \"Title\"",
                              "UIStateMachine on \"UI\": unknown state \"Shop\""}));
  // The failed initial state leaves the machine where it was, in no state at all.
  EXPECT_EQ(machine->CurrentState(), "");
}

TEST_F(UIStateMachineTest, ScreensAddedLaterAndSharedRoots) {
  machine->SetInitialState("Title");
  GameObject* popup = scene.CreateGameObject("Popup");
  // A new object starts out active, so the machine has to hide it here, or it would show on top of
  // Title.
  machine->AddState("Popup", popup);
  EXPECT_FALSE(popup->ActiveSelf()) << "a new screen that is not current is hidden";
  // A state without a screen of its own leaves every screen down.
  machine->AddState("Loading", nullptr);
  machine->AddTransition("Load", std::string(UIStateMachine::kAnyState), "Loading");
  machine->SetTrigger("Load");
  // Loading has no root to show, but entering it must still hide Title's.
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{});
  EXPECT_EQ(machine->ScreenRoot("Title"), screens["Title"]);
  EXPECT_EQ(machine->ScreenRoot("Loading"), nullptr);
}

// The exception travels out through SetTrigger to the caller. The trigger queued before the throw
// has to be discarded, and the machine must not go on believing that it is still inside a handler.
TEST_F(UIStateMachineTest, AThrowingHandlerLeavesNoQueueBehind) {
  machine->SetInitialState("Title");
  onEnter["InGame"] = [this] {
    machine->SetTrigger("Result_FromInGame");
    throw std::runtime_error("boom");
  };
  EXPECT_THROW(machine->SetTrigger("InGame_FromTitle"), std::runtime_error);
  // The state changes before its handler runs, and the failure does not roll it back.
  EXPECT_EQ(machine->CurrentState(), "InGame");
  onEnter.clear();
  // If the old trigger to Result were still queued, it would run first and this one would no
  // longer apply.
  EXPECT_TRUE(machine->SetTrigger("Title_FromInGame")) << "applied at once, not queued behind the failure";
  EXPECT_EQ(machine->CurrentState(), "Title");
}

}  // namespace
