#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "sdk/ads/AdNetwork.h"

namespace sdk::ads {

// Where the running engine keeps its ad network: the app installs one at start-up (the
// simulated network, or the real SDK's adapter) and the game finds it through
// engine.Get<AdNetworkHost>(). It goes with the engine, before any scheduled callback could
// outlive it.
class AdNetworkHost : public engine::Subsystem {
 public:
  explicit AdNetworkHost(engine::Engine& /*engine*/) {}

  // Replaces the network installed before, if any.
  void Install(std::unique_ptr<IAdNetwork> network) { network_ = std::move(network); }
  bool HasNetwork() const { return network_ != nullptr; }
  // Throws std::logic_error when no network was installed.
  IAdNetwork& Network();

 private:
  std::unique_ptr<IAdNetwork> network_;
};

}  // namespace sdk::ads
