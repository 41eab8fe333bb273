#pragma once

#include <string>

#include "engine/core/DataObject.h"

namespace NuvixLab {

// Settings of the import step for the online spreadsheet service; the game never reads them.
class DataAssetGoogleSheetInfo : public engine::DataObject {
 public:
  std::string sheetID;
  std::string sheetApiKey;
};

class DataAssetGoogleSheetInfoV4 : public engine::DataObject {
 public:
  engine::TextAsset credentialsJson;
  std::string applicationName = "Game G Sheet";
  std::string sheetID;
};

}  // namespace NuvixLab
