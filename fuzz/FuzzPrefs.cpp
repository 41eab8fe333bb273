// The preferences store on a file holding the input: whatever is there, loading never stops
// the game (an unreadable file is moved aside), nothing on disk is lost, and a save after it
// reads back.
#include <system_error>

#include "FuzzSupport.h"
#include "engine/core/Prefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

namespace {

std::size_t FilesIn(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = fuzz::Scratch() / "prefs";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  const fs::path file = folder / "prefs.json";
  fuzz::WriteFile(file, fuzz::Text(data, size));
  {
    engine::Prefs prefs(file);
    // The file is either read or kept under another name: its bytes are never gone.
    if (FilesIn(folder) != 1) fuzz::Broken("the file stays, read or moved aside");
    for (const char* key : {"WaveNumber", "Player_Gold", "SoundState", "VolumeControl.MasterVolume", "", "version"}) {
      (void)prefs.GetInt(key);
      (void)prefs.GetFloat(key);
      (void)prefs.GetString(key);
      (void)prefs.FindString(key);
    }
    prefs.SetInt("Player_Gold", 1234);
    prefs.SetString("Name", "김하늘");
    if (!prefs.Save()) fuzz::Broken("a save after any load works");
  }
  const engine::Prefs again(file);
  if (again.GetInt("Player_Gold") != 1234 || again.GetString("Name") != "김하늘") fuzz::Broken("a save reads back");
  return 0;
}
