#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/gl/GlProgram.h"
#include "render/gl/GlTestContext.h"

namespace {

using engine::gl::ProgramSet;

constexpr const char* kSetVertex = "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
constexpr const char* kSetFragment = "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
constexpr const char* kSetBrokenFragment = "out vec4 fragColor;\nvoid main() { fragColor = undeclared; }\n";

class ProgramSetTest : public ::testing::TestWithParam<bool> {
 protected:
  ProgramSetTest() : context_(GetParam(), 16, 16) {}
  void SetUp() override { ASSERT_TRUE(context_.Ready()) << context_.Error(); }

  GlTestContext context_;
};

// A program is linked when first asked for, once; the next to make is the first not made, in
// the set's order, whatever was asked for before it.
TEST_P(ProgramSetTest, ProgramsAreMadeWhenFirstAskedForAndOnce) {
  ProgramSet set(GetParam(), {{"first", kSetVertex, kSetFragment}, {"second", kSetVertex, kSetFragment}, {"third", kSetVertex, kSetFragment}});
  ASSERT_EQ(set.Size(), 3u);
  EXPECT_EQ(set.NextToMake(), 0u);
  for (std::size_t i = 0; i < set.Size(); ++i) EXPECT_FALSE(set.Made(i)) << i;

  const engine::gl::Program* second = set.Get(1);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->Id(), 0u);
  EXPECT_TRUE(set.Made(1));
  EXPECT_FALSE(set.Made(0));
  EXPECT_EQ(set.NextToMake(), 0u);
  EXPECT_EQ(set.Get(1), second) << "asked again, the same program";
  EXPECT_EQ(set.Get(1)->Id(), second->Id());

  ASSERT_NE(set.Get(0), nullptr);
  EXPECT_EQ(set.NextToMake(), 2u) << "the one made already is passed over";
  ASSERT_NE(set.Get(2), nullptr);
  EXPECT_EQ(set.NextToMake(), std::nullopt);
}

// A program that does not build is told once, with its name, and not tried again; the set goes
// on to the next.
TEST_P(ProgramSetTest, AProgramThatDoesNotBuildIsToldOnceAndPassedOver) {
  ProgramSet set(GetParam(), {{"broken water", kSetVertex, kSetBrokenFragment}, {"plain", kSetVertex, kSetFragment}});
  engine::LogCapture log(engine::LogCapture::Keep::Errors);
  EXPECT_EQ(set.Get(0), nullptr);
  EXPECT_EQ(set.Get(0), nullptr);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("the broken water program"), std::string::npos) << log.Errors()[0];
  EXPECT_FALSE(set.Error(0).empty());
  EXPECT_TRUE(set.Made(0));
  EXPECT_EQ(set.NextToMake(), 1u);
  EXPECT_NE(set.Get(1), nullptr);
  EXPECT_TRUE(set.Error(1).empty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, ProgramSetTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gles" : "Desktop"; });

}  // namespace
