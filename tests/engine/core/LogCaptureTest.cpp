/*
 * Shows that two captures alive together both receive the same log calls, and that one made with
 * Keep::Errors leaves information lines out of Lines() as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

using engine::Log;
using engine::LogCapture;

namespace {

TEST(LogCaptureTest, AnErrorsOnlyCaptureHoldsNoInformationLines) {
  LogCapture all;
  LogCapture errors(LogCapture::Keep::Errors);
  Log::Info("a");
  Log::Error("b");
  Log::Info("c");
  EXPECT_EQ(all.Infos(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(all.Errors(), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(errors.Infos().empty());
  EXPECT_EQ(errors.Errors(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(errors.Lines().size(), 1u);
}

}  // namespace
