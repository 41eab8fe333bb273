#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// A list of listeners a widget calls when something happens to it (a click, a new value).
// Listeners run in the order added. A listener may add or remove listeners, or invoke the event
// again: each Invoke works on the list as it was when the call began. A listener that throws
// is logged at error level and the rest of the list still runs.
//
// An Invoke allocates nothing: instead of copying the list, it walks the entries there were when
// it began, and a listener removed meanwhile stays in place (still called by the Invokes already
// under way) until the list is next changed with no Invoke running. Each function has a place of its own, so one that adds listeners while it runs is
// not moved under its own feet.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  Event() = default;
  // A copy (a cloned widget's) has the listeners that are in the list now.
  Event(const Event& other) : lastId_(other.lastId_) {
    for (const Entry& e : other.listeners_)
      if (!e.removed) listeners_.push_back({e.id, std::make_unique<Listener>(*e.fn)});
  }
  Event& operator=(const Event& other) {
    if (this != &other) {
      Event copy(other);
      RemoveAllListeners();
      for (Entry& e : copy.listeners_) listeners_.push_back(std::move(e));
      lastId_ = copy.lastId_;
    }
    return *this;
  }

  // Returns an id for RemoveListener; an empty function is ignored (id 0).
  ListenerId AddListener(Listener listener) {
    if (!listener) return 0;
    Prune();
    listeners_.push_back({++lastId_, std::make_unique<Listener>(std::move(listener))});
    return lastId_;
  }
  void RemoveListener(ListenerId id) {
    for (Entry& e : listeners_)
      if (e.id == id) Remove(e);
    Prune();
  }
  void RemoveAllListeners() {
    for (Entry& e : listeners_) Remove(e);
    Prune();
  }
  std::size_t ListenerCount() const {
    std::size_t count = 0;
    for (const Entry& e : listeners_) count += e.removed ? 0 : 1;
    return count;
  }

  void Invoke(Args... args) const {
    ++invoking_;
    const std::uint64_t invoke = ++invokes_;
    const std::size_t count = listeners_.size();
    struct Done {
      int& invoking;
      ~Done() { --invoking; }
    } done{invoking_};
    for (std::size_t i = 0; i < count; ++i) {
      const Entry& e = listeners_[i];
      // Removed before this Invoke began: not in its list.
      if (e.removed && e.removedAfter < invoke) continue;
      const Listener* fn = e.fn.get();
      // As with a behaviour's hooks: a listener that fails is logged, and the others still run.
      try {
        (*fn)(args...);
      } catch (const std::exception& error) {
        Log::Error(std::string(error.what()) + " in a UI event listener");
      } catch (...) {
        Log::Error("Unknown failure in a UI event listener");
      }
    }
  }

 private:
  struct Entry {
    ListenerId id;
    std::unique_ptr<Listener> fn;
    bool removed = false;
    // The count of Invokes begun when it was removed.
    std::uint64_t removedAfter = 0;
  };
  void Remove(Entry& e) {
    if (e.removed) return;
    e.removed = true;
    e.removedAfter = invokes_;
  }
  // Drops the removed entries, unless an Invoke may still be walking them.
  void Prune() {
    if (invoking_ == 0) std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
  }

  std::vector<Entry> listeners_;
  ListenerId lastId_ = 0;
  mutable int invoking_ = 0;
  mutable std::uint64_t invokes_ = 0;
};

}  // namespace engine
