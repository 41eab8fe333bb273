#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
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
    listeners_.push_back({id, std::make_shared<const Listener>(std::move(listener))});
    return id;
  }

  // False when id is not subscribed (any more).
  bool Unsubscribe(SubscriptionId id) {
    const auto it = Find(id);
    if (it == listeners_.end() || it->id != id) return false;
    listeners_.erase(it);
    return true;
  }

  std::size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(const Args&... args) const {
    // The list is kept in subscription order, so the walk goes by id: whatever the listeners
    // change, the next one to call is the first still subscribed after the last one called,
    // up to the newest one subscribed when the call began.
    const SubscriptionId newest = lastId_;
    for (SubscriptionId last = 0;;) {
      const auto it = Find(last + 1);
      if (it == listeners_.end() || it->id > newest) return;
      last = it->id;
      // Held for the call, as the listener may unsubscribe itself.
      const std::shared_ptr<const Listener> listener = it->listener;
      (*listener)(args...);
    }
  }

 private:
  struct Entry {
    SubscriptionId id;
    std::shared_ptr<const Listener> listener;
  };

  // The first entry whose id is not below id.
  auto Find(SubscriptionId id) const {
    return std::lower_bound(listeners_.begin(), listeners_.end(), id,
                            [](const Entry& e, SubscriptionId wanted) { return e.id < wanted; });
  }

  std::vector<Entry> listeners_;
  SubscriptionId lastId_ = 0;
};

}  // namespace sdk::ads
