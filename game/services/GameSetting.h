#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/DataObject.h"
#include "engine/core/Fields.h"
#include "services/GameSettingSharedInfo.h"
#include "services/SystemLanguage.h"

namespace NuvixLab {

// The settings of one build: its kind and the block of identifiers it points to.
// Read by the ad wrapper and the analytics back-ends; nothing in the game writes it.
class GameSetting : public engine::DataObject {
 public:
  enum class Target : int32_t { DEV = 1, PRODUCTION = 10 };
  enum class OSType : int32_t { AOS = 0, IOS = 1 };

  // Terms-of-service page per language.
  struct TOS {
    SystemLanguage language = SystemLanguage::Unknown;
    std::string url;
    ENGINE_FIELDS(TOS, language, url)
  };
  // Customer-service address per language.
  struct CS {
    SystemLanguage language = SystemLanguage::Unknown;
    std::string email;
    ENGINE_FIELDS(CS, language, email)
  };
  struct PageURL {
    SystemLanguage language = SystemLanguage::Unknown;
    std::string url;
    bool isUse = true;
    ENGINE_FIELDS(PageURL, language, url, isUse)
  };

  Target BuildTarget = Target::DEV;
  std::shared_ptr<GameSettingSharedInfo> SharedInfo;

  // The game's store page: SharedInfo's playStoreURL (empty while SharedInfo is unset).
  std::string StoreURL() const;
};

}  // namespace NuvixLab
