#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/TypeName.h"

namespace NuvixLab {

// A plain object of T made on first use through T's non-public parameterless constructor
// (T declares `friend class NuvixLab::Singleton<T>;`). A T that anyone may construct cannot be
// kept single: the accessor refuses it with an invalid-operation error.
template <class T>
class Singleton {
 public:
  static T* Instance() {
    T* current = _instance().load(std::memory_order_acquire);
    if (!current) current = Create();
    return current;
  }

 private:
  static T* Create() {
    std::lock_guard<std::mutex> lock(_syncobj());
    T* current = _instance().load(std::memory_order_acquire);
    if (current) return current;
    if constexpr (std::is_default_constructible_v<T>) {
      throw std::logic_error(fmt::format(
          "{0} has at least one accesible ctor making it impossible to enforce singleton behaviour",
          engine::ShortTypeName<T>()));
    } else {
      Storage().reset(new T());
      _instance().store(Storage().get(), std::memory_order_release);
      return Storage().get();
    }
  }
  static std::atomic<T*>& _instance() {
    static std::atomic<T*> instance{nullptr};
    return instance;
  }
  static std::unique_ptr<T>& Storage() {
    static std::unique_ptr<T> storage;
    return storage;
  }
  static std::mutex& _syncobj() {
    static std::mutex m;
    return m;
  }
};

}  // namespace NuvixLab
