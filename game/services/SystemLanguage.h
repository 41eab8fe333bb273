#pragma once

#include <cstdint>

namespace NuvixLab {

// The language a device is set to, as the settings' per-language pages are keyed.
enum class SystemLanguage : int32_t {
  Unknown = 0,
  English,
  Korean,
  Japanese,
  ChineseSimplified,
  ChineseTraditional,
  German,
  French,
  Spanish,
  Portuguese,
  Italian,
  Russian,
  Turkish,
  Arabic,
  Thai,
  Vietnamese,
  Indonesian,
};

}  // namespace NuvixLab
