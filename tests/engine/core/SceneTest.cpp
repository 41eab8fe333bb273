/*
 * These tests drive an Engine by hand, calling Step with an explicit frame time, and check the
 * exact order in which behaviours receive their hooks. A Probe component appends each hook it gets
 * to a journal shared by the whole test, so one vector comparison covers order, duplicates and
 * omissions together. Tests clear the journal between phases so that each expectation lists just
 * the hooks caused by the last action. Handles are used to see whether an object has really gone,
 * since they compare equal to null after its destruction. The preference tests at the end work on
 * real files in a temporary directory and reopen them to see what was saved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {

// Records every hook it receives, in order, into a shared journal.
class Probe : public Behaviour {
 public:
  // The label prefixes each entry, so the default gives "p.Awake"; tests with several probes pass
  // distinct labels to tell them apart in one journal.
  explicit Probe(std::vector<std::string>* journal, std::string label = "p") : journal_(journal), label_(std::move(label)) {}
  // Instantiate copies components, and a copied probe keeps the same journal pointer and label, so
  // its hooks land in the same vector under the same prefix as its template's.
  Probe(const Probe&) = default;
  std::vector<std::string>* journal_;
  std::string label_;
  // Plain state that no hook touches; the cloning test sets it to see that field values travel
  // with a copy.
  int value = 0;

 protected:
  // The pointer is used unchecked and not owned, so the journal must be non-null and live as long
  // as the probe can receive hooks.
  void Log(const char* hook) { journal_->push_back(label_ + "." + hook); }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void Start() override { Log("Start"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Log("Quit"); }
};

// Lets an exception escape from Update, to test that the engine contains it.
class Thrower : public Behaviour {
 protected:
  void Update() override { throw std::runtime_error("boom"); }
};

struct SceneTest : ::testing::Test {
  std::vector<std::string> journal;  // outlives the engine, whose teardown still writes to it
  Engine engine;
  // Bound from the engine, so it has to be declared after it: members are initialised in
  // declaration order.
  Scene& scene = engine.GetScene();
};

TEST_F(SceneTest, HooksRunInEngineOrder) {
  GameObject* go = scene.CreateGameObject("a");
  go->AddComponent<Probe>(&journal);
  // Creation hooks run inside AddComponent itself when the object is active, while Start waits for
  // the first Step.
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  journal.clear();
  engine.Step(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
  journal.clear();
  engine.SendApplicationPause(true);
  engine.SendApplicationQuit();
  // The repeated call is deliberate: the journal must still hold a single "p.Quit".
  engine.SendApplicationQuit();
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Pause", "p.Quit"}));
  journal.clear();
  scene.DestroyImmediate(go);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

TEST_F(SceneTest, FixedStepsOwedRunBeforeTheFrame) {
  scene.CreateGameObject("a")->AddComponent<Probe>(&journal);
  // A warm-up frame that uses up Start and exactly one fixed step, so the counts below begin with
  // no time carried over.
  engine.Step(0.02f);
  journal.clear();
  engine.Step(0.05f);  // two steps owed, 0.01 s carried
  EXPECT_EQ(journal, (std::vector<std::string>{"p.FixedUpdate", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
  journal.clear();
  engine.Step(0.01f);  // the carried 0.01 completes a step
  EXPECT_EQ(journal, (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(SceneTest, ManyFramesOfOneFixedStepNeverLoseAStep) {
  int steps = 0;
  engine.AddFixedStepHook([&](float) { ++steps; });
  // 0.02 has no exact binary form, so a naively accumulated remainder could drift just below one
  // step and skip it. The exact count over 100000 frames catches a single lost or extra step.
  for (int i = 0; i < 100000; ++i) engine.Step(0.02f);
  EXPECT_EQ(steps, 100000);
}

TEST_F(SceneTest, TimeScaleZeroStopsFixedStepsButNotFrames) {
  scene.CreateGameObject("a")->AddComponent<Probe>(&journal);
  // Scaled time becomes 0.02 * 0 = 0, so no fixed step falls due, yet Start, Update and LateUpdate
  // still run and the unscaled delta keeps the real 0.02.
  Time::SetTimeScale(0.0f);
  engine.Step(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
}

TEST_F(SceneTest, InactiveObjectDefersCreationUntilActivated) {
  GameObject* go = scene.CreateGameObject("a");
  // Must come before AddComponent: on an active object Awake and OnEnable would already have run
  // there.
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>(&journal);
  engine.Step(0.02f);
  EXPECT_TRUE(journal.empty());
  // Type lookup skips inactive objects, although the component exists and p points to it.
  EXPECT_EQ(scene.FindObjectOfType<Probe>(), nullptr);
  go->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  EXPECT_EQ(scene.FindObjectOfType<Probe>(), p);
  journal.clear();
  go->SetActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable"}));
}

TEST_F(SceneTest, DeactivatingAParentDisablesItsChildren) {
  GameObject* parent = scene.CreateGameObject("parent");
  GameObject* child = scene.CreateGameObject("child");
  child->GetTransform().SetParent(&parent->GetTransform());
  child->AddComponent<Probe>(&journal, "c");
  journal.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child's own flag stays set; just its effective state follows the parent. Name lookup goes
  // by the effective state, so the child is not found below.
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_EQ(scene.Find("child"), nullptr);
}

TEST_F(SceneTest, DestroyWaitsForTheEndOfTheFrameButDestroyImmediateDoesNot) {
  GameObject* a = scene.CreateGameObject("a");
  Handle<Probe> pa = a->AddComponent<Probe>(&journal, "a");
  Handle<GameObject> ha = a;
  // Queues the object; both handles stay valid until the Step below finishes the frame and clears
  // them.
  scene.Destroy(a);
  EXPECT_TRUE(ha);
  EXPECT_NE(pa, nullptr);
  engine.Step(0.02f);
  EXPECT_FALSE(ha);
  EXPECT_EQ(pa, nullptr);
  EXPECT_EQ(ha, nullptr);

  GameObject* b = scene.CreateGameObject("b");
  Handle<GameObject> hb = b;
  scene.DestroyImmediate(b);
  EXPECT_EQ(hb, nullptr);
  EXPECT_EQ(scene.Find("b"), nullptr);
  // Following a handle whose object is gone throws instead of reading freed memory. The cast
  // discards the unused result.
  EXPECT_THROW((void)hb->Name(), MissingReferenceError);
}

TEST_F(SceneTest, DestroyingAnObjectDestroysItsChildren) {
  GameObject* parent = scene.CreateGameObject("parent");
  GameObject* child = scene.CreateGameObject("child");
  child->GetTransform().SetParent(&parent->GetTransform());
  Handle<GameObject> hc = child;
  scene.DestroyImmediate(parent);
  EXPECT_EQ(hc, nullptr);
  EXPECT_TRUE(scene.Objects().empty());
}

TEST_F(SceneTest, ComponentCanBeRemovedAlone) {
  GameObject* go = scene.CreateGameObject("a");
  Handle<Probe> p = go->AddComponent<Probe>(&journal);
  // Removing one component leaves its object alive, but the Transform is refused with a
  // logic_error, as the last check shows.
  scene.DestroyImmediate(p.Get());
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(go->IsAlive());
  EXPECT_THROW(scene.DestroyImmediate(&go->GetTransform()), std::logic_error);
}

TEST_F(SceneTest, FindsByTypeNameAndTagAmongActiveObjectsInCreationOrder) {
  GameObject* a = scene.CreateGameObject("same");
  GameObject* b = scene.CreateGameObject("same");
  a->SetTag("Land");
  b->SetTag("Land");
  auto* pa = a->AddComponent<Probe>(&journal);
  auto* pb = b->AddComponent<Probe>(&journal);
  EXPECT_EQ(scene.FindObjectOfType<Probe>(), pa);
  EXPECT_EQ(scene.FindObjectsOfType<Probe>(), (std::vector<Probe*>{pa, pb}));
  EXPECT_EQ(scene.Find("same"), a);
  EXPECT_EQ(scene.FindGameObjectsWithTag("Land").size(), 2u);
  // With the first match inactive, each single-result lookup moves on to the next object in
  // creation order.
  a->SetActive(false);
  EXPECT_EQ(scene.FindObjectOfType<Probe>(), pb);
  EXPECT_EQ(scene.Find("same"), b);
  EXPECT_EQ(scene.FindWithTag("Land"), b);
}

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsSurvivorsAndDefersCreationHooks) {
  GameObject* keep = scene.CreateGameObject("keep");
  keep->AddComponent<Probe>(&journal, "keep");
  scene.DontDestroyOnLoad(keep);
  GameObject* drop = scene.CreateGameObject("drop");
  drop->AddComponent<Probe>(&journal, "drop");
  Handle<GameObject> hKeep = keep, hDrop = drop;
  journal.clear();
  // The order inside Load is: tear down the old objects, run this builder, then run the new
  // objects' creation hooks. "built" before "n1.Awake" shows that the hooks wait for the builder
  // to return, so they can see the complete scene. The surviving probe logs nothing, as it is
  // neither disabled nor created again.
  scene.Load([&](Scene& s) {
    s.CreateGameObject("n1")->AddComponent<Probe>(&journal, "n1");
    s.CreateGameObject("n2")->AddComponent<Probe>(&journal, "n2");
    journal.push_back("built");
  });
  EXPECT_TRUE(hKeep);
  EXPECT_FALSE(hDrop);
  EXPECT_EQ(journal, (std::vector<std::string>{"drop.OnDisable", "drop.OnDestroy", "built", "n1.Awake", "n1.OnEnable",
                                               "n2.Awake", "n2.OnEnable"}));
}

TEST_F(SceneTest, InstantiateMakesADeepCopyWithFreshComponents) {
  GameObject* tmpl = scene.CreateGameObject("Tmpl");
  tmpl->SetTag("Obstacle");
  tmpl->GetTransform().SetLocalPosition({1, 2, 3});
  auto* p = tmpl->AddComponent<Probe>(&journal, "t");
  // Set after construction, so finding 42 in the copy proves that current state is copied rather
  // than the constructor arguments replayed.
  p->value = 42;
  GameObject* child = scene.CreateGameObject("Child");
  child->GetTransform().SetParent(&tmpl->GetTransform());
  child->GetTransform().SetLocalPosition({0, 1, 0});
  journal.clear();

  GameObject* copy = scene.Instantiate(*tmpl);
  EXPECT_EQ(copy->Name(), "Tmpl(Clone)");
  EXPECT_EQ(copy->Tag(), "Obstacle");
  EXPECT_EQ(copy->GetTransform().Position(), Vector3(1, 2, 3));
  ASSERT_EQ(copy->GetTransform().ChildCount(), 1u);
  // The child keeps its local offset under the copied parent: (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
  EXPECT_EQ(copy->GetTransform().GetChild(0)->Position(), Vector3(1, 3, 3));
  auto* cp = copy->GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(cp, p);
  EXPECT_EQ(cp->value, 42);
  EXPECT_EQ(journal, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
  // The copy lives on its own.
  Handle<Probe> hp = p;
  // Destroying the template must leave the copy's component alive, which shows that the two share
  // no ownership.
  scene.DestroyImmediate(tmpl);
  EXPECT_EQ(hp, nullptr);
  EXPECT_TRUE(cp->IsAlive());
}

TEST_F(SceneTest, InstantiatePointsReferencesIntoTheCopy) {
  // A segment-like template: a marker component that refers to a pivot inside the template
  // and to an object outside it.
  struct Marker : Behaviour {
    Handle<Transform> pivot;
    Handle<GameObject> outside;
    Transform* pivotAtAwake = nullptr;
    // Records what the handle held when Awake ran, so the test can tell whether remapping came
    // earlier.
    void Awake() override { pivotAtAwake = pivot.Get(); }
    // A handle to something inside the template is redirected to its counterpart in the copy; one
    // to an outside object has no counterpart and is left as it was.
    void RemapReferences(const CloneMap& map) override { map.Remap(pivot), map.Remap(outside); }
  };
  GameObject* tmpl = scene.CreateGameObject("Segment");
  GameObject* pivot = scene.CreateGameObject("EndPivot");
  pivot->GetTransform().SetParent(&tmpl->GetTransform());
  pivot->GetTransform().SetLocalPosition({0, 0, 50});
  GameObject* world = scene.CreateGameObject("World");
  auto* marker = tmpl->AddComponent<Marker>();
  marker->pivot = &pivot->GetTransform();
  marker->outside = world;

  GameObject* copy = scene.Instantiate(*tmpl);
  // Moving just the copy separates the two pivots: the copy's is at 100 + 50 = 150 while the
  // template's stays at 50, so a handle still aimed at the template would show up.
  copy->GetTransform().SetPosition({0, 0, 100});
  auto* copied = copy->GetComponent<Marker>();
  ASSERT_TRUE(copied->pivot);
  EXPECT_EQ(copied->pivot.Get(), copy->GetTransform().GetChild(0));
  EXPECT_EQ(copied->pivotAtAwake, copied->pivot.Get()) << "remapped before the copy's creation hook";
  EXPECT_EQ(copied->pivot->Position(), Vector3(0, 0, 150));
  EXPECT_EQ(copied->outside.Get(), world);
  EXPECT_EQ(marker->pivot.Get(), &pivot->GetTransform()) << "the template keeps its own";
}

TEST_F(SceneTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
  // Created before the good object so that its Update throws first; otherwise the test would not
  // show that later behaviours still run.
  scene.CreateGameObject("bad")->AddComponent<Thrower>();
  scene.CreateGameObject("good")->AddComponent<Probe>(&journal);
  // Has to exist before the Step whose error it collects.
  LogCapture log;
  engine.Step(0.02f);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("boom"), std::string::npos);
  EXPECT_NE(log.Errors()[0].find("Thrower.Update"), std::string::npos);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "p.Update"), journal.end());
}

TEST_F(SceneTest, ObjectsCreatedDuringAFrameStartOnTheNextOne) {
  struct Spawner : Behaviour {
    std::vector<std::string>* journal;
    // Limits spawning to one object; without it the second Step would create another and add its
    // creation hooks to the journal.
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      GetScene().CreateGameObject("late")->AddComponent<Probe>(journal, "late");
    }
  };
  auto* s = scene.CreateGameObject("s")->AddComponent<Spawner>();
  // Needed before the first Step, because Update hands this pointer to the new probe.
  s->journal = &journal;
  engine.Step(0.02f);
  // Awake and OnEnable ran at once, inside the spawner's Update, but even LateUpdate of that same
  // frame passes the newcomer by.
  EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  journal.clear();
  engine.Step(0.02f);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST_F(SceneTest, DisabledBehaviourGetsNoFrameHooks) {
  auto* p = scene.CreateGameObject("a")->AddComponent<Probe>(&journal);
  // Disabled before its first frame, so the empty journal shows that Start is held back as well as
  // the per-frame hooks.
  p->SetEnabled(false);
  journal.clear();
  engine.Step(0.02f);
  EXPECT_TRUE(journal.empty());
  p->SetEnabled(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable"}));
}

// Only classes with a per-step hook are called for it, wherever in their bases it is written;
// one switched back on by an earlier behaviour's Update still gets its Update that frame.
TEST_F(SceneTest, PerStepHooksReachEveryClassThatHasThem) {
  struct Quiet : Behaviour {};
  // Overrides nothing itself; its hooks all come from Probe, one level up.
  struct Inherits : Probe {
    using Probe::Probe;
  };
  struct LateOnly : Behaviour {
    std::vector<std::string>* journal = nullptr;
    void LateUpdate() override { journal->push_back("late.LateUpdate"); }
  };
  struct Waker : Behaviour {
    Behaviour* target = nullptr;
    void Update() override {
      if (target) target->SetEnabled(true);
    }
  };
  scene.CreateGameObject("quiet")->AddComponent<Quiet>();
  // Created before the object it will wake, so its Update comes first in the frame. With a null
  // target it does nothing during the first two Steps.
  auto* waker = scene.CreateGameObject("waker")->AddComponent<Waker>();
  auto* inherits = scene.CreateGameObject("inherits")->AddComponent<Inherits>(&journal, "i");
  scene.CreateGameObject("late")->AddComponent<LateOnly>()->journal = &journal;
  engine.Step(0.02f);
  engine.Step(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"i.Awake", "i.OnEnable", "i.Start", "i.FixedUpdate", "i.Update",
                                               "i.LateUpdate", "late.LateUpdate", "i.FixedUpdate", "i.Update",
                                               "i.LateUpdate", "late.LateUpdate"}));
  journal.clear();
  inherits->SetEnabled(false);
  waker->target = inherits;
  engine.Step(0.02f);
  // The fixed step comes while the object is still disabled, hence no "i.FixedUpdate". The waker's
  // Update then logs "i.OnEnable", and the object's own Update and LateUpdate follow. Start is not
  // repeated, since it ran in the first frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"i.OnDisable", "i.OnEnable", "i.Update", "i.LateUpdate",
                                               "late.LateUpdate"}));
}

TEST(EngineTest, AHookMayAddHooksWhileHooksRun) {
  Engine engine;
  int inner = 0;
  engine.AddFixedStepHook([&](float) {
    // The guard adds the inner hook once: it runs later in the same step, making inner 1, and the
    // condition is false from then on. Starting a step later would give 19 instead of 20.
    if (inner == 0) engine.AddFixedStepHook([&](float) { ++inner; });
  });
  // Adds another hook on every frame, so the list grows while it is being walked; the loop over it
  // must tolerate that.
  engine.AddFrameHook([&](float) { engine.AddFrameHook([](float) {}); });
  for (int i = 0; i < 20; ++i) engine.Step(0.02f);
  EXPECT_EQ(inner, 20) << "the hook added during the first step runs from that step on";
}

TEST(EngineTest, OnlyOneEngineRunsAtATime) {
  Engine first;
  // Construction itself throws while another engine is alive, so code that needs a new one must
  // first let the old one be destroyed.
  EXPECT_THROW(Engine second, std::logic_error);
}

TEST(TypeNameTest, FullNamesUseDots) {
  // Namespace separators turn from "::" into "."; a built-in type has none and comes back
  // unchanged.
  EXPECT_EQ(FullTypeName<engine::Scene>(), "engine.Scene");
  EXPECT_EQ(ShortTypeName<engine::Scene>(), "Scene");
  EXPECT_EQ(FullTypeName<int>(), "int");
}

}  // namespace

namespace {

// Progress set but not yet saved must survive the app being backgrounded or closed.
TEST(EngineTest, UnsavedPreferencesAreSavedOnPauseAndOnQuit) {
  // The process id keeps test processes running at the same time out of each other's files; the
  // directory is emptied first in case an earlier run left something behind.
  const auto dir = std::filesystem::temp_directory_path() / ("korvane-engine-prefs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "prefs.json";
  {
    engine::Engine engine({.prefsPath = file});
    engine.GetPrefs().SetInt("Player_Gold", 120);
    engine.SendApplicationPause(true);
    // A separate Prefs object loads the file afresh, so it sees what was written to disk, not the
    // value the engine holds in memory.
    EXPECT_EQ(engine::Prefs(file).GetInt("Player_Gold"), 120);
    engine.GetPrefs().SetInt("Player_Gold", 340);
    engine.SendApplicationQuit();
    EXPECT_EQ(engine::Prefs(file).GetInt("Player_Gold"), 340);
    // Stays in memory: the resume below writes nothing, so the file keeps 340 from the quit.
    engine.GetPrefs().SetInt("Player_Gold", 999);
    engine.SendApplicationPause(false);
    EXPECT_EQ(engine::Prefs(file).GetInt("Player_Gold"), 340) << "coming back to the front saves nothing";
  }
  std::filesystem::remove_all(dir);
}

// A behaviour's quit hook runs before the save, so what it writes is kept too.
TEST(EngineTest, QuitHooksRunBeforeThePreferencesAreSaved) {
  const auto dir = std::filesystem::temp_directory_path() / ("korvane-engine-quit-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "prefs.json";
  struct Saver : engine::Behaviour {
    // Reaches the preferences through the current engine, as a behaviour in a game would, and
    // writes them while the quit is still being delivered.
    void OnApplicationQuit() override { engine::Engine::Current().GetPrefs().SetInt("WaveNumber", 4); }
  };
  {
    engine::Engine engine({.prefsPath = file});
    engine.GetScene().CreateGameObject("saver")->AddComponent<Saver>();
    engine.SendApplicationQuit();
  }
  // Saving before the hooks ran would have left this key out of the file.
  EXPECT_EQ(engine::Prefs(file).GetInt("WaveNumber"), 4);
  std::filesystem::remove_all(dir);
}

}  // namespace
