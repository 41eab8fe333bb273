#include "engine/render/ShaderSource.h"

namespace engine {

std::string ShaderSource(bool gles, ShaderStage stage, std::string_view body) {
  std::string source;
  if (gles) {
    source = "#version 300 es\n";
    // ES fragment shaders have no default float precision. Both stages get the same one: a
    // uniform both declare must agree in precision or the program does not link.
    source += "precision highp float;\n";
    if (stage == ShaderStage::Fragment) source += "precision mediump sampler2D;\n";
  } else {
    source = "#version 330 core\n";
  }
  source += body;
  return source;
}

}  // namespace engine
