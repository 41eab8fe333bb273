#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/MonoSingleton.h"
#include "framework/MonoSingletonDontDestory.h"
#include "framework/MonoSingletonWithCreate.h"
#include "framework/MonoSingletonWithCreateDontDestory.h"
#include "framework/NuvixLab/MonoSingleton.h"
#include "framework/NuvixLab/Singleton.h"
#include "framework/NuvixLab/SingletonDontDestroy.h"
#include "framework/Singleton.h"
#include "framework/SingletonDontCreate.h"

using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::LogCapture;
using engine::Scene;

namespace Fixture {

struct Service : NuvixLab::MonoSingleton<Service> {
  int awakenings = 0;
  void OnSingletonAwake() override { ++awakenings; }
};

enum class Mode { Off, On };
struct Payload {
  int a = 0;
};

struct Manager : MonoSingleton<Manager> {
  int count = 7;
  float speed = 2.5f;
  bool flag = true;
  std::string label = "label";
  Mode mode = Mode::On;
  Payload payload{3};
  std::vector<int> ownList{1, 2};
  std::shared_ptr<std::vector<int>> sharedList;
  Handle<GameObject> target;

 protected:
  void WipeMembers(MemberWiper& wipe) override {
    MonoSingleton::WipeMembers(wipe);
    wipe(count, speed, flag, label, mode, payload, ownList, sharedList, target);
  }
};

struct Keeper : MonoSingletonDontDestory<Keeper> {};
struct Made : MonoSingletonWithCreate<Made> {
  int prefabLoads = 0;
  void LoadPrefab() override { ++prefabLoads; }
};
struct MadeKept : MonoSingletonWithCreateDontDestory<MadeKept> {};
struct Plain : NuvixLab::SingletonDontDestroy<Plain> {};

// Asks for the service from its own creation step, before the services' creation steps run.
struct EarlyCaller : engine::Behaviour {
  Service* seen = nullptr;
  void Awake() override { seen = Service::Instance(); }
};

class Hidden {
  friend class NuvixLab::Singleton<Hidden>;
  Hidden() = default;

 public:
  int value = 5;
};
class Open {
 public:
  Open() = default;
};

struct Counted : SingletonDontCreate<Counted> {
  int id;
  explicit Counted(int i) : id(i) {}
};
struct Lazy : Singleton<Lazy> {
  int value = 1;
};

}  // namespace Fixture

using namespace Fixture;

TEST(NuvixMonoSingleton, CreatesANamedSurvivingObjectWhenNoneExists) {
  Engine engine;
  Service* s = Service::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetGameObject().Name(), "Fixture.Service");
  EXPECT_EQ(s->awakenings, 1);
  EXPECT_EQ(Service::Instance(), s);
  engine.GetScene().Load([](Scene&) {});
  EXPECT_EQ(Service::Instance(), s) << "marked to survive scene loads";
}

TEST(NuvixMonoSingleton, AddsItselfToAnExistingObjectOfItsName) {
  Engine engine;
  GameObject* existing = engine.GetScene().CreateGameObject("Fixture.Service");
  Service* s = Service::Instance();
  EXPECT_EQ(&s->GetGameObject(), existing);
  EXPECT_EQ(engine.GetScene().Objects().size(), 1u);
}

TEST(NuvixMonoSingleton, TwoInTheSceneAskedBeforeEitherIsCreated) {
  Engine engine;
  LogCapture log;
  EarlyCaller* caller = nullptr;
  Handle<GameObject> first, second;
  engine.GetScene().Load([&](Scene& scene) {
    caller = scene.CreateGameObject("caller")->AddComponent<EarlyCaller>();
    first = scene.CreateGameObject("first");
    first->AddComponent<Service>();
    second = scene.CreateGameObject("second");
    second->AddComponent<Service>();
  });
  ASSERT_TRUE(first);
  EXPECT_EQ(caller->seen, first->GetComponent<Service>());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"There is more than one Service in the scene."}));
  EXPECT_FALSE(second) << "the second one's creation step destroys its object at once";
  EXPECT_EQ(first->GetComponent<Service>()->awakenings, 0) << "found before its creation step: no awake call";
  engine.GetScene().Load([](Scene&) {});
  EXPECT_FALSE(first) << "never marked to survive";
}

TEST(NuvixMonoSingleton, AnswersNothingForGoodOnceTheStoredOneIsDestroyed) {
  Engine engine;
  Service* s = Service::Instance();
  engine.GetScene().DestroyImmediate(&s->GetGameObject());
  EXPECT_EQ(Service::Instance(), nullptr);
  engine.GetScene().CreateGameObject("new")->AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), nullptr);
}

TEST(NuvixMonoSingleton, AnswersNothingAfterQuitAndFreshAgainInANewEngine) {
  {
    Engine engine;
    ASSERT_NE(Service::Instance(), nullptr);
    engine.SendApplicationQuit();
    EXPECT_EQ(Service::Instance(), nullptr);
  }
  Engine engine;
  EXPECT_NE(Service::Instance(), nullptr);
}

TEST(GlobalMonoSingleton, FindsButNeverCreates) {
  Engine engine;
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_FALSE(Manager::IsValid());
  auto* m = engine.GetScene().CreateGameObject("m")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), m);
  EXPECT_TRUE(Manager::IsValid());
}

TEST(GlobalMonoSingleton, SecondComponentStaysAliveAndItsDestructionClearsTheStoredOne) {
  Engine engine;
  auto* a = engine.GetScene().CreateGameObject("a")->AddComponent<Manager>();
  auto* b = engine.GetScene().CreateGameObject("b")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), a);
  Handle<Manager> hb = b;
  engine.GetScene().DestroyImmediate(&b->GetGameObject());
  EXPECT_FALSE(hb);
  // The stored instance was cleared; the next call searches and finds the live one again.
  EXPECT_EQ(Manager::Instance(), a);
}

TEST(GlobalMonoSingleton, DestroyWipesReferencesAndContainersButKeepsPrimitives) {
  Engine engine;
  auto* m = engine.GetScene().CreateGameObject("m")->AddComponent<Manager>();
  auto shared = std::make_shared<std::vector<int>>(std::vector<int>{4, 5, 6});
  m->sharedList = shared;
  m->target = engine.GetScene().CreateGameObject("t");
  // Read the fields during the destroy, after the wipe ran, through a behaviour destroyed later.
  struct Reader : engine::Behaviour {
    Manager* m = nullptr;
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label = "unread";
    Mode mode = Mode::Off;
    int payloadA = -1;
    std::size_t ownSize = 99;
    bool sharedNull = false, targetNull = false;
    void OnDestroy() override {
      count = m->count, speed = m->speed, flag = m->flag, label = m->label, mode = m->mode;
      payloadA = m->payload.a, ownSize = m->ownList.size();
      sharedNull = m->sharedList == nullptr, targetNull = !m->target.IsSet();
    }
  };
  auto* reader = m->GetGameObject().AddComponent<Reader>();
  reader->m = m;
  engine.GetScene().DestroyImmediate(&m->GetGameObject());
  EXPECT_EQ(reader->count, 7);
  EXPECT_EQ(reader->speed, 2.5f);
  EXPECT_TRUE(reader->flag);
  EXPECT_EQ(reader->label, "");
  EXPECT_EQ(reader->mode, Mode::Off);
  EXPECT_EQ(reader->payloadA, 0);
  EXPECT_EQ(reader->ownSize, 0u);
  EXPECT_TRUE(reader->sharedNull);
  EXPECT_TRUE(reader->targetNull);
  EXPECT_TRUE(shared->empty()) << "a list shared with another holder is emptied in place";
}

TEST(MonoSingletonDontDestoryTest, KeepsTheStoredObjectAcrossLoadsAndClearsOnQuit) {
  Engine engine;
  auto* k = engine.GetScene().CreateGameObject("k")->AddComponent<Keeper>();
  auto* extra = engine.GetScene().CreateGameObject("extra")->AddComponent<Keeper>();
  Handle<Keeper> hExtra = extra;
  engine.GetScene().Load([](Scene&) {});
  EXPECT_EQ(Keeper::Instance(), k);
  EXPECT_FALSE(hExtra) << "the second one is not marked";
  engine.SendApplicationQuit();
  EXPECT_EQ(Keeper::Instance(), k) << "cleared on quit, then found again by searching";
}

TEST(MonoSingletonWithCreateTest, CreatesOnDemandAndLoadsItsPrefabOnce) {
  Engine engine;
  EXPECT_FALSE(Made::IsValid());
  Made* m = Made::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetGameObject().Name(), "Singleton of Fixture.Made");
  EXPECT_EQ(m->prefabLoads, 1);
  EXPECT_EQ(Made::Instance(), m);
  EXPECT_TRUE(Made::IsValid());
  engine.GetScene().Load([](Scene&) {});
  EXPECT_FALSE(Made::IsValid()) << "not kept across loads";
}

TEST(MonoSingletonWithCreateDontDestoryTest, QuitMakesIsValidFalseButInstanceStillWorks) {
  Engine engine;
  MadeKept* m = MadeKept::Instance();
  engine.GetScene().Load([](Scene&) {});
  EXPECT_EQ(MadeKept::Instance(), m);
  EXPECT_TRUE(MadeKept::IsValid());
  engine.SendApplicationQuit();
  EXPECT_FALSE(MadeKept::IsValid());
  EXPECT_TRUE(MadeKept::IsQuit());
  EXPECT_EQ(MadeKept::Instance(), m);
  EXPECT_FALSE(MadeKept::IsValid());
}

TEST(NuvixSingletonDontDestroyTest, FirstStoresLaterOnesDestroyThemselves) {
  Engine engine;
  auto* p = engine.GetScene().CreateGameObject("p")->AddComponent<Plain>();
  Handle<GameObject> other = engine.GetScene().CreateGameObject("q");
  other->AddComponent<Plain>();
  EXPECT_EQ(Plain::Instance, p);
  EXPECT_FALSE(other);
  engine.GetScene().DestroyImmediate(&p->GetGameObject());
  EXPECT_EQ(Plain::Instance, nullptr);
}

TEST(NuvixSingletonTest, BuildsThroughTheHiddenConstructorAndRefusesOpenClasses) {
  Hidden* h = NuvixLab::Singleton<Hidden>::Instance();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(NuvixLab::Singleton<Hidden>::Instance(), h);
  try {
    NuvixLab::Singleton<Open>::Instance();
    FAIL() << "expected a refusal";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Open has at least one accesible ctor making it impossible to enforce singleton behaviour");
  }
}

TEST(PlainSingletons, CreateOnDemandOrRegisterTheFirstConstructed) {
  auto lazy = Lazy::Instance();
  EXPECT_TRUE(Lazy::IsValid());
  EXPECT_EQ(Lazy::Instance(), lazy);
  lazy->Clear();
  EXPECT_FALSE(Lazy::IsValid());
  EXPECT_NE(Lazy::Instance(), nullptr);

  EXPECT_EQ(Counted::Instance(), nullptr);
  {
    Counted first(1);
    Counted second(2);
    EXPECT_EQ(Counted::Instance(), &first);
    EXPECT_TRUE(Counted::IsValid());
  }
  EXPECT_FALSE(Counted::IsValid());
}
