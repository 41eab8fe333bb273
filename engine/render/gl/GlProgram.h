#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace engine::gl {

// A linked shader program from two bodies in the common GLSL subset; the version line is chosen
// for the context. Invalid (Id() == 0) when a stage does not compile or the link fails: Error()
// then holds the driver's log.
class Program {
 public:
  Program() = default;
  Program(bool gles, std::string_view vertexBody, std::string_view fragmentBody);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;

  GLuint Id() const { return id_; }
  const std::string& Error() const { return error_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
  std::string error_;
};

}  // namespace engine::gl
