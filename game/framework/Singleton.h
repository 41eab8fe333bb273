#pragma once

#include <memory>

// A plain object of T made on first use with its public parameterless constructor.
// Clear() forgets it; the next Instance() makes a new one.
template <class T>
class Singleton {
 public:
  static std::shared_ptr<T> Instance() {
    if (!InInstance()) InInstance() = std::make_shared<T>();
    return InInstance();
  }
  static bool IsValid() { return InInstance() != nullptr; }
  void Clear() { InInstance().reset(); }

 protected:
  static std::shared_ptr<T>& InInstance() {
    static std::shared_ptr<T> instance;
    return instance;
  }
};
