#pragma once

#include <unordered_map>

#include "engine/core/Object.h"

namespace engine {

// During Scene::Instantiate: which copy stands for which original, for every object and
// component of the copied tree. A copied component points its references into its own copy
// through Remap; references to anything outside the tree stay as they are.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  Object* CopyOf(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  template <class T>
  void Remap(Handle<T>& reference) const {
    if (T* target = reference.Get())
      if (Object* copy = CopyOf(target)) reference = Handle<T>(dynamic_cast<T*>(copy));
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
