#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A renderer's programs, each linked when it is first asked for. A software GL compiles a
// program's code the first time it draws with it (milliseconds each), so the first frame
// should pay only for the programs it draws: the others are made afterwards, one a frame
// (NextToMake), and drawn with once with nothing to show (the caller's part, as only it knows
// the vertex layout), so that none is first drawn with in the middle of a race.
class ProgramSet {
 public:
  struct Source {
    std::string name;  // for the error line
    std::string vertex, fragment;
  };
  ProgramSet() = default;
  ProgramSet(bool gles, std::vector<Source> sources);

  // Program `index`, linked now if it was not; nullptr when it does not build (its error then
  // logged once, with the set's name in front).
  const Program* Get(std::size_t index);
  bool Made(std::size_t index) const { return made_[index]; }
  // The first program not made yet, if any.
  std::optional<std::size_t> NextToMake() const;
  std::size_t Size() const { return sources_.size(); }
  // The driver's log of a program that did not build (empty when it built or was not tried).
  const std::string& Error(std::size_t index) const { return programs_[index].Error(); }

 private:
  bool gles_ = false;
  std::vector<Source> sources_;
  std::vector<Program> programs_;
  std::vector<bool> made_;
};

}  // namespace engine::gl
