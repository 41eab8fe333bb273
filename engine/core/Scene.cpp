/*
 * Owns a scene's game objects and drives their components through Awake, OnEnable, Start, the
 * frame hooks, OnDisable and OnDestroy. A new component is activated at once, or waits on
 * pendingAwake_ while a Load or Instantiate is building, so hooks first run when the whole tree
 * exists. A behaviour joins the frame passes once it is enabled and RunStarts has started it.
 * Destroyed objects are marked dead and moved to a graveyard, and their memory is freed in
 * RunEndOfFrame or DestroyAll. Until then raw pointers held by a running loop stay readable, which
 * is why the loops test IsAlive after hooks instead of guarding against freed memory.
 */
#include "engine/core/Scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Depth first, with the parent ahead of its children. RefreshActivation depends on that order.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.GetTransform().Children()) CollectTree(child->GetGameObject(), out);
}
}  // namespace

Scene::Scene(Engine& engine) : engine_(engine) {
  // Room for the destroys of a busy frame, so that they allocate nothing.
  pendingDestroy_.reserve(32);
  destroyBatch_.reserve(32);
  destroyTrees_.reserve(128);
  graveyard_.reserve(128);
}

Scene::~Scene() { DestroyAll(); }

// Keeps an exception thrown by one component's hook from ending the pass for the others: it is
// logged and the caller carries on. The message can still read the component and its object after
// the hook destroyed them, because the graveyards hold both.
template <class F>
void Scene::Guard(Component* c, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} in {}.{} on \"{}\"", e.what(), c->TypeName(), hook, c->GetGameObject().Name()));
  } catch (...) {
    Log::Error(fmt::format("Unknown failure in {}.{} on \"{}\"", c->TypeName(), hook, c->GetGameObject().Name()));
  }
}

// The scene owns the object. The returned pointer stays valid when objects_ grows or is compacted,
// since only the unique_ptr moves.
GameObject* Scene::CreateGameObject(std::string name) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  return objects_.back().get();
}

void Scene::OnComponentAdded(Component* component) {
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    behaviours_.push_back(b);
    hookListsStale_ = true;
  }
  // While loading, the component is only queued. awakePending_ makes RefreshActivation leave it
  // alone until Load or Instantiate gets to it.
  if (loading_) {
    component->awakePending_ = true;
    pendingAwake_.push_back(component);
  } else if (component->GetGameObject().ActiveInHierarchy()) {
    Activate(component);
  }
}

// May be called repeatedly for one component: awakeCalled_ and enabledCalled_ let each hook
// through only when it is due. On an inactive object the callers hold Awake back until the object
// becomes active.
void Scene::Activate(Component* component) {
  if (!component->IsAlive()) return;
  if (!component->awakeCalled_) {
    // Set before the hook runs, so an Awake that leads back here does not run twice.
    component->awakeCalled_ = true;
    Guard(component, "Awake", [&] { component->Awake(); });
  }
  // Everything is tested again here because Awake may have destroyed or disabled the behaviour, or
  // deactivated its object.
  auto* b = dynamic_cast<Behaviour*>(component);
  if (b && b->IsAlive() && b->enabled_ && !b->enabledCalled_ && b->GetGameObject().ActiveInHierarchy())
    CallEnable(b, true);
}

// The flag changes before the hook is called, so code reached from OnEnable or OnDisable already
// sees the new state and does not repeat the call.
void Scene::CallEnable(Behaviour* b, bool enable) {
  b->enabledCalled_ = enable;
  hookListsStale_ = true;
  // One switched on during a pass of a hook it has still gets it this time.
  if (enable && passList_ && b->startCalled_ && (b->frameHooks_ & passHook_)) passList_->push_back(b);
  if (enable) {
    // Start runs once in a behaviour's life, so switching it on again after Start asks for no
    // further RunStarts pass.
    if (!b->startCalled_) startsPending_ = true;
    Guard(b, "OnEnable", [&] { b->OnEnable(); });
  } else {
    Guard(b, "OnDisable", [&] { b->OnDisable(); });
  }
}

// Brings a tree in line with a changed active state: components of active objects are activated,
// behaviours of inactive ones get OnDisable and lose their routines.
void Scene::RefreshActivation(GameObject& object) {
  // The tree goes on a list kept between calls, by index: hooks may refresh other trees,
  // which stack theirs above this one and take them off again.
  const std::size_t first = activationList_.size();
  CollectTree(object, activationList_);
  const std::size_t end = activationList_.size();
  struct Unstack {
    std::vector<GameObject*>& list;
    std::size_t size;
    ~Unstack() { list.resize(size); }
  } unstack{activationList_, first};
  // Parents come before their children, so each one sees its parent's new state. All of the
  // tree is brought up to date before any hook runs, since a hook may look anywhere in it.
  for (std::size_t k = first; k < end; ++k) activationList_[k]->RefreshActiveInHierarchy();
  ++watchedChanges_;
  for (std::size_t k = first; k < end; ++k) {
    GameObject* o = activationList_[k];
    if (!o->IsAlive()) continue;
    const bool active = o->ActiveInHierarchy();
    // Index loop: hooks may add components.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->IsAlive()) continue;
      if (active) {
        if (!c->awakePending_) Activate(c);
      } else if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->enabledCalled_) CallEnable(b, false);
        // Done even for a behaviour that was not enabled, as CallEnable itself does not stop
        // routines.
        engine_.GetScheduler().StopRoutines(b);
      }
    }
  }
}

// Copies a tree in three steps: clone everything, point references inside the copy at the copied
// parts, then run Awake. The caller's pending list is set aside meanwhile, so that pendingAwake_
// holds just this copy's components for the remapping.
GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
  const bool wasLoading = loading_;
  auto outerPending = std::move(pendingAwake_);
  pendingAwake_.clear();
  loading_ = true;
  GameObject* copy = nullptr;
  CloneMap map;
  try {
    copy = CloneTree(original, parent, map);
    for (Component* c : pendingAwake_) Guard(c, "RemapReferences", [&] { c->RemapReferences(map); });
  } catch (...) {
    // The outer state is restored before the exception goes on. A flag left set in awakePending_
    // would make RefreshActivation skip that component from then on.
    loading_ = wasLoading;
    auto mine = std::move(pendingAwake_);
    pendingAwake_ = std::move(outerPending);
    for (Component* c : mine) c->awakePending_ = false;
    throw;
  }
  // Only the root is renamed: a copy of "Orb" is "Orb(Clone)", while its children keep their
  // names.
  copy->SetName(original.Name() + "(Clone)");
  loading_ = wasLoading;
  auto mine = std::move(pendingAwake_);
  pendingAwake_ = std::move(outerPending);
  // Inside an outer Load or Instantiate the components keep awakePending_ and join the outer list,
  // so their Awake waits for the outer build to finish.
  if (wasLoading) {
    pendingAwake_.insert(pendingAwake_.end(), mine.begin(), mine.end());
  } else {
    // Walks the local list, because an Awake may itself call Instantiate and use pendingAwake_
    // again.
    for (Component* c : mine) {
      c->awakePending_ = false;
      if (c->IsAlive() && c->GetGameObject().ActiveInHierarchy()) Activate(c);
    }
  }
  return copy;
}

// Records each original with its copy in map as it goes. Remapping has to wait until the recursion
// ends, since a component may refer to a part of the tree that is copied later.
GameObject* Scene::CloneTree(const GameObject& original, Transform* parent, CloneMap& map) {
  GameObject* copy = CreateGameObject(original.Name());
  map.Add(&original, copy);
  map.Add(&original.GetTransform(), &copy->GetTransform());
  copy->tag_ = original.tag_;
  copy->activeSelf_ = original.activeSelf_;
  Transform& t = copy->GetTransform();
  if (parent) {
    t.parent_ = parent;
    parent->children_.push_back(&t);
  }
  // Needs the parent link and activeSelf_ set above, because components attached below are
  // activated or not by this state.
  copy->RefreshActiveInHierarchy();
  const Transform& ot = original.GetTransform();
  t.localPosition_ = ot.localPosition_;
  t.localRotation_ = ot.localRotation_;
  t.localScale_ = ot.localScale_;
  // Index 0 is passed over: the new object already has its transform, which is mapped and filled
  // in above.
  for (std::size_t i = 1; i < original.components_.size(); ++i) {
    const Component& oc = *original.components_[i];
    if (!oc.IsAlive()) continue;
    if (!oc.cloner_) throw std::logic_error("Cannot copy a " + oc.TypeName() + ": it has no copy constructor.");
    auto clone = oc.cloner_(oc);
    map.Add(&oc, clone.get());
    copy->AttachComponent(std::move(clone), oc.typeName_);
  }
  for (Transform* child : ot.Children()) CloneTree(child->GetGameObject(), &t, map);
  return copy;
}

// Only queues the target; RunEndOfFrame destroys it, and until then it stays alive and keeps
// getting hooks. A component may be queued twice, in which case the second entry finds it dead and
// does nothing.
void Scene::Destroy(Object* target) {
  if (!target || !target->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    if (go->destroyQueued_) return;
    go->destroyQueued_ = true;
  }
  pendingDestroy_.emplace_back(target);
}

void Scene::DestroyImmediate(Object* target) {
  if (!target || !target->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    DestroyObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    DestroyComponentNow(c);
  }
}

// Works in separate passes over the tree: every OnDisable, then every OnDestroy, then the marking
// as dead. Hooks can therefore still reach the rest of the tree. If this tree fills entries 0 to 2
// and a hook destroys another tree of two, that one uses 3 and 4 and cuts the list back to 3
// before returning here.
void Scene::DestroyObjectNow(GameObject* object) {
  if (!object->IsAlive()) return;
  // Index loops over this call's stretch: hooks may destroy other trees, which append to the list.
  const std::size_t first = destroyTrees_.size();
  CollectTree(*object, destroyTrees_);
  const std::size_t last = destroyTrees_.size();
  for (std::size_t t = first; t < last; ++t) {
    GameObject* o = destroyTrees_[t];
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get()); b && b->IsAlive() && b->enabledCalled_)
        CallEnable(b, false);
  }
  for (std::size_t t = first; t < last; ++t) {
    GameObject* o = destroyTrees_[t];
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // A component that never had Awake gets no OnDestroy either.
      if (c->IsAlive() && c->awakeCalled_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
  }
  for (std::size_t t = first; t < last; ++t) {
    GameObject* o = destroyTrees_[t];
    for (auto& c : o->components_) {
      if (!c->IsAlive()) continue;
      c->MarkDestroyed();
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        engine_.GetScheduler().StopRoutines(b);
        engine_.GetScheduler().CancelInvokes(b);
        behavioursDirty_ = true;
      }
    }
    o->MarkDestroyed();
  }
  destroyTrees_.resize(first);
  // Only the root is unlinked. Links inside the tree can stay, as all of it goes to the graveyard
  // together.
  if (Transform* parent = object->GetTransform().GetParent()) {
    parent->DetachChild(&object->GetTransform());
    object->GetTransform().parent_ = nullptr;
  }
  // One pass over the scene's list, whatever the size of the tree.
  std::size_t kept = 0;
  // Survivors slide down in their old order: with A, x, y, B and x, y dead, B moves to index 1 and
  // the list is cut to 2.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i]->IsAlive()) {
      if (kept != i) objects_[kept] = std::move(objects_[i]);
      ++kept;
    } else {
      graveyard_.push_back(std::move(objects_[i]));
    }
  }
  objects_.resize(kept);
  // The list holds raw pointers, so dead entries must leave it before the graveyard is emptied.
  std::erase_if(pendingAwake_, [](Component* c) { return !c->IsAlive(); });
}

void Scene::DestroyComponentNow(Component* component) {
  if (dynamic_cast<Transform*>(component))
    throw std::logic_error("A transform cannot be removed from its object; destroy the object instead.");
  auto* b = dynamic_cast<Behaviour*>(component);
  if (b && b->enabledCalled_) CallEnable(b, false);
  if (component->awakeCalled_) Guard(component, "OnDestroy", [&] { component->OnDestroy(); });
  // One of the hooks above may have destroyed the component already, and then the rest has been
  // done.
  if (!component->IsAlive()) return;
  component->MarkDestroyed();
  if (b) {
    engine_.GetScheduler().StopRoutines(b);
    engine_.GetScheduler().CancelInvokes(b);
    behavioursDirty_ = true;
  }
  auto& list = component->GetGameObject().components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
  if (it != list.end()) {
    componentGraveyard_.push_back(std::move(*it));
    list.erase(it);
  }
  std::erase_if(pendingAwake_, [](Component* c) { return !c->IsAlive(); });
}

// Load reads this flag on objects without a parent, so it has no effect on a child whose root is
// unmarked.
void Scene::DontDestroyOnLoad(GameObject* root) {
  if (root && root->IsAlive()) root->surviveLoads_ = true;
}

void Scene::Load(const std::function<void(Scene&)>& build) {
  // Collected first because DestroyObjectNow rewrites objects_. A root that an earlier one's hook
  // has destroyed is skipped there by its IsAlive test.
  std::vector<GameObject*> doomed;
  for (const auto& o : objects_)
    if (o->GetTransform().GetParent() == nullptr && !o->surviveLoads_) doomed.push_back(o.get());
  for (GameObject* o : doomed) DestroyObjectNow(o);

  loading_ = true;
  try {
    build(*this);
  } catch (...) {
    loading_ = false;
    for (Component* c : pendingAwake_) c->awakePending_ = false;
    pendingAwake_.clear();
    throw;
  }
  loading_ = false;
  auto pending = std::move(pendingAwake_);
  pendingAwake_.clear();
  // All flags are cleared before the first Awake, so a hook that activates an object can wake
  // components further down the list. Activate does not wake them again when the loop reaches
  // them.
  for (Component* c : pending) c->awakePending_ = false;
  for (Component* c : pending)
    if (c->IsAlive() && c->GetGameObject().ActiveInHierarchy()) Activate(c);
}

// Searches in creation order and returns the first match; inactive objects are not found.
GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->IsAlive() && o->ActiveInHierarchy() && o->Name() == name) return o.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->IsAlive() && o->ActiveInHierarchy() && o->CompareTag(tag)) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o->IsAlive() && o->ActiveInHierarchy() && o->CompareTag(tag)) out.push_back(o.get());
  return out;
}

template <class F>
void Scene::ForEachBehaviour(F&& f) {
  // Behaviours added during the pass wait for the next one; destroyed ones are skipped.
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->IsAlive()) f(b);
  }
}

template <class F>
void Scene::ForEachWithHook(std::uint8_t hook, F&& f) {
  if (hookListsStale_) {
    hookListsStale_ = false;
    // List h holds the behaviours with hook bit 1 << h.
    for (std::size_t h = 0; h < hookLists_.size(); ++h) {
      hookLists_[h].clear();
      for (Behaviour* b : behaviours_)
        if (b->IsAlive() && b->enabledCalled_ && b->startCalled_ && (b->frameHooks_ >> h & 1u))
          hookLists_[h].push_back(b);
    }
  }
  // hook must have exactly one bit set: 4 is binary 100, with two trailing zeros, so it selects
  // list 2, which was filled by testing bit 2.
  std::vector<Behaviour*>& list = hookLists_[static_cast<std::size_t>(std::countr_zero(hook))];
  // The list is only rebuilt before a pass, never during one; behaviours switched on during the
  // pass are added at its end (and switched off ones skipped), each called at most once.
  ++passNumber_;
  passList_ = &list;
  passHook_ = hook;
  struct EndPass {
    Scene& scene;
    ~EndPass() { scene.passList_ = nullptr; }
  } endPass{*this};
  for (std::size_t i = 0; i < list.size(); ++i) {
    Behaviour* b = list[i];
    // A behaviour switched off and on again during the pass is in the list twice; the pass number
    // stops the second call.
    if (!b->IsAlive() || !(b->frameHooks_ & hook) || b->lastPass_ == passNumber_) continue;
    b->lastPass_ = passNumber_;
    f(b);
  }
}

void Scene::RunStarts() {
  if (!startsPending_) return;
  // Cleared before the hooks run, so that a Start which enables an unstarted behaviour can set it
  // again for the next call.
  startsPending_ = false;
  hookListsStale_ = true;  // the started ones join the per-step lists
  ForEachBehaviour([&](Behaviour* b) {
    if (b->enabledCalled_ && !b->startCalled_) {
      b->startCalled_ = true;
      Guard(b, "Start", [&] { b->Start(); });
    }
  });
}

void Scene::RunFixedUpdate() {
  ForEachWithHook(Behaviour::kFixedUpdateHook, [&](Behaviour* b) {
    // The state is checked at the time of the call, since a hook earlier in the pass may have
    // disabled this behaviour while it is still listed.
    if (b->enabledCalled_ && b->startCalled_) Guard(b, "FixedUpdate", [&] { b->FixedUpdate(); });
  });
}

void Scene::RunUpdate() {
  ForEachWithHook(Behaviour::kUpdateHook, [&](Behaviour* b) {
    if (b->enabledCalled_ && b->startCalled_) Guard(b, "Update", [&] { b->Update(); });
  });
}

void Scene::RunLateUpdate() {
  ForEachWithHook(Behaviour::kLateUpdateHook, [&](Behaviour* b) {
    if (b->enabledCalled_ && b->startCalled_) Guard(b, "LateUpdate", [&] { b->LateUpdate(); });
  });
}

void Scene::SendApplicationPause(bool paused) {
  ForEachBehaviour([&](Behaviour* b) {
    // Awake is enough here: disabled behaviours are told too, unlike in the frame passes.
    if (b->AwakeCalled()) Guard(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
  });
}

void Scene::SendApplicationFocus(bool focused) {
  ForEachBehaviour([&](Behaviour* b) {
    if (b->AwakeCalled()) Guard(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
  });
}

void Scene::SendApplicationQuit() {
  ForEachBehaviour([&](Behaviour* b) {
    if (b->AwakeCalled()) Guard(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
  });
}

void Scene::SendTriggerEnter(GameObject& target, Collider& other) {
  if (!target.IsAlive()) return;
  // Goes by index and reads the size each time, because a hook may add components to the target
  // and reallocate its list.
  for (std::size_t i = 0; i < target.components_.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(target.components_[i].get()); b && b->IsAlive() && b->enabledCalled_)
      Guard(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); });
}

void Scene::SendCollisionEnter(GameObject& target, Collision& collision) {
  if (!target.IsAlive()) return;
  for (std::size_t i = 0; i < target.components_.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(target.components_[i].get()); b && b->IsAlive() && b->enabledCalled_)
      Guard(b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); });
}

void Scene::RunEndOfFrame() {
  // Destroy hooks may queue further destroys; run until none is left.
  while (!pendingDestroy_.empty()) {
    // Swapping leaves pendingDestroy_ free to take new entries while the batch is walked, and both
    // vectors keep their capacity.
    destroyBatch_.swap(pendingDestroy_);
    for (auto& h : destroyBatch_)
      if (Object* o = h.Get()) DestroyImmediate(o);
    destroyBatch_.clear();
  }
  // Must come before the graveyards are cleared: the test reads the dead behaviours, whose memory
  // is freed just below.
  if (behavioursDirty_) {
    std::erase_if(behaviours_, [](Behaviour* b) { return !b->IsAlive(); });
    behavioursDirty_ = false;
    hookListsStale_ = true;
  }
  graveyard_.clear();
  componentGraveyard_.clear();
}

// Repeats until no object is left, because hooks run during the teardown may create new ones.
void Scene::DestroyAll() {
  while (!objects_.empty()) {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
      if (o->GetTransform().GetParent() == nullptr) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyObjectNow(r);
  }
  pendingDestroy_.clear();
  behaviours_.clear();
  hookListsStale_ = true;
  graveyard_.clear();
  componentGraveyard_.clear();
}

}  // namespace engine
