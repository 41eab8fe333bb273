#pragma once

#include <string>

#include "engine/core/DataObject.h"
#include "engine/core/Fields.h"

namespace NuvixLab {

// The identifiers a build points to: store links, the attribution key and the ad placement
// ids per mobile platform. Made in the editor (shipped as assets/settings/game_setting.json)
// and only read at run time. The initial values are what a newly made asset starts with.
class GameSettingSharedInfo : public engine::DataObject {
 public:
  // Name of the icon texture as the renderer resolves it; empty for none.
  std::string DefaultIcon;
  std::string playStoreCompanyURL = "https://play.google.com/store/search?q=pub:NuvixLab&c=apps";
  // Filled by the editor tooling from the package name, not by hand.
  std::string playStoreURL;
  std::string itunesAppID;
  // Filled by the editor tooling from itunesAppID, not by hand.
  std::string itunesURL;
  // Attribution key: a secret, never written to a log or an error.
  std::string appsFlyerDevKey;
  // Ad unit ids of the mediation service. An empty id switches that ad kind off.
  std::string appLovin_PlacementID_AOS_Reward = "Rewarded_Android";
  std::string appLovin_PlacementID_AOS_Interstitial = "Interstitial_Android";
  std::string appLovin_PlacementID_AOS_Banner = "Banner_Android";
  std::string appLovin_PlacementID_IOS_Reward = "Rewarded_IOS";
  std::string appLovin_PlacementID_IOS_Interstitial = "Interstitial_IOS";
  std::string appLovin_PlacementID_IOS_Banner = "Banner_IOS";

  ENGINE_FIELDS(GameSettingSharedInfo, DefaultIcon, playStoreCompanyURL, playStoreURL, itunesAppID, itunesURL,
                appsFlyerDevKey, appLovin_PlacementID_AOS_Reward, appLovin_PlacementID_AOS_Interstitial,
                appLovin_PlacementID_AOS_Banner, appLovin_PlacementID_IOS_Reward,
                appLovin_PlacementID_IOS_Interstitial, appLovin_PlacementID_IOS_Banner)
};

}  // namespace NuvixLab
