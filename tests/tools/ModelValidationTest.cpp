// `korvane-tables validate` reads the form models beside the tables too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/ToolRun.h"

namespace fs = std::filesystem;

namespace {

using tooltest::Tool;
using tooltest::ToolRun;

// The untouched copy is validated first and must pass, so the later status 1 can come only from
// the rewritten Car.json.
TEST(ModelValidation, ABrokenModelIsReportedAtItsLine) {
  const fs::path dir = fs::temp_directory_path() / ("korvane-models-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(fs::path(KORVANE_ASSETS_DIR) / "tables", dir / "tables");
  fs::copy(fs::path(KORVANE_ASSETS_DIR) / "models", dir / "models");
  ToolRun r = Tool("validate " + (dir / "tables").string());
  EXPECT_EQ(r.status, 0) << "the shipped models are good\n" << r.err;

  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the tool reads it.
  std::ofstream(dir / "models" / "Car.json", std::ios::binary)
      << "{\n  \"kind\": \"Model\",\n  \"name\": \"Car\",\n  \"boxes\": [\n"
         "    {\"name\": \"Body\", \"size\": [1, 1, 1], \"position\": [0, 0, 0], \"color\": \"paint\"},\n"
         "    {\"name\": \"Wheel\", \"size\": [1, -1, 1], \"position\": [0, 0, 0], \"color\": \"#2B2B2B\"}\n  ]\n}\n";
  r = Tool("validate " + (dir / "tables").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find((dir / "models" / "Car.json").string() + ":6: boxes[1].size: every extent must be above 0"),
            std::string::npos)
      << r.err;
  fs::remove_all(dir);
}

}  // namespace
