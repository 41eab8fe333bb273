#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "framework/NuvixLab/FieldNamingPolicy.h"
#include "framework/NuvixLab/ParseType.h"

// The designers' table tool: what `korvane-tables` does, callable from tests.
namespace tabletool {

inline constexpr int kOk = 0;
inline constexpr int kInvalidData = 1;
inline constexpr int kUsageError = 2;

struct Problem {
  std::string file;
  int line = 0;
  std::string message;
  // "FILE:LINE: message"
  std::string ToString() const;
};

// Prints exactly the JSON text the tab-delimited conversion makes of the file's content.
int ParseTsv(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

// Prints the records the asset of `table` holds after reading `file`, written back as JSON.
// from: the parse type; by the file's extension when not given.
int Records(const std::string& table, const std::filesystem::path& file, std::optional<NuvixLab::ParseType> from,
            NuvixLab::FieldNamingPolicy naming, bool pretty, std::ostream& out, std::ostream& err);

// The track pieces checked with the tables of `folder`: `segments` when given, else a "segments"
// folder beside the tables folder if there is one (the shipped layout, assets/tables and
// assets/segments), else none.
std::optional<std::filesystem::path> SegmentsFolderFor(const std::filesystem::path& folder,
                                                       const std::optional<std::filesystem::path>& segments);

// Every problem of the six tables in a folder, in file order. With track pieces (see
// SegmentsFolderFor) also their problems, and every stage that offers no form able to cross one
// of its segments: a wall needs HELICOPTER, an obstacle DESTROYER or HELICOPTER, a terrain a form
// whose power there is above 0; reported on the stage's line.
std::vector<Problem> Validate(const std::filesystem::path& folder,
                              const std::optional<std::filesystem::path>& segments = std::nullopt);
// Prints the problems (to err) or a short summary (to out).
int ValidateCommand(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
                    const std::optional<std::filesystem::path>& segments = std::nullopt);

}  // namespace tabletool
