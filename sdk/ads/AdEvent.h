#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace sdk::ads {

using SubscriptionId = std::uint64_t;

// A callback list: any number of listeners, called in the order they subscribed.
// A listener may subscribe or unsubscribe listeners (itself included) while it runs: one
// removed during a call is not called afterwards, one added is first called next time.
template <class... Args>
class AdEvent {
 public:
  using Listener = std::function<void(Args...)>;

  SubscriptionId Subscribe(Listener listener) {
    const SubscriptionId id = ++lastId_;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }

  // False when id is not subscribed (any more).
  bool Unsubscribe(SubscriptionId id) {
    const auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
  }

  std::size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(const Args&... args) const {
    // Walk a copy, so listeners changing the list cannot invalidate the walk.
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& entry : snapshot) {
      if (!IsSubscribed(entry.id)) continue;
      entry.listener(args...);
    }
  }

 private:
  struct Entry {
    SubscriptionId id;
    Listener listener;
  };

  bool IsSubscribed(SubscriptionId id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; });
  }

  std::vector<Entry> listeners_;
  SubscriptionId lastId_ = 0;
};

}  // namespace sdk::ads
