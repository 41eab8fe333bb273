/*
 * Turns the JSON text of one track piece into a checked SegmentData, or throws a SegmentDataError
 * that says where the text is wrong. Load guards against folders, huge files and unreadable files,
 * then hands the text to Parse. Parse works in stages that rely on one another: syntax, a line
 * index of the text, key names, mapping into structs, then the rules for single boxes and for the
 * piece as a whole. Checker holds the box rules and turns a field path into a line number through
 * LineIndex. The queries at the end walk the finished box tree by tag and keep no state.
 */
#include "race/SegmentData.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/JsonMapper.h"
#include "engine/core/JsonText.h"

namespace Korvane {

// The base class formats its text before file and field are moved into the members. From then on
// the parameters may be empty, so message_ is built from field_, which is declared ahead of it and
// therefore already set. An example of the full text is "a.json:7: boxes[0].size: every extent
// must be above 0".
SegmentDataError::SegmentDataError(std::string file, int line, std::string field, const std::string& message)
    : std::runtime_error(fmt::format("{}:{}: {}{}", file, line, field.empty() ? "" : field + ": ", message)),
      file_(std::move(file)),
      line_(line),
      field_(std::move(field)),
      message_(field_.empty() ? message : field_ + ": " + message) {}

namespace {

// The file as a whole, before its kind is known.
struct SegmentFileJson {
  std::string kind;
  std::string description;
  // Held as a list, not a Vector3, so that Triple can still see how many numbers were written.
  std::vector<float> endPivot;
  std::vector<SegmentBox> boxes;
  SegmentExplosion explosion;

  // KeysOf reads this same list, so a key left out of it is rejected as unknown by Checker::Keys.
  ENGINE_FIELDS(SegmentFileJson, kind, description, endPivot, boxes, explosion)
};

// A name's index is cast straight to MapObjectType in Parse and back in SegmentKindName, so the
// order here must follow that enum: "WATER" stands at index 3 and becomes value 3. Raising
// kMapObjectTypeCount without adding a name still compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, kMapObjectTypeCount> kSegmentKindNames = {
    "ROAD",
    "OFFROAD",
    "SNOW",
    "WATER",
    "PATHWAY_1",
    "PATHWAY_2",
    "JUMP_ROAD",
    "STAIR_UP",
    "STAIR_DOWN",
    "WALL_UP",
    "WALL_DOWN",
    "TRAIN",
    "TRAIN_BRIDGE",
    "TRAIN_BRIDGE_OBSTACLE_1",
    "TRAIN_BRIDGE_OBSTACLE_2",
    "TRAIN_BRIDGE_OBSTACLE_3",
    "ROAD_OBSTACLE_1",
    "ROAD_OBSTACLE_2",
    "ROAD_OBSTACLE_3",
    "SNOW_OBSTACLE_1",
    "SNOW_OBSTACLE_2",
    "SNOW_OBSTACLE_3",
    "OFFROAD_OBSTACLE_1",
    "OFFROAD_OBSTACLE_2",
    "OFFROAD_OBSTACLE_3",
};

// Kinds that are not segments. Parse looks here as well as in the segment names, and a kind found
// in neither table is an error.
constexpr std::array<std::pair<std::string_view, TrackPieceKind>, 5> kPieceKinds = {{
    {"Prefab_Tuck", TrackPieceKind::Prefab_Tuck},
    {"StartLine", TrackPieceKind::StartLine},
    {"EndLine", TrackPieceKind::EndLine},
    {"Map_EndPoint", TrackPieceKind::Map_EndPoint},
    {"Debris", TrackPieceKind::Debris},
}};

// Tags the racers react to, and what a box carrying one must be.
enum class TagUse { Any, Solid, Trigger };
// The list is closed: Checker::Box rejects a tag that is not in it. A new terrain tag has to be
// added both here and in TerrainOfTag, with the same spelling.
constexpr std::array<std::pair<std::string_view, TagUse>, 13> kTags = {{
    {"Untagged", TagUse::Any},
    {"Land", TagUse::Solid},
    {"EndLine", TagUse::Trigger},
    {"ROAD", TagUse::Trigger},
    {"PATHWAY", TagUse::Trigger},
    {"OFFROAD", TagUse::Trigger},
    {"SNOW", TagUse::Trigger},
    {"WATER", TagUse::Trigger},
    {"STAIR", TagUse::Trigger},
    {"FlyingZone", TagUse::Trigger},
    {"Altitude", TagUse::Trigger},
    {"Obstacle", TagUse::Trigger},
    {"Obstacle_DontDestroy", TagUse::Trigger},
}};

// Takes the allowed keys from the record's own field list, so the key check cannot drift from what
// the mapper fills in.
template <class Record>
std::vector<std::string_view> KeysOf() {
  std::vector<std::string_view> keys;
  engine::ForEachField<Record>([&](auto field) { keys.push_back(field.name); });
  return keys;
}

// Where each value of a JSON text starts, by its path ("boxes[2].size"). The text has already been
// parsed by nlohmann, so this only has to follow well-formed JSON.
class LineIndex {
 public:
  // The whole text is walked once here. Lookups afterwards use only the map, so the text need not
  // outlive the constructor.
  explicit LineIndex(std::string_view text) : text_(text) {
    SkipBlanks();
    Value("");
  }
  // Drops the last path step until a recorded value is found. If box 2 has no size,
  // "boxes[2].size" is cut to "boxes[2]", and the line where that box opens is returned. The root
  // is recorded under the empty path, so the search ends there at the latest.
  int LineOf(const std::string& path) const {
    // The nearest enclosing value that was seen (a missing key is reported at its object).
    std::string p = path;
    while (true) {
      if (auto it = lines_.find(p); it != lines_.end()) return it->second;
      if (p.empty()) return 1;
      const auto cut = p.find_last_of(".[");
      p = cut == std::string::npos ? "" : p.substr(0, cut);
    }
  }

 private:
  // The only place where lines are counted. That is enough because JSON allows raw line breaks
  // only between tokens, never inside a string.
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
  }
  // Expects to stand on the opening quote and stops just past the closing one.
  std::string String() {
    std::string out;
    ++at_;  // opening quote
    while (at_ < text_.size() && text_[at_] != '"') {
      // The character after a backslash is taken as it is, so an escaped quote does not end the
      // string. Escapes are not decoded: \n adds a plain "n" to the result.
      if (text_[at_] == '\\') ++at_;
      if (at_ < text_.size()) out += text_[at_++];
    }
    ++at_;
    return out;
  }
  // Callers skip blanks first, so line_ is the line of the value's first character, which may be
  // below its key. Recursion leaves at_ just past the value, ready for the comma or closing
  // bracket.
  void Value(const std::string& path) {
    // emplace keeps the first entry, so a path met twice stays at its first line.
    lines_.emplace(path, line_);
    if (at_ >= text_.size()) return;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      SkipBlanks();
      while (at_ < text_.size() && text_[at_] != '}') {
        const std::string key = String();
        SkipBlanks();
        ++at_;  // colon
        SkipBlanks();
        Value(path.empty() ? key : path + "." + key);
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == ',') ++at_;
        SkipBlanks();
      }
      ++at_;
    } else if (c == '[') {
      ++at_;
      SkipBlanks();
      std::size_t index = 0;
      while (at_ < text_.size() && text_[at_] != ']') {
        Value(fmt::format("{}[{}]", path, index++));
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == ',') ++at_;
        SkipBlanks();
      }
      ++at_;
    } else if (c == '"') {
      String();
    } else {
      // Numbers, true, false and null have no closing mark, so they run up to the next separator,
      // bracket or blank.
      while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' && text_[at_] != ' ' &&
             text_[at_] != '\n' && text_[at_] != '\r' && text_[at_] != '\t')
        ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::map<std::string, int> lines_;
};

// Stops at the first broken rule by throwing. It refers to the LineIndex without owning it, so the
// index must outlive it.
class Checker {
 public:
  Checker(std::string file, const LineIndex& lines) : file_(std::move(file)), lines_(lines) {}

  // Never returns, which is why code after a failed check may index a list or use an iterator
  // without testing it again.
  [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
    throw SegmentDataError(file_, lines_.LineOf(path), path, message);
  }

  // The object test comes first because the loop over items needs an object. An unknown "colour"
  // in the first box is reported as "boxes[0].colour", together with the known keys.
  void Keys(const nlohmann::json& object, const std::string& path, const std::vector<std::string_view>& allowed) const {
    if (!object.is_object()) Fail(path, "expected an object { ... }");
    for (const auto& [key, value] : object.items())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        Fail(Join(path, key), fmt::format("unknown key \"{}\" (known: {})", key, fmt::join(allowed, ", ")));
  }

  // Works on the raw JSON, because once mapped a missing "size" looks the same as an empty one.
  // Children that are not an array are passed over here and left to the mapping step.
  void BoxKeys(const nlohmann::json& box, const std::string& path) const {
    static const auto allowed = KeysOf<SegmentBox>();
    Keys(box, path, allowed);
    for (const char* required : {"name", "size", "position"})
      if (!box.contains(required)) Fail(path, fmt::format("missing \"{}\"", required));
    if (const auto it = box.find("children"); it != box.end() && it->is_array())
      for (std::size_t i = 0; i < it->size(); ++i) BoxKeys((*it)[i], fmt::format("{}.children[{}]", path, i));
  }

  // With optional set, an empty list passes as "not given"; one, two or four numbers still fail.
  void Triple(const std::vector<float>& v, const std::string& path, bool optional) const {
    if (optional && v.empty()) return;
    if (v.size() != 3) Fail(path, fmt::format("needs three numbers [x, y, z], got {}", v.size()));
  }

  // siblings: the names already used beside this box (its parent finds children by name).
  void Box(const SegmentBox& box, const std::string& path, bool loosePiecesAllowed, std::set<std::string>& siblings) const {
    if (box.name.empty()) Fail(path + ".name", "a box needs a name");
    // Names need to differ only among siblings: a box "A" may have a child "A", but two boxes "A"
    // side by side fail.
    if (!siblings.insert(box.name).second) Fail(path + ".name", fmt::format("a box beside it is already named \"{}\"", box.name));
    // Must run before the loop below, which reads three elements without checking the length.
    Triple(box.size, path + ".size", false);
    for (std::size_t i = 0; i < 3; ++i)
      if (!(box.size[i] > 0.0f)) Fail(path + ".size", "every extent must be above 0");
    Triple(box.position, path + ".position", false);
    Triple(box.rotation, path + ".rotation", true);
    Triple(box.center, path + ".center", true);
    if (!box.color.empty() && !SegmentData::ParseColor(box.color))
      Fail(path + ".color", fmt::format("\"{}\" is not a colour: write \"#RRGGBB\"", box.color));
    if (!SegmentData::ParseSurface(box.surface))
      Fail(path + ".surface", fmt::format("\"{}\" is not one of \"water\", \"checker\"", box.surface));
    // An empty surface parses as plain and needs no colour, so this concerns "water" and "checker"
    // alone.
    if (!box.surface.empty() && box.color.empty()) Fail(path + ".surface", "a box with a surface needs a colour to be drawn");
    if (box.collider != "solid" && box.collider != "trigger" && box.collider != "none")
      Fail(path + ".collider", fmt::format("\"{}\" is not one of \"solid\", \"trigger\", \"none\"", box.collider));
    const auto tag = std::find_if(kTags.begin(), kTags.end(), [&](const auto& t) { return t.first == box.tag; });
    if (tag == kTags.end()) {
      std::vector<std::string_view> known;
      for (const auto& t : kTags) known.push_back(t.first);
      Fail(path + ".tag", fmt::format("\"{}\" is not a tag the racers know (one of {})", box.tag, fmt::join(known, ", ")));
    }
    // The collider defaults to "solid", so a volume with one of these tags has to write "trigger"
    // itself. "Land" passes with the default.
    if (tag->second == TagUse::Trigger && box.collider != "trigger")
      Fail(path + ".collider", fmt::format("a \"{}\" box must be a trigger: racers pass through it", box.tag));
    if (tag->second == TagUse::Solid && box.collider != "solid")
      Fail(path + ".collider", fmt::format("a \"{}\" box must be solid: racers stand on it", box.tag));
    // Layers serve as bit positions in a 32-bit mask, as in 1u << kDebrisLayer, hence 0 to 31.
    if (box.layer < 0 || box.layer > 31) Fail(path + ".layer", fmt::format("{} is not a physics layer (0 to 31)", box.layer));
    if (box.mass < 0.0f) Fail(path + ".mass", "cannot be negative");
    if (box.mass > 0.0f && !loosePiecesAllowed)
      Fail(path + ".mass", "only debris pieces have a body of their own; track pieces stand still");
    if (box.mass > 0.0f && box.collider != "solid") Fail(path + ".collider", "a loose piece needs a solid collider");
    // The layer defaults to 0, so every loose piece has to state the debris layer explicitly.
    if (box.mass > 0.0f && box.layer != kDebrisLayer)
      Fail(path + ".layer", fmt::format("a loose piece belongs on the debris layer ({})", kDebrisLayer));
    // A fresh set for each parent, so names are compared within one level only.
    std::set<std::string> children;
    for (std::size_t i = 0; i < box.children.size(); ++i)
      Box(box.children[i], fmt::format("{}.children[{}]", path, i), loosePiecesAllowed, children);
  }

  static std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

 private:
  std::string file_;
  const LineIndex& lines_;
};

// The path inside a JsonMapper message: field "boxes[2].size[1]": ...
std::string MapperPath(const std::string& message) {
  const std::string prefix = "field \"";
  const auto start = message.find(prefix);
  if (start == std::string::npos) return {};
  const auto end = message.find('"', start + prefix.size());
  if (end == std::string::npos) return {};
  return message.substr(start + prefix.size(), end - start - prefix.size());
}

// Depth first, each box before its children. The callback is passed down by reference, so whatever
// it gathers carries across levels.
template <class F>
void VisitBoxes(const std::vector<SegmentBox>& boxes, F&& f) {
  for (const SegmentBox& box : boxes) {
    f(box);
    VisitBoxes(box.children, f);
  }
}

// Looks at every depth, unlike the sibling check, so a nested box counts as well.
bool FindBox(const std::vector<SegmentBox>& boxes, std::string_view name) {
  bool found = false;
  VisitBoxes(boxes, [&](const SegmentBox& b) { found = found || b.name == name; });
  return found;
}

}  // namespace

SegmentData SegmentData::Load(const std::filesystem::path& file) {
  // Far beyond any track piece; a larger file is a mistake, not worth the memory.
  constexpr std::uintmax_t kMaxBytes = std::uintmax_t{16} << 20;
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw SegmentDataError(file.string(), 0, "", "is a folder, not a file");
  if (const std::uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMaxBytes)
    throw SegmentDataError(file.string(), 0, "", fmt::format("is {} bytes long, more than the {} a track piece may be", size, kMaxBytes));
  // Binary mode keeps the bytes as stored, carriage returns included; LineIndex skips those as
  // blanks.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SegmentDataError(file.string(), 0, "", "cannot read the file");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(text, file);
}

SegmentData SegmentData::Parse(std::string_view text, const std::filesystem::path& file) {
  const std::string fileName = file.string();
  nlohmann::json doc;
  try {
    doc = engine::ParseJsonText(text);
  } catch (const engine::JsonTextError& e) {
    throw SegmentDataError(fileName, e.Line(), "", fmt::format("column {}: {}", e.Column(), e.Problem()));
  }
  // Built only after the parse has succeeded, since LineIndex does not guard against malformed
  // text. It is declared before the Checker that refers to it.
  const LineIndex lines(text);
  const Checker check(fileName, lines);
  static const auto topKeys = KeysOf<SegmentFileJson>();
  // Also rejects a document whose root is not an object, so the lookups by key below are valid.
  check.Keys(doc, "", topKeys);
  if (!doc.contains("kind")) check.Fail("", "missing \"kind\" (a segment kind such as \"ROAD\", or Prefab_Tuck, StartLine, EndLine, Map_EndPoint, Debris)");
  // A "boxes" value of another type is not looked into here; the mapping step deals with it.
  if (const auto it = doc.find("boxes"); it != doc.end() && it->is_array())
    for (std::size_t i = 0; i < it->size(); ++i) check.BoxKeys((*it)[i], fmt::format("boxes[{}]", i));
  if (const auto it = doc.find("explosion"); it != doc.end()) {
    static const auto explosionKeys = KeysOf<SegmentExplosion>();
    check.Keys(*it, "explosion", explosionKeys);
  }

  SegmentFileJson raw;
  try {
    engine::FromJsonValue(doc, raw);
  } catch (const engine::JsonMapError& e) {
    const std::string path = MapperPath(e.what());
    // The field is passed empty because the mapper's message already names it; otherwise it would
    // appear twice.
    throw SegmentDataError(fileName, lines.LineOf(path), "", e.what());
  }

  SegmentData data;
  data.File = file;
  data.KindName = raw.kind;
  data.Description = raw.description;
  // raw.boxes is spent from here on; the checks below read data.Boxes.
  data.Boxes = std::move(raw.boxes);
  data.Explosion = raw.explosion;
  const auto segment = std::find(kSegmentKindNames.begin(), kSegmentKindNames.end(), raw.kind);
  const auto piece = std::find_if(kPieceKinds.begin(), kPieceKinds.end(), [&](const auto& p) { return p.first == raw.kind; });
  if (segment != kSegmentKindNames.end()) {
    data.PieceKind = TrackPieceKind::Segment;
    data.SegmentKind = static_cast<MapObjectType>(segment - kSegmentKindNames.begin());
  } else if (piece != kPieceKinds.end()) {
    data.PieceKind = piece->second;
  } else {
    check.Fail("kind", fmt::format("\"{}\" is neither a segment kind (ROAD ... OFFROAD_OBSTACLE_3) nor one of Prefab_Tuck, "
                                   "StartLine, EndLine, Map_EndPoint, Debris",
                                   raw.kind));
  }

  const bool isSegment = data.PieceKind == TrackPieceKind::Segment;
  const bool isDebris = data.PieceKind == TrackPieceKind::Debris;
  if (isSegment) {
    // Asks the document, not the list, so that a missing pivot and one with the wrong number of
    // values get different messages. In the same way an empty list on a piece that is no segment
    // is still refused below.
    if (!doc.contains("endPivot")) check.Fail("", "a segment needs \"endPivot\": where the next segment attaches");
    check.Triple(raw.endPivot, "endPivot", false);
    data.EndPivot = {raw.endPivot[0], raw.endPivot[1], raw.endPivot[2]};
    // A pivot at z 0 or behind would put the next segment on top of this one or back along the
    // track. Written as a negated test, it also refuses a value that is not a number.
    if (!(data.EndPivot.z > 0.0f)) check.Fail("endPivot", "the next segment must attach further along +z");
  } else if (doc.contains("endPivot")) {
    check.Fail("endPivot", fmt::format("only segments have an end pivot, not {}", raw.kind));
  }
  if (!isDebris && doc.contains("explosion")) check.Fail("explosion", "only the debris has explosion settings");
  if (data.Boxes.empty()) check.Fail("boxes", "a piece needs at least one box");

  std::set<std::string> names;
  // Runs before the checks on the whole piece, which can then go by tag alone because the collider
  // belonging to each tag is already settled.
  for (std::size_t i = 0; i < data.Boxes.size(); ++i) check.Box(data.Boxes[i], fmt::format("boxes[{}]", i), isDebris, names);

  if (isSegment && data.Terrains().empty())
    check.Fail("boxes", "a segment needs a terrain volume (a trigger tagged ROAD, PATHWAY, OFFROAD, SNOW, WATER or STAIR)");
  if (data.PieceKind == TrackPieceKind::EndLine) {
    bool hasLine = false;
    VisitBoxes(data.Boxes, [&](const SegmentBox& b) { hasLine = hasLine || b.tag == "EndLine"; });
    if (!hasLine) check.Fail("boxes", "the end line needs a trigger tagged \"EndLine\"");
  }
  if (isDebris) {
    if (!doc.contains("explosion")) check.Fail("", "the debris needs \"explosion\" settings");
    // The effect may be left empty. If it is given, it must name a box of this piece, at any
    // depth.
    if (!data.Explosion.effect.empty() && !FindBox(data.Boxes, data.Explosion.effect))
      check.Fail("explosion.effect", fmt::format("there is no box named \"{}\"", data.Explosion.effect));
    bool hasPiece = false;
    VisitBoxes(data.Boxes, [&](const SegmentBox& b) { hasPiece = hasPiece || b.mass > 0.0f; });
    if (!hasPiece) check.Fail("boxes", "the debris needs pieces (boxes with a mass)");
  }
  return data;
}

// Two ROAD volumes give one entry. The collider is tested here too because Boxes is public and
// need not have come through Parse.
std::set<MapEventType> SegmentData::Terrains() const {
  std::set<MapEventType> terrains;
  VisitBoxes(Boxes, [&](const SegmentBox& b) {
    if (b.collider != "trigger") return;
    if (auto t = TerrainOfTag(b.tag)) terrains.insert(*t);
  });
  return terrains;
}

// Tags are compared whole, so a plain "Obstacle" does not count as a wall, nor a wall as an
// obstacle in HasObstacle.
bool SegmentData::HasWall() const {
  bool found = false;
  VisitBoxes(Boxes, [&](const SegmentBox& b) { found = found || b.tag == "Obstacle_DontDestroy"; });
  return found;
}

bool SegmentData::HasObstacle() const {
  bool found = false;
  VisitBoxes(Boxes, [&](const SegmentBox& b) { found = found || b.tag == "Obstacle"; });
  return found;
}

bool SegmentData::HasJump() const {
  bool found = false;
  VisitBoxes(Boxes, [&](const SegmentBox& b) { found = found || b.tag == "FlyingZone"; });
  return found;
}

std::optional<engine::BoxSurface> SegmentData::ParseSurface(std::string_view text) {
  // Empty is a valid answer, not a failure: nullopt is kept for text that names no surface.
  if (text.empty()) return engine::BoxSurface::Plain;
  if (text == "water") return engine::BoxSurface::Water;
  if (text == "checker") return engine::BoxSurface::Checker;
  return std::nullopt;
}

std::optional<engine::Color> SegmentData::ParseColor(std::string_view text) {
  // The exact length keeps the index below in range: its highest value is 1 + 2 * 2 + 1 = 6.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  int channels[3] = {};
  for (int c = 0; c < 3; ++c) {
    int value = 0;
    for (int d = 0; d < 2; ++d) {
      const char ch = text[static_cast<std::size_t>(1 + 2 * c + d)];
      int digit = 0;
      if (ch >= '0' && ch <= '9') digit = ch - '0';
      else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
      else return std::nullopt;
      // Two hex digits make one channel, in either case: "#FF8000" gives 15 * 16 + 15 = 255, then
      // 8 * 16 + 0 = 128, then 0.
      value = value * 16 + digit;
    }
    channels[c] = value;
  }
  return engine::Color::FromBytes(channels[0], channels[1], channels[2]);
}

std::string_view SegmentData::SegmentKindName(int32_t kind) {
  // With 25 kinds, both -1 and 25 give "?". The view points at a string literal, so it stays valid
  // after the call.
  return kind >= 0 && kind < kMapObjectTypeCount ? kSegmentKindNames[static_cast<std::size_t>(kind)] : "?";
}

std::optional<MapEventType> SegmentData::TerrainOfTag(std::string_view tag) {
  // The index becomes the MapEventType value, so the order must follow that enum: "WATER" at index
  // 4 gives value 4. The match is exact, including case.
  static constexpr std::array<std::string_view, kMapEventTypeCount> kTerrainTags = {"ROAD",  "PATHWAY", "OFFROAD",
                                                                                    "SNOW",  "WATER",   "STAIR"};
  for (std::size_t i = 0; i < kTerrainTags.size(); ++i)
    if (kTerrainTags[i] == tag) return static_cast<MapEventType>(i);
  return std::nullopt;
}

}  // namespace Korvane
