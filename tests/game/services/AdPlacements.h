#pragma once

// The placements and the frame the ads tests set the game up with.
namespace adtest {

inline constexpr float kFrame = 0.02f;
inline constexpr const char* kInter = "inter-main";
inline constexpr const char* kReward = "reward-main";
inline constexpr const char* kBanner = "banner-main";

}  // namespace adtest
