#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The player's key-value store (settings and progress), kept in one JSON file.
//
// A key holds one typed value: setting another type replaces it, and reading it as another
// type gives the default. Keys and string values are UTF-8. Nothing reaches the disk until
// Save(), which replaces the file atomically, so a crash leaves the old or the new file whole.
// A file that cannot be read is moved aside (never deleted) and the store starts empty.
// See docs/prefs.md. Not thread-safe: use one object per file, from one thread.
class Prefs {
 public:
  explicit Prefs(std::filesystem::path file);

  const std::filesystem::path& Path() const { return path_; }

  void SetInt(std::string_view key, int value);
  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetFloat(std::string_view key, float value);
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetString(std::string_view key, std::string_view value);
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file if anything changed since the last load or successful save. On failure
  // logs one error, returns false and keeps every value in memory; the file on disk is untouched.
  bool Save();
  bool IsDirty() const { return dirty_; }

  // <XDG_DATA_HOME>/korvane when XDG_DATA_HOME is an absolute path, else
  // <HOME>/.local/share/korvane; with neither, ./korvane and one error line. Created if missing.
  // The game's log file lives there too.
  static std::filesystem::path DataFolder();
  static std::filesystem::path DefaultPath();  // DataFolder() / "prefs.json"

 private:
  using Value = std::variant<int, float, std::string>;

  void Load();
  void Set(std::string_view key, Value value);
  template <class T>
  const T* Find(std::string_view key) const;
  // Clears blockedByUnreadable_ when the unreadable file is gone or can now be moved aside.
  bool ClearUnreadableFile(std::string& problem);

  std::filesystem::path path_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  // An unreadable file is still in place (it could not be moved aside): Save must not replace it.
  bool blockedByUnreadable_ = false;
};

}  // namespace engine
