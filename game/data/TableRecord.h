#pragma once

#include <cstdint>

#include "framework/NuvixLab/IAbstractData.h"

namespace Korvane {

// A table's record: the raw row's fields, copied unchanged, keyed by INDEX.
template <class Json>
struct TableRecord : Json, NuvixLab::IAbstractData<Json, int32_t> {
  void Initialization(const Json& source) override { static_cast<Json&>(*this) = source; }
  int32_t GetDataID() const override { return this->INDEX; }
};

}  // namespace Korvane
