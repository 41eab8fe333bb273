#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

// A preferences (or other scratch) file of one test's own, gone before and after it: named after
// the prefix, the process and the running test, or `name` when one is given.
struct TempPrefs {
  std::filesystem::path path;

  explicit TempPrefs(const std::string& prefix, std::string name = CurrentTest())
      : path(std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + (name.empty() ? "" : "-" + name) + ".json")) {
    Remove();
  }
  ~TempPrefs() { Remove(); }
  TempPrefs(const TempPrefs&) = delete;
  TempPrefs& operator=(const TempPrefs&) = delete;

  static std::string CurrentTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? info->name() : "";
    std::replace(test.begin(), test.end(), '/', '_');
    return test;
  }

 private:
  // The file and what the platform stand-ins keep beside it ("<file>.game_services.json", ...).
  void Remove() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // The preferences store also writes its backup beside the file at every save.
    for (const char* suffix : {".game_services.json", ".notifications.json", ".backup"})
      std::filesystem::remove(path.string() + suffix, ec);
  }
};
