#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"

namespace engine {

class Engine;

// Everything loaded: the game objects in creation order and the behaviours to call.
class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& GetEngine() const { return engine_; }

  GameObject* CreateGameObject(std::string name);
  // A deep copy of original (its children and their components) placed under parent.
  // Component fields are copied; references into the copied tree are pointed at the copies by
  // each component's RemapReferences, others keep their target.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

  // Removed at the end of the current frame.
  void Destroy(Object* target);
  // Removed now: hooks run, handles turn null, the object can no longer be found.
  void DestroyImmediate(Object* target);
  // Kept, with its children, when another scene is loaded.
  void DontDestroyOnLoad(GameObject* root);

  // Replaces every object not kept by DontDestroyOnLoad with what build creates.
  // Creation hooks of the new components run once build has returned, in the order added.
  void Load(const std::function<void(Scene&)>& build);
  bool IsLoading() const { return loading_; }
  // Counts every (de)activation of objects and every change of a watched transform
  // (Transform::Watch): while it stays the same, nothing of that kind has happened.
  std::uint64_t WatchedChanges() const { return watchedChanges_; }

  // The first (in creation order) live component of type T on an active object, or nullptr.
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  // An active object by name, or nullptr.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

  // Engine loop.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunEndOfFrame();
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  // Physics events, to every enabled behaviour of target.
  void SendTriggerEnter(GameObject& target, Collider& other);
  void SendCollisionEnter(GameObject& target, Collision& collision);
  void DestroyAll();

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  void OnComponentAdded(Component* component);
  void RefreshActivation(GameObject& object);
  void Activate(Component* component);
  void CallEnable(Behaviour* b, bool enable);
  void DestroyObjectNow(GameObject* object);
  void DestroyComponentNow(Component* component);
  GameObject* CloneTree(const GameObject& original, Transform* parent, CloneMap& map);
  template <class F>
  void ForEachBehaviour(F&& f);
  // The same, over the behaviours that may have the per-step hook (a Behaviour hook bit).
  template <class F>
  void ForEachWithHook(std::uint8_t hook, F&& f);
  // Runs a hook, logging what it throws.
  template <class F>
  void Guard(Component* c, const char* hook, F&& call);

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;
  std::uint64_t watchedChanges_ = 0;
  std::vector<GameObject*> activationList_;
  // The started, enabled behaviours whose class may have FixedUpdate, Update and LateUpdate, in
  // creation order.
  std::array<std::vector<Behaviour*>, 3> hookLists_;
  bool hookListsStale_ = true;
  // The hook pass under way, if any.
  std::vector<Behaviour*>* passList_ = nullptr;
  std::uint8_t passHook_ = 0;
  std::uint64_t passNumber_ = 0;
  // Some enabled behaviour may not have had its Start yet.
  bool startsPending_ = false;
  std::vector<Component*> pendingAwake_;
  std::vector<Handle<Object>> pendingDestroy_;
  // The batch of queued destroys being carried out, and the trees being destroyed (each call
  // works on its own stretch at the end, so destroy hooks may destroy more); kept between
  // frames so that a destroy allocates nothing.
  std::vector<Handle<Object>> destroyBatch_;
  std::vector<GameObject*> destroyTrees_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  bool loading_ = false;
  bool behavioursDirty_ = false;
};

template <class T>
T* Scene::FindObjectOfType() const {
  for (const auto& o : objects_) {
    if (!o->IsAlive() || !o->ActiveInHierarchy()) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType() const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (!o->IsAlive() || !o->ActiveInHierarchy()) continue;
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
