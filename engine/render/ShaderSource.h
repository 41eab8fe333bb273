#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class ShaderStage { Vertex, Fragment };

// A shader body with the first lines its context wants: "#version 330 core" on desktop GL 3.3,
// "#version 300 es" with default precisions on OpenGL ES 3.0. The bodies are written in the
// common subset of the two (in/out, texture(), explicit fragment outputs).
std::string ShaderSource(bool gles, ShaderStage stage, std::string_view body);

}  // namespace engine
