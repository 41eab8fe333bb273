/*
 * Turns a model's JSON text into checked boxes, or throws at the first problem with the file, line
 * and field. Load reads the file's bytes and hands them to Parse, which lets nlohmann::json build
 * the tree and then walks it. The parsed tree is not asked for text positions, so BoxOffsets scans
 * the raw text a second time and LineAt turns the offsets into line numbers. Parse leaves paint
 * and trim as marks on the boxes; Painted resolves them later on a copy.
 */
#include "engine/render/BoxModel.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/ui/SpriteManifest.h"

namespace engine {

namespace {

// Counts the newlines before offset, so lines start at 1. The clamp also takes npos: when Parse
// looks for a key that is absent, the error lands on the text's last line.
int LineAt(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Where each box's text starts: the n-th "{" after "boxes" at depth one of the array.
std::vector<std::size_t> BoxOffsets(std::string_view text) {
  std::vector<std::size_t> offsets;
  const std::size_t boxes = text.find("\"boxes\"");
  if (boxes == std::string_view::npos) return offsets;
  const std::size_t open = text.find('[', boxes);
  int depth = 0;
  // Brackets inside strings must not change the depth, so strings are tracked too.
  bool inString = false;
  for (std::size_t i = open; i != std::string_view::npos && i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string early.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      // In [{"size": [1, 2, 3]}, {}] the outer bracket raises depth to 1, the first brace is
      // recorded and raises it to 2, the size list goes to 3 and back, and the second brace is
      // found at depth 1 again.
      if (depth == 1 && c == '{') offsets.push_back(i);
      ++depth;
    } else if (c == ']' || c == '}') {
      // Depth 0 is the end of the array itself; braces after it belong to other fields.
      if (--depth == 0) break;
    }
  }
  return offsets;
}

}  // namespace

// The base class is initialised first, so the text is formatted before file and message are moved
// from.
BoxModelError::BoxModelError(std::string file, int line, std::string message)
    : std::runtime_error(fmt::format("{}:{}: {}", file, line, message)),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)) {}

BoxModel BoxModel::Load(const std::filesystem::path& file) {
  // Binary mode keeps the bytes as they are on disk, with no newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw BoxModelError(file.string(), 1, "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

BoxModel BoxModel::Parse(std::string_view text, const std::string& fileName) {
  // Does not return: the code after each check relies on the throw and uses the value without
  // testing it again.
  const auto fail = [&](int line, const std::string& field, const std::string& message) {
    throw BoxModelError(fileName, line, field.empty() ? message : field + ": " + message);
  };
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser counts bytes from 1, hence the step back to an offset; 0 is kept as it is, since
    // the unsigned subtraction would wrap.
    fail(LineAt(text, e.byte == 0 ? 0 : e.byte - 1), "", e.what());
  }
  if (!root.is_object()) fail(1, "", "expected an object with \"kind\", \"name\" and \"boxes\"");
  if (root.value("kind", "") != "Model") fail(LineAt(text, text.find("\"kind\"")), "kind", "must be \"Model\"");
  BoxModel model;
  if (!root.contains("name") || !root["name"].is_string() || root["name"].get<std::string>().empty())
    fail(LineAt(text, text.find("\"name\"")), "name", "expected the model's name");
  model.name = root["name"].get<std::string>();
  // Optional: a description that is absent or not a string is passed over without an error.
  if (root.contains("description") && root["description"].is_string()) model.description = root["description"];
  if (!root.contains("boxes") || !root["boxes"].is_array() || root["boxes"].empty())
    fail(LineAt(text, text.find("\"boxes\"")), "boxes", "expected a list of one box or more");
  const std::vector<std::size_t> offsets = BoxOffsets(text);
  std::set<std::string> names;
  for (std::size_t i = 0; i < root["boxes"].size(); ++i) {
    const nlohmann::json& box = root["boxes"][i];
    const int line = LineAt(text, i < offsets.size() ? offsets[i] : 0);
    const std::string path = fmt::format("boxes[{}]", i);
    const auto field = [&](const char* name) { return path + "." + name; };
    if (!box.is_object()) fail(line, path, "expected a box");
    // An absent field gives the fallback, or an error if it is required; a field that is present
    // must have the right form either way.
    const auto vector = [&](const char* name, bool required, Vector3 fallback) {
      if (!box.contains(name)) {
        if (required) fail(line, field(name), "missing");
        return fallback;
      }
      const nlohmann::json& v = box[name];
      if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), [](const auto& n) { return n.is_number(); }))
        fail(line, field(name), "expected three numbers [x, y, z]");
      return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    };
    const auto number = [&](const char* name, float low, float high) {
      if (!box.contains(name)) return 0.0f;
      if (!box[name].is_number()) fail(line, field(name), "expected a number");
      const float value = box[name].get<float>();
      // Written as a negated range test so that a NaN would fail as well; both ends are allowed.
      if (!(value >= low && value <= high)) fail(line, field(name), fmt::format("must be from {} to {}", low, high));
      return value;
    };
    MeshBox made;
    if (!box.contains("name") || !box["name"].is_string() || box["name"].get<std::string>().empty())
      fail(line, field("name"), "missing");
    // The name serves the uniqueness check and its message; it is not copied into the MeshBox.
    const std::string name = box["name"].get<std::string>();
    if (!names.insert(name).second) fail(line, field("name"), fmt::format("\"{}\" is used by another box", name));
    made.size = vector("size", true, Vector3(1.0f));
    if (made.size.x <= 0.0f || made.size.y <= 0.0f || made.size.z <= 0.0f) fail(line, field("size"), "every extent must be above 0");
    made.center = vector("position", true, Vector3(0.0f));
    made.rotation = vector("rotation", false, Vector3(0.0f));
    made.spin = vector("spin", false, Vector3(0.0f));
    made.swing = number("swing", 0.0f, 90.0f);
    made.swingRate = number("swingRate", 0.0f, 20.0f);
    made.swingPhase = number("swingPhase", 0.0f, 1.0f);
    const std::string color = box.contains("color") && box["color"].is_string() ? box["color"].get<std::string>() : "";
    // The two words set a mark instead of a colour, which Painted fills in. Anything else must
    // have seven characters, as "#FF8000" has, before it is tried as hex, so "#FFF" is refused.
    if (color == "paint") made.paint = MeshPaint::Paint;
    else if (color == "trim") made.paint = MeshPaint::Trim;
    else if (const auto parsed = color.size() == 7 ? ParseHexColor(color) : std::nullopt) made.color = *parsed;
    else fail(line, field("color"), fmt::format("\"{}\" is not \"#RRGGBB\", \"paint\" or \"trim\"", color));
    // Unknown keys are errors so that a slip such as "swingrate" is reported instead of leaving
    // the box still.
    for (const auto& [key, value] : box.items()) {
      static const std::set<std::string> known = {"name", "size", "position", "rotation", "color", "spin", "swing",
                                                  "swingRate", "swingPhase"};
      if (!known.count(key)) fail(line, field(key.c_str()), "not a field of a model box");
    }
    model.boxes.push_back(made);
  }
  return model;
}

// Works on a copy, so one loaded model can be painted many times; boxes with a colour of their own
// keep it.
std::vector<MeshBox> BoxModel::Painted(const Color& paint, const Color& trim) const {
  std::vector<MeshBox> out = boxes;
  for (MeshBox& box : out) {
    if (box.paint == MeshPaint::Paint) box.color = paint;
    if (box.paint == MeshPaint::Trim) box.color = trim;
  }
  return out;
}

}  // namespace engine
