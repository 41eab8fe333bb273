#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// A void() callable kept inside its owner, never on the heap: its captures may take up to
// Capacity bytes, checked when it is made. Tweens are started in the middle of a race (a morph,
// a button's slide), where a std::function holding a few handles would allocate every time.
// Move-only; a call on an empty one is a bug (test it with operator bool first).
template <std::size_t Capacity>
class InlineCallback {
 public:
  static constexpr std::size_t kCapacity = Capacity;
  static constexpr std::size_t kAlignment = alignof(void*);

  InlineCallback() noexcept = default;
  InlineCallback(std::nullptr_t) noexcept {}

  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineCallback> && std::is_invocable_v<std::decay_t<F>&>)
  InlineCallback(F&& f) {
    using Stored = std::decay_t<F>;
    static_assert(sizeof(Stored) <= Capacity,
                  "the callback captures too much to be kept inline: capture a pointer or a handle to state "
                  "that already exists instead of copies of it");
    static_assert(alignof(Stored) <= kAlignment, "the callback's captures need a stricter alignment");
    static_assert(std::is_nothrow_move_constructible_v<Stored>, "the callback must move without throwing");
    // An empty std::function or a null function pointer makes an empty callback, as it would
    // make an empty std::function.
    if constexpr (std::is_constructible_v<bool, const Stored&>) {
      if (!static_cast<bool>(f)) return;
    }
    ::new (static_cast<void*>(storage_)) Stored(std::forward<F>(f));
    ops_ = &kOps<Stored>;
  }

  InlineCallback(InlineCallback&& other) noexcept { Take(other); }
  InlineCallback& operator=(InlineCallback&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  InlineCallback& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  InlineCallback(const InlineCallback&) = delete;
  InlineCallback& operator=(const InlineCallback&) = delete;
  ~InlineCallback() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  void operator()() const { ops_->call(storage_); }

 private:
  struct Ops {
    void (*call)(void* self);
    void (*move)(void* from, void* to) noexcept;
    void (*destroy)(void* self) noexcept;
  };

  template <class Stored>
  static constexpr Ops kOps = {
      [](void* self) { (*std::launder(static_cast<Stored*>(self)))(); },
      [](void* from, void* to) noexcept {
        Stored* source = std::launder(static_cast<Stored*>(from));
        ::new (to) Stored(std::move(*source));
        source->~Stored();
      },
      [](void* self) noexcept { std::launder(static_cast<Stored*>(self))->~Stored(); },
  };

  void Reset() noexcept {
    if (!ops_) return;
    const Ops* ops = std::exchange(ops_, nullptr);
    ops->destroy(storage_);
  }
  // Leaves other empty.
  void Take(InlineCallback& other) noexcept {
    if (!other.ops_) return;
    other.ops_->move(other.storage_, storage_);
    ops_ = std::exchange(other.ops_, nullptr);
  }

  // mutable: a const callback may still run a callable whose call changes its own captures,
  // as a const std::function does.
  alignas(kAlignment) mutable std::byte storage_[Capacity];
  const Ops* ops_ = nullptr;
};

// What tweens run on start, update, cycle end and completion: a handle or two, a pointer and a
// few values, or a whole std::function<void()>, fit.
using TweenCallback = InlineCallback<64>;

}  // namespace engine
