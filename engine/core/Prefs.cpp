#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int kFormatVersion = 1;
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::string_view kAsideMarker = ".corrupt-";
constexpr std::string_view kKeptMarker = ".kept-";
constexpr std::string_view kBackupSuffix = ".backup";
// Far beyond any player's settings and progress; a larger file is damage, and reading it whole
// would cost the memory.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
constexpr int kMaxSymlinks = 40;
constexpr int kMaxAsideNames = 1000;
constexpr int kMaxTempNameTries = 16;
#ifdef RENAME_NOREPLACE
constexpr unsigned kRenameNoReplace = RENAME_NOREPLACE;
#else
constexpr unsigned kRenameNoReplace = 1;  // the kernel's value, for C libraries that lack the name
#endif

using ValueMap = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

std::string OsError(int err) { return std::generic_category().message(err); }

// Messages name the full path, so a player or a support mail can find the file.
std::string Shown(const fs::path& p) {
  std::error_code ec;
  fs::path full = fs::absolute(p, ec);
  return (ec ? p : full).string();
}

// Keys may hold quotes, control characters or (when rejected) broken UTF-8: show them escaped.
std::string ShownKey(std::string_view key) {
  return nlohmann::json(std::string(key)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Shortest text that reads back to the same float; "inf", "-inf" and "nan" included.
std::string FloatText(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<float> ParseFloat(std::string_view text) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

bool SameValue(const std::variant<int, float, std::string>& a, const std::variant<int, float, std::string>& b) {
  if (a.index() != b.index()) return false;
  // Bits, not ==: -0.0 differs from 0.0, and a NaN equals itself.
  if (const float* fa = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

// ---- reading ----

enum class ReadOutcome { Missing, Read, Failed };

ReadOutcome ReadWholeFile(const fs::path& path, std::string& text, std::string& problem) {
  // O_NONBLOCK: a FIFO in the file's place must not hang the game.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.IsOpen()) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadOutcome::Missing;
    problem = "cannot open it: " + OsError(errno);
    return ReadOutcome::Failed;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    problem = "cannot examine it: " + OsError(errno);
    return ReadOutcome::Failed;
  }
  if (S_ISDIR(info.st_mode)) {
    problem = "it is a directory";
    return ReadOutcome::Failed;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = "it is not a regular file";
    return ReadOutcome::Failed;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
    problem = fmt::format("it is {} bytes long, more than the {} a preferences file may be", info.st_size, kMaxFileBytes);
    return ReadOutcome::Failed;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = "read error: " + OsError(errno);
      return ReadOutcome::Failed;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxFileBytes) {  // grew while being read
      problem = fmt::format("it is more than the {} bytes a preferences file may be", kMaxFileBytes);
      return ReadOutcome::Failed;
    }
  }
  return ReadOutcome::Read;
}

std::optional<ValueMap> ParseValues(const std::string& text, std::string& problem) {
  if (text.empty()) {
    problem = "the file is empty";
    return std::nullopt;
  }
  nlohmann::json doc;
  try {
    doc = ParseJsonText(text, JsonTextLimits{.maxBytes = kMaxFileBytes});
  } catch (const JsonTextError& e) {
    problem = fmt::format("not valid JSON: {}", e.what());
    return std::nullopt;
  }
  if (!doc.is_object()) {
    problem = "the top level is not a JSON object";
    return std::nullopt;
  }
  const auto version = doc.find("version");
  if (version == doc.end()) {
    problem = "it has no \"version\"";
    return std::nullopt;
  }
  if (!version->is_number_integer() || *version != kFormatVersion) {
    problem = fmt::format("unsupported version {}", DescribeJson(*version));
    return std::nullopt;
  }
  const auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) {
    problem = "\"values\" is missing or not an object";
    return std::nullopt;
  }
  ValueMap out;
  for (const auto& [key, entry] : values->items()) {
    if (!entry.is_object() || entry.size() != 1) {
      problem = fmt::format("the value of key {} is not an object with one typed member", ShownKey(key));
      return std::nullopt;
    }
    const std::string& type = entry.begin().key();
    const nlohmann::json& raw = entry.begin().value();
    if (type == "int") {
      const bool fits = (raw.is_number_unsigned() && raw.get<std::uint64_t>() <= std::numeric_limits<int>::max()) ||
                        (raw.is_number_integer() && !raw.is_number_unsigned() &&
                         raw.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                         raw.get<std::int64_t>() <= std::numeric_limits<int>::max());
      if (!fits) {
        problem = fmt::format("the int of key {} is not a whole number in range: {}", ShownKey(key), DescribeJson(raw));
        return std::nullopt;
      }
      out.emplace(key, static_cast<int>(raw.get<std::int64_t>()));
    } else if (type == "float") {
      const std::optional<float> value = raw.is_string() ? ParseFloat(raw.get_ref<const std::string&>()) : std::nullopt;
      if (!value) {
        problem = fmt::format("the float of key {} is not a number in quotes: {}", ShownKey(key), DescribeJson(raw));
        return std::nullopt;
      }
      out.emplace(key, *value);
    } else if (type == "string") {
      if (!raw.is_string()) {
        problem = fmt::format("the string of key {} is not a string: {}", ShownKey(key), DescribeJson(raw));
        return std::nullopt;
      }
      out.emplace(key, raw.get<std::string>());
    } else {
      problem = fmt::format("key {} has the unknown type {}", ShownKey(key), ShownKey(type));
      return std::nullopt;
    }
  }
  return out;
}

// ---- moving an unreadable file aside ----

std::string Stamp();

// Fails with EEXIST rather than replace `to`: a file moved aside earlier must survive.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(__linux__) && defined(SYS_renameat2)
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kRenameNoReplace) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // No kernel or file-system support: check first. Only another process creating this very
  // name in between could be overwritten.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return -1;
  }
  if (errno != ENOENT) return -1;
  return std::rename(from.c_str(), to.c_str());
}

std::optional<fs::path> MoveAside(const fs::path& path, std::string& problem) {
  const std::string base = path.string() + std::string(kAsideMarker) + Stamp();
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    fs::path candidate = n == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, n));
    if (RenameNoReplace(path, candidate) == 0) return candidate;
    if (errno != EEXIST) {
      problem = OsError(errno);
      return std::nullopt;
    }
  }
  problem = fmt::format("all of {}[-2..{}] are taken", base, kMaxAsideNames);
  return std::nullopt;
}

// ---- temporary files ----

// A save holds a lock on its temporary file until the file has been renamed. Any other one
// is the leftover of a save that was killed, and no longer useful: the real file is whole.
void RemoveStaleTempFiles(const fs::path& path) {
  const fs::path folder = FolderOf(path);
  const std::string prefix = path.filename().string() + std::string(kTempMarker);
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& candidate = it->path();
    if (!candidate.filename().string().starts_with(prefix)) continue;
    FileHandle file(::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save is writing it right now
    if (::unlink(candidate.c_str()) == 0) ++removed;
  }
  if (removed > 0)
    Log::Info(fmt::format("Removed {} temporary file(s) left by an interrupted save of {}", removed, Shown(path)));
}

fs::path NewTempName(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  return fs::path(fmt::format("{}{}{}-{}", path.string(), kTempMarker, ::getpid(), counter.fetch_add(1)));
}

using SaveStep = Prefs::SaveStep;
using SaveFault = Prefs::SaveFault;

// The fault a test asked for at this step, if any.
SaveFault FaultAt(const Prefs::SaveFaultHook& hook, SaveStep step, const fs::path& target) {
  return hook ? hook(step, target) : SaveFault{};
}

bool Injected(const SaveFault& fault) {
  if (fault.error == 0) return false;
  errno = fault.error;
  return true;
}

bool WriteAll(int fd, std::string_view text, const SaveFault& fault) {
  if (fault.error != 0) {
    // A short write: part of the text reaches the file, then the write fails.
    const std::size_t written = std::min(fault.writeLimit, text.size());
    if (written > 0 && !WriteAll(fd, text.substr(0, written), SaveFault{})) return false;
    errno = fault.error;
    return false;
  }
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int SyncToDisk(int fd) {
#ifdef __APPLE__
  // fsync alone leaves the data in the drive's cache on Apple systems.
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
  return ::fsync(fd);
}

// Temp file in the same folder, synced, renamed over the old file, then the folder synced:
// at every instant the path names either the complete old file or the complete new one.
bool ReplaceFile(const fs::path& path, std::string_view text, std::string& problem, const Prefs::SaveFaultHook& hook) {
  const fs::path folder = FolderOf(path);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    problem = fmt::format("cannot create the folder {}: {}", Shown(folder), ec.message());
    return false;
  }

  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < kMaxTempNameTries && fd < 0; ++attempt) {
    temp = NewTempName(path);
    if (Injected(FaultAt(hook, SaveStep::CreateTemp, path))) break;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int err = errno;
    problem = fmt::format("cannot create {}: {}", Shown(temp), OsError(err));
    return false;
  }
  FileHandle file(fd);
  const auto fail = [&](std::string_view step) {
    const int err = errno;
    ::unlink(temp.c_str());
    problem = fmt::format("{} ({}): {}", step, Shown(temp), OsError(err));
    return false;
  };
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return fail("cannot lock the temporary file");
  if (!WriteAll(file.Get(), text, FaultAt(hook, SaveStep::Write, path))) return fail("cannot write the temporary file");
  if (Injected(FaultAt(hook, SaveStep::Sync, path)) || SyncToDisk(file.Get()) != 0)
    return fail("cannot flush the temporary file");
  // Renamed while still open and locked, so a concurrent load never removes it half-way.
  if (Injected(FaultAt(hook, SaveStep::Rename, path)) || std::rename(temp.c_str(), path.c_str()) != 0)
    return fail("cannot rename it into place");

  FileHandle folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // EINVAL: the file system cannot sync folders, and then rename is all it offers.
  const bool folderFault = Injected(FaultAt(hook, SaveStep::SyncFolder, path));
  if (folderFault || !folderHandle.IsOpen() || (SyncToDisk(folderHandle.Get()) != 0 && errno != EINVAL)) {
    const int err = errno;
    problem = fmt::format("the new file is in place but its folder {} could not be synced: {}", Shown(folder),
                          OsError(err));
    return false;
  }
  return true;
}

// One line per key, so the file stays easy to read and to compare.
std::string Serialize(const ValueMap& values) {
  std::string text = fmt::format("{{\n  \"version\": {},\n  \"values\": {{", kFormatVersion);
  const char* separator = "\n";
  for (const auto& [key, value] : values) {
    nlohmann::json entry;
    if (const int* i = std::get_if<int>(&value)) entry["int"] = *i;
    if (const float* f = std::get_if<float>(&value)) entry["float"] = FloatText(*f);
    if (const std::string* s = std::get_if<std::string>(&value)) entry["string"] = *s;
    fmt::format_to(std::back_inserter(text), "{}    {}: {}", separator, nlohmann::json(key).dump(), entry.dump());
    separator = ",\n";
  }
  text += values.empty() ? "}\n}\n" : "\n  }\n}\n";
  return text;
}

// The file a save must replace: the target of a symlink (followed to the end), so that the
// link the player made stays a link.
fs::path SaveTarget(const fs::path& path) {
  fs::path target = path;
  for (int i = 0; i < kMaxSymlinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(target, ec)) return target;
    const fs::path link = fs::read_symlink(target, ec);
    if (ec) return target;
    target = link.is_absolute() ? link : FolderOf(target) / link;
  }
  return target;
}

const char* TypeNameOf(const std::variant<int, float, std::string>& value) {
  return std::holds_alternative<int>(value) ? "an int" : std::holds_alternative<float>(value) ? "a float" : "a string";
}

std::string ShownValue(const std::variant<int, float, std::string>& value) {
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) return FloatText(*f);
  return DescribeJson(nlohmann::json(std::get<std::string>(value)));
}

std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "unknown-time";
  if (::localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

// A copy of the file under a new name beside it (never replacing one), or nothing.
std::optional<fs::path> CopyAside(const fs::path& path, std::string& problem) {
  const std::string base = path.string() + std::string(kKeptMarker) + Stamp();
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    const fs::path candidate = n == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, n));
    std::error_code ec;
    if (fs::copy_file(path, candidate, fs::copy_options::none, ec)) return candidate;
    if (ec != std::errc::file_exists) {
      problem = ec.message();
      return std::nullopt;
    }
  }
  problem = fmt::format("all of {}[-2..{}] are taken", base, kMaxAsideNames);
  return std::nullopt;
}

}  // namespace

// ---- Prefs ----

Prefs::Prefs(fs::path file) : path_(std::move(file)) { Load(); }

namespace {

// Whatever goes wrong, even what the checks above did not foresee, makes the file unreadable
// rather than stopping the game.
std::optional<ValueMap> ReadValues(const fs::path& path, ReadOutcome& outcome, std::string& problem) {
  std::string text;
  outcome = ReadWholeFile(path, text, problem);
  if (outcome != ReadOutcome::Read) return std::nullopt;
  try {
    std::optional<ValueMap> values = ParseValues(text, problem);
    if (!values) outcome = ReadOutcome::Failed;
    return values;
  } catch (const std::exception& e) {
    problem = e.what();
  }
  outcome = ReadOutcome::Failed;
  return std::nullopt;
}

}  // namespace

fs::path Prefs::BackupPath() const { return fs::path(path_.string() + std::string(kBackupSuffix)); }

void Prefs::Load() {
  RemoveStaleTempFiles(path_);
  if (const fs::path target = SaveTarget(path_); target != path_) RemoveStaleTempFiles(target);
  ReadOutcome outcome = ReadOutcome::Missing;
  std::string problem;
  if (std::optional<ValueMap> values = ReadValues(path_, outcome, problem)) {
    values_ = std::move(*values);
    return;
  }
  if (outcome == ReadOutcome::Missing) return;
  std::string asideProblem;
  // A link the player made stays: what is moved aside is the file it leads to, and the next
  // save writes a new one there.
  const std::optional<fs::path> aside = MoveAside(SaveTarget(path_), asideProblem);
  if (!aside) blockedByUnreadable_ = true;
  std::string backupProblem;
  const bool restored = LoadBackup(backupProblem);
  const std::string start =
      restored ? fmt::format("starting from its backup {}", Shown(BackupPath()))
               : fmt::format("starting from defaults{}", backupProblem.empty() ? "" : " (its backup " + Shown(BackupPath()) +
                                                                                         " is unreadable too: " + backupProblem + ")");
  if (aside) {
    Log::Error(fmt::format("Preferences file {} is unreadable ({}); moved it aside to {} and {}", Shown(path_), problem,
                           Shown(*aside), start));
  } else {
    Log::Error(fmt::format("Preferences file {} is unreadable ({}) and could not be moved aside ({}); {}, and it "
                           "will not be overwritten",
                           Shown(path_), problem, asideProblem, start));
  }
}

bool Prefs::LoadBackup(std::string& problem) {
  ReadOutcome outcome = ReadOutcome::Missing;
  std::optional<ValueMap> values = ReadValues(BackupPath(), outcome, problem);
  if (!values) return false;
  values_ = std::move(*values);
  // The main file is gone or unusable: the next save writes it again.
  dirty_ = true;
  return true;
}

bool Prefs::ClearUnreadableFile(std::string& problem) {
  const fs::path target = SaveTarget(path_);
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0 && errno == ENOENT) {
    blockedByUnreadable_ = false;
    return true;
  }
  const std::optional<fs::path> aside = MoveAside(target, problem);
  if (!aside) return false;
  Log::Info(fmt::format("Moved the unreadable preferences file {} aside to {}", Shown(path_), Shown(*aside)));
  blockedByUnreadable_ = false;
  return true;
}

bool Prefs::KeepMistypedCopy(const fs::path& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return true;  // nothing on disk to keep
  std::string problem;
  const std::optional<fs::path> copy = CopyAside(target, problem);
  if (!copy) {
    Log::Error(fmt::format("Not saving preferences to {}: it holds values of another type than the game reads, and "
                           "a copy of it could not be kept ({})",
                           Shown(path_), problem));
    return false;
  }
  Log::Info(fmt::format("Kept a copy of {} at {} before saving over its values of another type", Shown(path_),
                        Shown(*copy)));
  return true;
}

std::string Prefs::Text() const { return Serialize(values_); }

bool Prefs::Save() {
  if (!dirty_) return true;
  std::string problem;
  if (blockedByUnreadable_ && !ClearUnreadableFile(problem)) {
    if (failedSaves_++ == 0)
      Log::Error(fmt::format(
          "Not saving preferences to {}: the unreadable file there still cannot be moved aside ({}), and it is not "
          "overwritten",
          Shown(path_), problem));
    return false;
  }
  const fs::path target = SaveTarget(path_);
  if (keepCopyBeforeSave_) {
    if (!KeepMistypedCopy(target)) return false;
    keepCopyBeforeSave_ = false;
  }
  const std::string text = Serialize(values_);
  if (!ReplaceFile(target, text, problem, faultHook_)) {
    // A full disk fails every save until room is made: one line for the lot, not one a race.
    if (failedSaves_++ == 0) Log::Error(fmt::format("Could not save preferences to {}: {}", Shown(path_), problem));
    return false;
  }
  if (failedSaves_ > 0) {
    Log::Info(fmt::format("Saved preferences to {} again, after {} failed attempt(s)", Shown(path_), failedSaves_));
    failedSaves_ = 0;
  }
  dirty_ = false;
  // The backup is what a load falls back on when this file turns out unreadable; failing to
  // write it leaves the saved file as good as it was.
  if (!ReplaceFile(SaveTarget(BackupPath()), text, problem, faultHook_)) {
    if (!backupFailing_) Log::Error(fmt::format("Could not write the preferences backup {}: {}", Shown(BackupPath()), problem));
    backupFailing_ = true;
  } else {
    backupFailing_ = false;
  }
  return true;
}

void Prefs::Set(std::string_view key, Value value) {
  const std::string* text = std::get_if<std::string>(&value);
  if (!IsValidUtf8(key) || (text != nullptr && !IsValidUtf8(*text))) {
    Log::Error(fmt::format("Preference {} not set: keys and texts must be valid UTF-8", ShownKey(key)));
    return;
  }
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else if (!SameValue(it->second, value)) {
    it->second = std::move(value);
  } else {
    return;
  }
  dirty_ = true;
}

void Prefs::NoteMistyped(std::string_view key, const Value& held, std::string_view wanted) const {
  if (mistyped_.contains(key)) return;
  mistyped_.emplace(key);
  keepCopyBeforeSave_ = true;
  Log::Error(fmt::format("Preference {} in {} holds {} ({}) but is read as {}: the default is used, and the file is "
                         "copied aside before the next save",
                         ShownKey(key), Shown(path_), TypeNameOf(held), ShownValue(held), wanted));
}

template <class T>
const T* Prefs::Find(std::string_view key, bool logMistyped) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  const T* value = std::get_if<T>(&it->second);
  if (value == nullptr && logMistyped) NoteMistyped(key, it->second, TypeNameOf(Value(T{})));
  if (value == nullptr) keepCopyBeforeSave_ = true;
  return value;
}

std::optional<std::string> Prefs::FindString(std::string_view key) const {
  const std::string* value = Find<std::string>(key, false);
  return value != nullptr ? std::optional<std::string>(*value) : std::nullopt;
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  const int* value = Find<int>(key);
  return value != nullptr ? *value : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  const float* value = Find<float>(key);
  return value != nullptr ? *value : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* value = Find<std::string>(key);
  return value != nullptr ? *value : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

fs::path Prefs::DataFolder() {
  // The XDG base-directory rules: a relative or empty XDG_DATA_HOME is ignored, and so is a
  // relative HOME, so that the saves never depend on the working folder. Phones set
  // XDG_DATA_HOME to their app-private folder before the first use.
  const auto absolute = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value != nullptr && fs::path(value).is_absolute() ? value : nullptr;
  };
  fs::path folder;
  if (const char* xdg = absolute("XDG_DATA_HOME")) {
    folder = fs::path(xdg) / "korvane";
  } else if (const char* home = absolute("HOME")) {
    folder = fs::path(home) / ".local" / "share" / "korvane";
  } else {
    std::error_code ec;
    folder = fs::current_path(ec) / "korvane";
    Log::Error(fmt::format("No folder for saved data (neither XDG_DATA_HOME nor HOME is an absolute path); using {}",
                           Shown(folder)));
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Log::Error(fmt::format("Cannot create the data folder {}: {}", Shown(folder), ec.message()));
  return folder;
}

fs::path Prefs::DefaultPath() { return DataFolder() / "prefs.json"; }

}  // namespace engine
