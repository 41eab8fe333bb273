/*
 * Checks how AdEvent calls its listeners, and how ad error codes and SDK keys are turned into
 * text. The event tests let listeners push lines into a local vector, so one comparison covers who
 * was called, with which arguments and in what order. Two of them change the list or invoke the
 * event from inside a running listener. The AdTypes tests walk tables of inputs and expected
 * texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdTypes.h"

using namespace sdk::ads;

namespace {

TEST(AdEventTest, CallsEveryListenerInSubscriptionOrder) {
  AdEvent<const std::string&, int> event;
  std::vector<std::string> calls;
  // An event without listeners must accept a call. The list compared below has just the two later
  // entries.
  event.Invoke("nobody listens", 0);
  event.Subscribe([&](const std::string& id, int n) { calls.push_back("a " + id + " " + std::to_string(n)); });
  event.Subscribe([&](const std::string& id, int n) { calls.push_back("b " + id + " " + std::to_string(n)); });
  event.Invoke("inter", 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a inter 3", "b inter 3"}));
  EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST(AdEventTest, UnsubscribedListenersAreNotCalled) {
  AdEvent<int> event;
  std::vector<std::string> calls;
  const SubscriptionId first = event.Subscribe([&](int) { calls.push_back("first"); });
  event.Subscribe([&](int) { calls.push_back("second"); });
  EXPECT_TRUE(event.Unsubscribe(first));
  EXPECT_FALSE(event.Unsubscribe(first)) << "a second unsubscribe finds nothing";
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST(AdEventTest, ListenersMayChangeTheListWhileCalled) {
  AdEvent<int> event;
  std::vector<std::string> calls;
  // Declared before the listeners because the first one captures it by reference. The real id is
  // stored before the first Invoke, so that listener removes the right entry.
  SubscriptionId second = 0;
  event.Subscribe([&](int) {
    calls.push_back("first");
    event.Unsubscribe(second);
    event.Subscribe([&](int) { calls.push_back("added"); });
  });
  second = event.Subscribe([&](int) { calls.push_back("second"); });
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "removed is not called, added waits for the next call";
  calls.clear();
  // The first listener runs again and subscribes another "added", which also waits. Only the one
  // from the previous call answers, so "added" appears once.
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(AdEventTest, AListenerMayUnsubscribeItselfAndInvokeAgainWhileCalled) {
  AdEvent<int> event;
  std::vector<std::string> calls;
  SubscriptionId once = 0;
  // Holds enough to live outside the function's own small buffer.
  const std::string label(40, 'x');
  once = event.Subscribe([&, label](int n) {
    event.Unsubscribe(once);
    // Reads the captured label after the listener has removed itself, so its captures must outlive
    // the Unsubscribe call.
    calls.push_back("once " + std::to_string(n) + " " + std::to_string(label.size()));
    if (n == 1) event.Invoke(2);
  });
  event.Subscribe([&](int n) { calls.push_back("always " + std::to_string(n)); });
  event.Invoke(1);
  // The nested Invoke(2) finds "once" already gone and calls just "always", before the outer call
  // reaches it with 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"once 1 40", "always 2", "always 1"}));
  EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(AdTypesTest, ErrorCodesHaveTheirNamesAndNumbers) {
  struct Case {
    ErrorCode code;
    int number;
    const char* name;
  };
  const Case cases[] = {
      {ErrorCode::Unknown, -1, "Unknown"},
      {ErrorCode::NotInitialized, -5, "NotInitialized"},
      {ErrorCode::FullscreenAdAlreadyShowing, -23, "FullscreenAdAlreadyShowing"},
      {ErrorCode::FullscreenAdNotReady, -24, "FullscreenAdNotReady"},
      {ErrorCode::NetworkError, -1000, "NetworkError"},
      {ErrorCode::NetworkTimeout, -1001, "NetworkTimeout"},
      {ErrorCode::NoNetwork, -1009, "NoNetwork"},
      {ErrorCode::AdDisplayFailed, -4205, "AdDisplayFailed"},
      {ErrorCode::AdLoadFailed, -5001, "AdLoadFailed"},
      {ErrorCode::InvalidPlacementId, -5603, "InvalidPlacementId"},
      {ErrorCode::NoFill, 204, "NoFill"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.code), c.number) << c.name;
    EXPECT_EQ(ErrorCodeName(c.code), c.name);
  }
  EXPECT_EQ(ErrorCodeName(static_cast<ErrorCode>(12345)), "Unlisted");
}

TEST(AdTypesTest, MaskedSdkKeyShowsAtMostItsLastFourCharacters) {
  struct Case {
    const char* key;
    const char* masked;
  };
  // The limit lies between 11 and 12 characters: "elevenchars" stays fully hidden, while
  // "twelve-chars" shows "hars".
  const Case cases[] = {
      {"", "(none)"},
      {"short", "****"},
      {"elevenchars", "****"},
      {"twelve-chars", "****hars"},
      {"kv-sim-7Qm2Xw9rTz4LpB8nVc3HsYd6JfKa1Ue5", "****1Ue5"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskSdkKey(c.key), c.masked) << c.key;
}

}  // namespace
