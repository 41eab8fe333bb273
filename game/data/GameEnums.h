#pragma once

#include <cstdint>

// The game's vocabulary. The numbers are part of the data (tables store them as integers, and
// lists and editor arrays are laid out in these orders): never renumber them.
namespace Korvane {

// The nine forms of a racer.
enum class TransformerType : int32_t {
  HUMAN = 0,
  CAR = 1,
  BIKE = 2,
  OFFROAD = 3,
  SNOW = 4,
  WATER = 5,
  DESTROYER = 6,
  HELICOPTER = 7,
  FLYING = 8,
};
inline constexpr int32_t kTransformerTypeCount = 9;

// The terrain under a racer; set by the trigger volume of the same tag.
// Not the same numbering as MapObjectType: OFFROAD is 2 here and 1 there.
enum class MapEventType : int32_t {
  ROAD = 0,
  PATHWAY = 1,
  OFFROAD = 2,
  SNOW = 3,
  WATER = 4,
  STAIR = 5,
};
inline constexpr int32_t kMapEventTypeCount = 6;

// The kind of a track segment; indexes the segment templates.
enum class MapObjectType : int32_t {
  ROAD = 0,
  OFFROAD = 1,
  SNOW = 2,
  WATER = 3,
  PATHWAY_1 = 4,
  PATHWAY_2 = 5,
  JUMP_ROAD = 6,
  STAIR_UP = 7,
  STAIR_DOWN = 8,
  WALL_UP = 9,
  WALL_DOWN = 10,
  TRAIN = 11,
  TRAIN_BRIDGE = 12,
  TRAIN_BRIDGE_OBSTACLE_1 = 13,
  TRAIN_BRIDGE_OBSTACLE_2 = 14,
  TRAIN_BRIDGE_OBSTACLE_3 = 15,
  ROAD_OBSTACLE_1 = 16,
  ROAD_OBSTACLE_2 = 17,
  ROAD_OBSTACLE_3 = 18,
  SNOW_OBSTACLE_1 = 19,
  SNOW_OBSTACLE_2 = 20,
  SNOW_OBSTACLE_3 = 21,
  OFFROAD_OBSTACLE_1 = 22,
  OFFROAD_OBSTACLE_2 = 23,
  OFFROAD_OBSTACLE_3 = 24,
};
inline constexpr int32_t kMapObjectTypeCount = 25;

// Index of a clip in the sound manager's clip table; 0 to 8 are the forms' loops and equal
// the TransformerType values.
enum class SoundType : int32_t {
  HUMAN = 0,
  CAR = 1,
  BIKE = 2,
  OFFROAD = 3,
  SNOW = 4,
  WATER = 5,
  DESTROYER = 6,
  HELICOPTER = 7,
  FLYING = 8,
  BGM = 9,
  UI_CLICK = 10,
  TRAIN = 11,
  COIN = 12,
  COIN_EXPLOSION = 13,
  POSITIVE = 14,
  BOOSTER = 15,
  BUTTON_SWAPING = 16,
  BUTTON_SWAPING_END = 17,
  DESTROY_EXPLOSION = 18,
  ENDING_FIREWORK = 19,
  CROWD_VICTROY = 20,
  CROWD_FAIL = 21,
};
inline constexpr int32_t kSoundTypeCount = 22;

// A form's loop sound.
constexpr SoundType ToSoundType(TransformerType form) { return static_cast<SoundType>(static_cast<int32_t>(form)); }

// The two purchasable abilities.
enum class AbilityType : int32_t {
  BOOSTER = 0,
  COOL_TIME = 1,
};

// The three racers.
enum class PlayerType : int32_t {
  PLAYER = 0,
  AI1 = 1,
  AI2 = 2,
};

// Which computer racer a racer component is; AI_1 is the first, every other value the second.
enum class AI_Type : int32_t {
  AI_1 = 1,
  AI_2 = 2,
  AI_3 = 3,
};

// The transform button last pressed.
enum class ButtonType : int32_t {
  NONE = 0,
  LEFT = 1,
  CENTER = 2,
  RIGHT = 3,
};

// The kind of ad about to be requested.
enum class ADTYPE : int32_t {
  RewardedVidio = 0,
  InterstitialVidio = 1,
  Banner = 2,
};

}  // namespace Korvane
