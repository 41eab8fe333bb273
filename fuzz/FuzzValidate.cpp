// `korvane-tables validate` on a folder of the shipped tables where one table (or one track
// piece) is replaced by the input: every problem is a FILE:LINE message, never a crash.
#include <array>
#include <optional>
#include <exception>
#include <sstream>

#include "FuzzSupport.h"
#include "korvane-tables/TableTool.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path tables = fuzz::Scratch() / "tables";
  // Not beside the tables, so that a run checks the pieces only when asked to.
  fs::path segments = fuzz::Scratch() / "pieces";
  Folder() {
    fs::copy(fs::path(KORVANE_ASSETS_DIR) / "tables", tables, fs::copy_options::recursive);
    fs::copy(fs::path(KORVANE_ASSETS_DIR) / "segments", segments, fs::copy_options::recursive);
  }
};

const Folder& Shipped() {
  static const Folder folder;
  return folder;
}

constexpr std::array<const char*, 6> kTables = {"Table_Config_Data",     "Table_Map_Event_Type", "Table_Transform",
                                                "Table_Map_Wave",        "Table_Ability_Booster", "Table_Ability_CoolTime"};
constexpr std::array<const char*, 4> kPieces = {"00_ROAD.json", "09_WALL_UP.json", "13_TRAIN_BRIDGE_OBSTACLE_1.json",
                                                "Debris.json"};

// Puts the input in place of one file and the original back afterwards.
class Swap {
 public:
  Swap(fs::path file, std::string_view bytes) : file_(std::move(file)) {
    std::error_code ec;
    had_ = fs::exists(file_, ec);
    if (had_) {
      std::ifstream in(file_, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      original_ = s.str();
    }
    fuzz::WriteFile(file_, bytes);
  }
  ~Swap() {
    if (had_) {
      fuzz::WriteFile(file_, original_);
    } else {
      std::error_code ec;
      fs::remove(file_, ec);
    }
  }
  Swap(const Swap&) = delete;
  Swap& operator=(const Swap&) = delete;

 private:
  fs::path file_;
  bool had_ = false;
  std::string original_;
};

// Moves a file out of the way for as long as it lives (a table kept in one form only).
class Hide {
 public:
  explicit Hide(fs::path file) : file_(std::move(file)), away_(file_.string() + ".away") {
    std::error_code ec;
    fs::rename(file_, away_, ec);
    moved_ = !ec;
  }
  ~Hide() {
    std::error_code ec;
    if (moved_) fs::rename(away_, file_, ec);
  }
  Hide(const Hide&) = delete;
  Hide& operator=(const Hide&) = delete;

 private:
  fs::path file_, away_;
  bool moved_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  Shipped();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Folder& folder = Shipped();
  const std::string_view bytes = fuzz::Text(data + 1, size - 1);
  // The first byte: which file, in which form, and whether the stages are checked against the
  // track pieces.
  const unsigned pick = data[0];
  std::ostringstream out, err;
  int status = -1;
  if (pick % 8 < 6) {
    const std::string name = kTables[pick % 8];
    const bool tsv = (pick / 8) % 2 == 1;
    const fs::path file = folder.tables / (name + (tsv ? ".tsv" : ".json"));
    Hide other(folder.tables / (name + (tsv ? ".json" : ".tsv")));
    Swap swap(file, bytes);
    const bool withPieces = (pick / 16) % 2 == 1;
    status = tabletool::ValidateCommand(folder.tables, out, err,
                                        withPieces ? std::optional<fs::path>(folder.segments) : std::nullopt);
  } else {
    Swap swap(folder.segments / kPieces[(pick / 8) % kPieces.size()], bytes);
    status = tabletool::ValidateCommand(folder.tables, out, err, folder.segments);
  }
  if (status != tabletool::kOk && status != tabletool::kInvalidData) fuzz::Broken("validate answers 0 or 1", err.str());
  if (status == tabletool::kInvalidData && err.str().find(folder.tables.string()) == std::string::npos &&
      err.str().find(folder.segments.string()) == std::string::npos)
    fuzz::Broken("problems name their file", err.str());
  return 0;
}
