#pragma once

#include <cstdint>

namespace NuvixLab {

// How a table's text is written.
enum class ParseType : int32_t {
  TAB_DELIMITED = 0,  // spreadsheet rows, one record a line, cells separated by tabs
  JSON = 1,           // a JSON array of records, or {"Items": [...]}
};

}  // namespace NuvixLab
