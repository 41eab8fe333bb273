#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The player's key-value store (settings and progress), kept in one JSON file.
//
// A key holds one typed value: setting another type replaces it, and reading it as another
// type gives the default. Keys and string values are UTF-8. Nothing reaches the disk until
// Save(), which replaces the file atomically, so a crash leaves the old or the new file whole.
// A file that cannot be read is moved aside (never deleted) and the store starts from the
// backup of the last save (prefs.json.backup), or empty. A value read as a type it does not
// hold is logged, and the file is copied aside before the next save. See docs/prefs.md. Not thread-safe: use one object per file, from one thread.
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
  // The text under key, or nothing when there is no key or it holds another type. Unlike
  // GetString it logs nothing (the caller says what the value was for), but a value of
  // another type is still copied aside with the file before the next save.
  std::optional<std::string> FindString(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file if anything changed since the last load or successful save, then its
  // backup. On failure returns false and keeps every value in memory; the file on disk is
  // untouched. The first failure of a run of them logs one error; the save that works again
  // says how many failed.
  bool Save();
  bool IsDirty() const { return dirty_; }
  // What the file would hold if it were saved now (the values in memory).
  std::string Text() const;

  std::filesystem::path BackupPath() const;

  // For tests: the steps of a save, and a hook asked before each (with the file being written,
  // the main one or the backup). A fault with an error fails the step with that errno; for
  // Write, writeLimit bytes are written first (a short write).
  enum class SaveStep { CreateTemp, Write, Sync, Rename, SyncFolder };
  struct SaveFault {
    int error = 0;
    std::size_t writeLimit = 0;
  };
  using SaveFaultHook = std::function<SaveFault(SaveStep, const std::filesystem::path&)>;
  void SetSaveFaultHook(SaveFaultHook hook) { faultHook_ = std::move(hook); }

  // <XDG_DATA_HOME>/korvane when XDG_DATA_HOME is an absolute path, else
  // <HOME>/.local/share/korvane; with neither, ./korvane and one error line. Created if missing.
  // The game's log file lives there too.
  static std::filesystem::path DataFolder();
  static std::filesystem::path DefaultPath();  // DataFolder() / "prefs.json"

 private:
  using Value = std::variant<int, float, std::string>;

  void Load();
  // problem: why the backup could not be read, when there is one.
  bool LoadBackup(std::string& problem);
  void Set(std::string_view key, Value value);
  void NoteMistyped(std::string_view key, const Value& held, std::string_view wanted) const;
  bool KeepMistypedCopy(const std::filesystem::path& target);
  template <class T>
  const T* Find(std::string_view key, bool logMistyped = true) const;
  // Clears blockedByUnreadable_ when the unreadable file is gone or can now be moved aside.
  bool ClearUnreadableFile(std::string& problem);

  std::filesystem::path path_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  // An unreadable file is still in place (it could not be moved aside): Save must not replace it.
  bool blockedByUnreadable_ = false;
  // Keys read as a type they do not hold, each logged once; the file is copied aside before
  // the next save could replace it.
  mutable std::set<std::string, std::less<>> mistyped_;
  mutable bool keepCopyBeforeSave_ = false;
  int failedSaves_ = 0;
  bool backupFailing_ = false;
  SaveFaultHook faultHook_;
};

}  // namespace engine
