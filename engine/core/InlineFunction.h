#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Where a callable too large for the room goes.
enum class Overflow {
  Heap,      // onto the heap: the call still works, at the cost of an allocation
  Refused,   // nowhere: such a callable does not compile (for the hot paths that must not allocate)
};

// A move-only callable taking no argument and returning nothing, kept inside the object when it
// is at most Capacity bytes (a lambda holding a few pointers, a shared pointer or a whole
// std::function fits in 64). std::function keeps only 16 bytes in place, so nearly every delayed
// call or tween callback of the game would cost an allocation; with this one none does.
// A call on an empty one is a bug (test it with operator bool first).
template <std::size_t Capacity, Overflow WhenTooLarge = Overflow::Heap>
class InlineFunction {
 public:
  static constexpr std::size_t kCapacity = Capacity;
  static constexpr std::size_t kAlignment = alignof(void*);

  // Whether a callable of type F is kept without an allocation.
  template <class F>
  static constexpr bool kInPlace =
      sizeof(F) <= Capacity && alignof(F) <= kAlignment && std::is_nothrow_move_constructible_v<F>;

  InlineFunction() noexcept = default;
  InlineFunction(std::nullptr_t) noexcept {}  // NOLINT: a null callable, as std::function's

  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> && std::is_invocable_v<std::decay_t<F>&>)
  InlineFunction(F&& f) {  // NOLINT: implicit, as std::function's
    using Fn = std::decay_t<F>;
    if constexpr (WhenTooLarge == Overflow::Refused) {
      static_assert(sizeof(Fn) <= Capacity,
                    "the callable captures too much to be kept inline: capture a pointer or a handle to state "
                    "that already exists instead of copies of it");
      static_assert(alignof(Fn) <= kAlignment, "the callable's captures need a stricter alignment");
      static_assert(std::is_nothrow_move_constructible_v<Fn>, "the callable must move without throwing");
    }
    // An empty std::function or a null function pointer makes an empty one, as it would make an
    // empty std::function.
    if constexpr (std::is_constructible_v<bool, const Fn&>) {
      if (!static_cast<bool>(f)) return;
    }
    if constexpr (kInPlace<Fn>) {
      ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
      ops_ = &kInPlaceOps<Fn>;
    } else {
      ::new (static_cast<void*>(storage_)) Fn*(new Fn(std::forward<F>(f)));
      ops_ = &kHeapOps<Fn>;
    }
  }
  InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  void operator()() const { ops_->call(storage_); }

 private:
  struct Ops {
    void (*call)(void*);
    void (*move)(void* from, void* to) noexcept;  // leaves from destroyed
    void (*destroy)(void*) noexcept;
  };
  template <class F>
  static constexpr Ops kInPlaceOps = {
      [](void* s) { (*std::launder(static_cast<F*>(s)))(); },
      [](void* from, void* to) noexcept {
        F* f = std::launder(static_cast<F*>(from));
        ::new (to) F(std::move(*f));
        f->~F();
      },
      [](void* s) noexcept { std::launder(static_cast<F*>(s))->~F(); },
  };
  template <class F>
  static constexpr Ops kHeapOps = {
      [](void* s) { (**static_cast<F**>(s))(); },
      [](void* from, void* to) noexcept { ::new (to) F*(*static_cast<F**>(from)); },
      [](void* s) noexcept { delete *static_cast<F**>(s); },
  };

  void MoveFrom(InlineFunction& other) noexcept {
    if (!other.ops_) return;
    other.ops_->move(other.storage_, storage_);
    ops_ = std::exchange(other.ops_, nullptr);
  }
  void Reset() noexcept {
    if (ops_) std::exchange(ops_, nullptr)->destroy(storage_);
  }

  // mutable: a const one may still run a callable whose call changes its own captures, as a
  // const std::function does.
  alignas(kAlignment) mutable unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

// Kept inline or not compiled at all: for what runs in the middle of a race.
template <std::size_t Capacity>
using InlineCallback = InlineFunction<Capacity, Overflow::Refused>;

}  // namespace engine
