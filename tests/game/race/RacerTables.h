#pragma once

#include <memory>
#include <string>

#include "framework/NuvixLab/FieldNamingPolicy.h"
#include "framework/NuvixLab/ParseType.h"

// Small tables the racer tests share: every form has its own cap on every terrain (the boat only
// floats), with a fast car on the road and a flying craft that needs the jump to be quick.
namespace racertest {

// The forms by index, as the tables below give them.
constexpr int kHuman = 0, kCar = 1, kBike = 2, kOffroad = 3, kWater = 5, kDestroyer = 6, kHelicopter = 7, kFlying = 8;

// Powers by form: HUMAN CAR BIKE OFFROAD SNOW WATER DESTROYER HELICOPTER FLYING.
inline const char* const kTerrain =
    "INDEX\tMAP_NAME\tMAP_INDEX\tHUMAN_MOVE_POWER\tCAR_MOVE_POWER\tBIKE_MOVE_POWER\tOFFROAD_MOVE_POWER\t"
    "SNOW_MOVE_POWER\tWATER_MOVE_POWER\tDESTROYER_MOVE_POWER\tHELICOPTER_MOVE_POWER\tFLYING_MOVE_POWER\n"
    "1\tRoad\t0\t5\t20\t18\t12\t6\t0\t12\t15\t8\n"
    "2\tPath\t1\t6\t10\t14\t12\t6\t0\t8\t15\t8\n"
    "3\tOff\t2\t4\t8\t10\t16\t9\t0\t10\t15\t8\n"
    "4\tSnow\t3\t3\t4\t5\t9\t17\t0\t6\t15\t8\n"
    "5\tWater\t4\t1\t0\t0\t0\t0\t19\t0\t15\t8\n"
    "6\tStair\t5\t7\t2\t2\t3\t2\t0\t2\t15\t8\n";

inline const char* const kForms =
    "INDEX\tTRANSFORM_NAME\tTRANSFORM_TYPE\tACCEL_POWER\n"
    "1\tHuman\t0\t25\n2\tCar\t1\t50\n3\tBike\t2\t40\n4\tJeep\t3\t40\n5\tSled\t4\t40\n"
    "6\tBoat\t5\t40\n7\tTank\t6\t40\n8\tHeli\t7\t40\n9\tPlane\t8\t40\n";

inline const char* const kConfig =
    R"([{"INDEX":1,"HELICOPTER_FORCE_Y":30,"FLYING_FORCE_Y":12,"FLYING_FORCE_NORMAL_Z":25,"ALTITUDE_LIMIT":6,)"
    R"("PLAYER_TRANSFORM_TIME":0.4,"RESULT_REWARD_FIRST":300,"RESULT_REWARD_SECOND":150,"RESULT_REWARD_THIRD":80}])";

// The columns of a stage table; tests add their own rows of tab-separated values.
inline const char* const kWaveHeader =
    "INDEX\tWAVE\tSELECTED_TYPE_LEFT\tSELECTED_TYPE_CENTER\tSELECTED_TYPE_RIGHT\tAI1_TRANSFORM_TIME_MIN\t"
    "AI1_TRANSFORM_TIME_MAX\tAI1_BOOSTER_DELAY_TIME\tAI2_TRANSFORM_TIME_MIN\tAI2_TRANSFORM_TIME_MAX\t"
    "AI2_BOOSTER_DELAY_TIME\tMAP_TYPE_INDEX_ORDER\n";
inline const char* const kBooster = R"([{"INDEX":1,"LEVEL":1,"PLUS_POWER":5,"RECOVORY_TIME":2,"USING_TIME":1,"PRICE":100}])";
inline const char* const kCoolTime = R"([{"INDEX":1,"LEVEL":1,"COOLTIME":6,"VISIBLE_TIME":6,"PRICE":100}])";

template <class Asset>
std::shared_ptr<Asset> Make(const std::string& text, NuvixLab::ParseType type) {
  auto asset = std::make_shared<Asset>();
  asset->Build(text, type, NuvixLab::FieldNamingPolicy::NONE);
  return asset;
}

}  // namespace racertest
