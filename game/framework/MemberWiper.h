#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"

// The destroy-time wipe of BaseMonoBehaviour. A component lists its members once:
//
//   void WipeMembers(MemberWiper& wipe) override { Base::WipeMembers(wipe); wipe(a, list, name); }
//
// and each listed member is handled by its type:
// - numbers, booleans and characters keep their values;
// - a shared container (a list or map held through shared_ptr) is emptied in place, so whoever
//   shares it sees it empty, and then the reference is dropped;
// - lists, arrays, maps and sets held by value are emptied (array elements reset);
// - references (handles, shared_ptr, std::function, optional) become nothing;
// - text, enumerations and structures are reset to their empty or zero value.
// A member of a type with no rule here does not compile.
class MemberWiper {
 public:
  template <class... Members>
  void operator()(Members&... members) {
    (Wipe(members), ...);
  }

 private:
  template <class T>
  struct IsContainer : std::false_type {};
  template <class T, class A>
  struct IsContainer<std::vector<T, A>> : std::true_type {};
  template <class K, class V, class C, class A>
  struct IsContainer<std::map<K, V, C, A>> : std::true_type {};
  template <class K, class V, class H, class E, class A>
  struct IsContainer<std::unordered_map<K, V, H, E, A>> : std::true_type {};
  template <class K, class C, class A>
  struct IsContainer<std::set<K, C, A>> : std::true_type {};
  template <class K, class H, class E, class A>
  struct IsContainer<std::unordered_set<K, H, E, A>> : std::true_type {};

  template <class T>
  struct IsArray : std::false_type {};
  template <class T, std::size_t N>
  struct IsArray<std::array<T, N>> : std::true_type {};

  template <class T>
  static void Wipe(T& member) {
    if constexpr (std::is_arithmetic_v<T>) {
      // Primitive values are kept.
    } else if constexpr (std::is_enum_v<T>) {
      member = T{};
    } else if constexpr (IsContainer<T>::value) {
      member.clear();
    } else if constexpr (IsArray<T>::value) {
      member.fill(typename T::value_type{});
    } else {
      WipeReference(member);
    }
  }

  template <class T>
  static void WipeReference(std::shared_ptr<T>& member) {
    if constexpr (IsContainer<std::remove_const_t<T>>::value && !std::is_const_v<T>) {
      if (member) member->clear();
    }
    member.reset();
  }
  template <class T>
  static void WipeReference(engine::Handle<T>& member) {
    member.Reset();
  }
  template <class T>
  static void WipeReference(std::optional<T>& member) {
    member.reset();
  }
  template <class S>
  static void WipeReference(std::function<S>& member) {
    member = nullptr;
  }
  static void WipeReference(std::string& member) { member.clear(); }
  template <class T>
    requires(std::is_class_v<T> && std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>)
  static void WipeReference(T& member) {
    member = T{};
  }
};
