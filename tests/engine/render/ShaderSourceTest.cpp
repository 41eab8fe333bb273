/*
 * Runs ShaderSource for desktop GL and GLES and for both shader stages, and checks the text it
 * puts before a shader body. The body must follow unchanged at the end, with a single version line
 * at the very start.
 */
#include "engine/render/ShaderSource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::ShaderSource;
using engine::ShaderStage;

// What the header must hold for one context and stage; the two flags say whether each precision
// line is expected, and its absence is checked as strictly as its presence.
struct DialectCase {
  bool gles;
  ShaderStage stage;
  const char* firstLine;
  bool floatPrecision;
  bool samplerPrecision;
};

class ShaderSourceDialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(ShaderSourceDialect, StartsWithTheContextsVersionAndKeepsTheBody) {
  const DialectCase& c = GetParam();
  const std::string body = "void main() { gl_Position = vec4(0.0); }\n";
  const std::string source = ShaderSource(c.gles, c.stage, body);
  EXPECT_EQ(source.substr(0, source.find('\n')), c.firstLine);
  EXPECT_EQ(source.find("precision highp float;") != std::string::npos, c.floatPrecision);
  EXPECT_EQ(source.find("precision mediump sampler2D;") != std::string::npos, c.samplerPrecision);
  // This stops the test before the subtraction below, which would wrap round if the source were
  // shorter than the body.
  ASSERT_GE(source.size(), body.size());
  EXPECT_EQ(source.substr(source.size() - body.size()), body);
  // The version line must be the very first thing the compiler sees.
  EXPECT_EQ(source.find("#version"), 0u);
  EXPECT_EQ(source.find("#version", 1), std::string::npos);
}

// In GLES a fragment shader has no default precision for floats, so shaders using them need the
// line; desktop GL is expected to get neither line.
INSTANTIATE_TEST_SUITE_P(Dialects, ShaderSourceDialect,
                         ::testing::Values(DialectCase{false, ShaderStage::Vertex, "#version 330 core", false, false},
                                           DialectCase{false, ShaderStage::Fragment, "#version 330 core", false, false},
                                           DialectCase{true, ShaderStage::Vertex, "#version 300 es", true, false},
                                           DialectCase{true, ShaderStage::Fragment, "#version 300 es", true, true}));

}  // namespace
