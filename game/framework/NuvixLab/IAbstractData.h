#pragma once

#include <stdexcept>
#include <string>

namespace NuvixLab {

// A table record: filled from a raw row J, identified by a key K.
template <class J, class K>
class IAbstractData {
 public:
  virtual ~IAbstractData() = default;
  virtual void Initialization(const J& source) = 0;
  virtual K GetDataID() const = 0;
};

// An error type for table data; the managers themselves report with std::runtime_error.
class AbstractDataException : public std::runtime_error {
 public:
  explicit AbstractDataException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace NuvixLab
