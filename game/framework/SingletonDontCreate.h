#pragma once

// A plain object of T that registers itself: the first one constructed is the instance;
// later ones are not stored. The accessor never creates one.
template <class T>
class SingletonDontCreate {
 public:
  static T* Instance() { return InInstance(); }
  static bool IsValid() { return InInstance() != nullptr; }
  void Clear() { InInstance() = nullptr; }

 protected:
  SingletonDontCreate() {
    if (!InInstance()) InInstance() = static_cast<T*>(this);
  }
  // The stored object forgets itself when it goes, so the accessor never hands out a dead one.
  ~SingletonDontCreate() {
    if (InInstance() == static_cast<T*>(this)) InInstance() = nullptr;
  }
  SingletonDontCreate(const SingletonDontCreate&) = delete;
  SingletonDontCreate& operator=(const SingletonDontCreate&) = delete;

  static T*& InInstance() {
    static T* instance = nullptr;
    return instance;
  }
};
