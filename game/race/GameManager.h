#pragma once

#include <cstdint>

#include "framework/MonoSingleton.h"

namespace Korvane {

// The spine of the game: the player's progress and the flow of each stage.
class GameManager : public MonoSingleton<GameManager> {
 public:
  // Zero-based position of the stage to play in the stage list.
  int32_t WaveNumber = 0;
  // Ability levels, counted from 1 (what a player without saved progress has).
  int32_t Player_CoolTime_Level = 1;
  int32_t Player_BoosterLevel = 1;
  // 1 at race start, plus one for every computer racer that finishes first.
  int32_t Current_Player_Rank = 1;
  // True while a race is in progress.
  bool GamePlayingState = false;
};

}  // namespace Korvane
