#pragma once

#include <string>

namespace engine {

// Authored content that is not a scene object (what an editor saves as an asset).
class DataObject {
 public:
  virtual ~DataObject() = default;
  std::string name;
};

// A text file shipped with the app.
class TextAsset : public DataObject {
 public:
  std::string text;
};

}  // namespace engine
