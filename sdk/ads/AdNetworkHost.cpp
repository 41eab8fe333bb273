/*
 * Gives callers the installed network by reference, so they need no null check.
 */
#include "sdk/ads/AdNetworkHost.h"

#include <stdexcept>

namespace sdk::ads {

IAdNetwork& AdNetworkHost::Network() {
  if (!network_) throw std::logic_error("No ad network is installed: the app installs one at start-up.");
  return *network_;
}

}  // namespace sdk::ads
