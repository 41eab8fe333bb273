#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

// Shared between an object and every handle to it; cleared when the object is destroyed.
struct Liveness {
  bool alive = true;
};

class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Base of everything the scene owns (game objects and components).
class Object {
 public:
  Object() = default;
  // A copy is a new object: it never shares the original's liveness.
  Object(const Object&) : life_(std::make_shared<Liveness>()), alive_(true) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  // Read from the object itself (its handles read the shared copy), as the loops that ask it of
  // every behaviour in every step touch the object anyway.
  bool IsAlive() const { return alive_; }
  const std::shared_ptr<Liveness>& Life() const { return life_; }

 protected:
  void MarkDestroyed() {
    alive_ = false;
    life_->alive = false;
  }

 private:
  friend class Scene;
  std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
  bool alive_ = true;
};

// A non-owning reference to a scene object or component that knows when its target is gone:
// a handle to a destroyed target compares equal to nullptr and converts to false.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : ptr_(target) {
    if (target) life_ = static_cast<const Object*>(target)->Life();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}

  T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = Get();
    if (!p) throw MissingReferenceError("The object of this reference has been destroyed or was never set.");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when a target was stored, even if it has been destroyed since.
  bool IsSet() const { return life_ != nullptr; }
  void Reset() {
    life_.reset();
    ptr_ = nullptr;
  }

  friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
  template <class U>
  friend bool operator==(const Handle& a, const Handle<U>& b) {
    return a.Get() == b.Get();
  }
  friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

 private:
  std::shared_ptr<Liveness> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
