/*
 * Resolves the store link through the shared block, if one is set.
 */
#include "services/GameSetting.h"

namespace NuvixLab {

std::string GameSetting::StoreURL() const { return SharedInfo ? SharedInfo->playStoreURL : std::string(); }

}  // namespace NuvixLab
