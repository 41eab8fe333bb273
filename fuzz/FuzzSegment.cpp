// The track piece parser: a bad file is one SegmentDataError naming the file and its line, and
// nothing grows with the nesting of the text.
#include "FuzzSupport.h"
#include "race/SegmentData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const Korvane::SegmentData piece = Korvane::SegmentData::Parse(fuzz::Text(data, size), "fuzz.json");
    (void)piece.HasWall();
    (void)piece.HasObstacle();
    (void)piece.Terrains();
  } catch (const Korvane::SegmentDataError& e) {
    if (e.File() != "fuzz.json" || e.Line() < 1) fuzz::Broken("a problem names the file and a line", e.what());
  }
  return 0;
}
