/*
 * Compiles and links GLSL programs and builds a set of them on demand. Compile turns one stage's
 * body into a shader object or an error text, and the Program constructor links two such shaders,
 * ending with either a nonzero id or a message. ProgramSet keeps one slot per source and fills it
 * at the first Get. Building a program, or destroying one that holds an id, needs its GL context
 * current.
 */
#include "engine/render/gl/GlProgram.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ShaderSource.h"

namespace engine::gl {

namespace {

// GL's length counts the closing zero and is 0 without a log; the buffer keeps at least one zero
// byte, so that case gives an empty string.
std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  if (isProgram) glGetProgramInfoLog(object, length, nullptr, log.data());
  else glGetShaderInfoLog(object, length, nullptr, log.data());
  return std::string(log.data());
}

GLuint Compile(bool gles, ShaderStage stage, std::string_view body, std::string& error) {
  const std::string source = ShaderSource(gles, stage, body);
  const GLuint shader = glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string(stage == ShaderStage::Vertex ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

Program::Program(bool gles, std::string_view vertexBody, std::string_view fragmentBody) {
  const GLuint vs = Compile(gles, ShaderStage::Vertex, vertexBody, error_);
  if (!vs) return;
  const GLuint fs = Compile(gles, ShaderStage::Fragment, fragmentBody, error_);
  if (!fs) {
    glDeleteShader(vs);
    return;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // A shader still attached is only marked here; GL frees it once the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log has to be read before the program is deleted.
    error_ = "link: " + InfoLog(id_, true);
    glDeleteProgram(id_);
    id_ = 0;
  }
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

Program::Program(Program&& other) noexcept : id_(std::exchange(other.id_, 0)), error_(std::move(other.error_)) {}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
    error_ = std::move(other.error_);
  }
  return *this;
}

// Sized from sources_, as the parameter is already moved from; this relies on sources_ being
// declared before programs_ and made_.
ProgramSet::ProgramSet(bool gles, std::vector<Source> sources)
    : gles_(gles), sources_(std::move(sources)), programs_(sources_.size()), made_(sources_.size(), false) {}

const Program* ProgramSet::Get(std::size_t index) {
  if (!made_[index]) {
    // Marked before building, so a failed program is neither compiled nor logged again.
    made_[index] = true;
    const Source& source = sources_[index];
    programs_[index] = Program(gles_, source.vertex, source.fragment);
    if (!programs_[index].Id()) Log::Error("Renderer: the " + source.name + " program: " + programs_[index].Error());
  }
  return programs_[index].Id() ? &programs_[index] : nullptr;
}

// Failed programs count as made: with made_ at {true, false, true} this gives 1, then nothing once
// that one was tried.
std::optional<std::size_t> ProgramSet::NextToMake() const {
  for (std::size_t i = 0; i < made_.size(); ++i)
    if (!made_[i]) return i;
  return std::nullopt;
}

}  // namespace engine::gl
