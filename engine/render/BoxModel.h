#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/BoxLook.h"

namespace engine {

// A model file that cannot be used: "FILE:LINE: field: message".
class BoxModelError : public std::runtime_error {
 public:
  BoxModelError(std::string file, int line, std::string message);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  // "field: message" (or the message alone).
  const std::string& Message() const { return message_; }

 private:
  std::string file_;
  int line_;
  std::string message_;
};

// A model made of boxes, as a file of assets/models holds it (docs/render.md):
//   {"kind": "Model", "name": "Car", "description": "...",
//    "boxes": [{"name": "Body", "size": [1.1, 0.4, 2], "position": [0, -0.15, 0],
//               "rotation": [0, 0, 0], "color": "paint"}, ...]}
// A box is the track pieces' box without the physics: name, size (full extents, > 0), position
// (its centre), rotation (degrees, z then x then y), color ("#RRGGBB", "paint" or "trim"), and
// for motion spin ([x, y, z] degrees a second), swing (degrees), swingRate (a second) and
// swingPhase (0..1).
struct BoxModel {
  std::string name;
  std::string description;
  std::vector<MeshBox> boxes;

  // Throws BoxModelError at the first problem.
  static BoxModel Load(const std::filesystem::path& file);
  static BoxModel Parse(std::string_view text, const std::string& fileName);

  // The boxes with paint and trim put in.
  std::vector<MeshBox> Painted(const Color& paint, const Color& trim) const;
};

}  // namespace engine
