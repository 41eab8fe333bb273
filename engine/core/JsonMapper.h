#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/JsonText.h"

// Maps JSON objects to and from records that list their fields with ENGINE_FIELDS.
//
// Reading is by exact key name: unknown keys are ignored and a field without a key keeps the
// value it already has. Supported member types: bool, integral types, enums (as their integer),
// float, double, std::string, nested field-listed records and std::vector of any of these.
//
// Table authors write numbers loosely, so reading forgives what they would expect to work:
// a number for a text field becomes its text, 3.0 fills an int, 1/0 fill a bool. Anything else
// that does not fit throws JsonMapError naming the field, e.g.
//   field "LEVEL": expected an integer, got "abc"
// Inside nested records and arrays the name is a path: field "Items[2].LEVEL".

namespace engine {

class JsonMapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json_mapper_detail {

// Where a value sits in the document. Built on the stack while reading and only turned into
// text when something fails, so a successful read allocates nothing for it.
struct JsonPath {
  const JsonPath* parent = nullptr;
  std::string_view name;  // a field name; empty for an array element or the root
  std::size_t index = 0;
  bool isIndex = false;

  std::string ToString() const;
};

[[noreturn]] void ThrowMapError(const JsonPath& path, std::string_view expected, std::string_view got);

// Number to text the way a table author wrote it: 12 stays "12", 2.5 is "2.5", shortest form.
std::string NumberText(double value);
std::string NumberText(std::int64_t value);
std::string NumberText(std::uint64_t value);

// The double whose shortest text equals the float's shortest text, so 0.1f is written as 0.1.
double FloatForJson(float value);

template <class Json>
std::string Describe(const Json& value) {
  return DescribeJson(value);
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
std::string IntegerRangeText() {
  return "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
         std::to_string(std::numeric_limits<T>::max());
}

template <class Json, class T>
void ReadValue(const Json& value, T& out, const JsonPath& path);

template <class Json, class T>
void ReadInteger(const Json& value, T& out, const JsonPath& path) {
  if (value.is_number_unsigned()) {
    const auto number = value.template get<std::uint64_t>();
    if (!std::in_range<T>(number)) ThrowMapError(path, IntegerRangeText<T>(), Describe(value));
    out = static_cast<T>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.template get<std::int64_t>();
    if (!std::in_range<T>(number)) ThrowMapError(path, IntegerRangeText<T>(), Describe(value));
    out = static_cast<T>(number);
  } else if (value.is_number_float()) {
    const auto number = value.template get<double>();
    // 2^digits is exact in a double, unlike max() for 64-bit types.
    constexpr double kUpperExclusive = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
    constexpr double kLower = static_cast<double>(std::numeric_limits<T>::min());
    if (!std::isfinite(number) || number != std::floor(number)) {
      ThrowMapError(path, "expected an integer", Describe(value));
    }
    if (!(number >= kLower && number < kUpperExclusive)) ThrowMapError(path, IntegerRangeText<T>(), Describe(value));
    out = static_cast<T>(number);
  } else {
    ThrowMapError(path, "expected an integer", Describe(value));
  }
}

template <class Json>
void ReadBool(const Json& value, bool& out, const JsonPath& path) {
  if (value.is_boolean()) {
    out = value.template get<bool>();
    return;
  }
  if (value.is_number()) {
    const auto number = value.template get<double>();
    if (number == 0.0 || number == 1.0) {
      out = number == 1.0;
      return;
    }
  }
  ThrowMapError(path, "expected a boolean (true, false, 1 or 0)", Describe(value));
}

template <class Json, class T>
void ReadFloating(const Json& value, T& out, const JsonPath& path) {
  if (!value.is_number()) ThrowMapError(path, "expected a number", Describe(value));
  const auto number = value.template get<double>();
  if constexpr (sizeof(T) < sizeof(double)) {
    if (number > static_cast<double>(std::numeric_limits<T>::max()) ||
        number < -static_cast<double>(std::numeric_limits<T>::max())) {
      ThrowMapError(path, "expected a number in the range of a float", Describe(value));
    }
  }
  out = static_cast<T>(number);
}

template <class Json>
void ReadString(const Json& value, std::string& out, const JsonPath& path) {
  if (value.is_string()) {
    out = value.template get_ref<const std::string&>();
  } else if (value.is_number_unsigned()) {
    out = NumberText(value.template get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    out = NumberText(value.template get<std::int64_t>());
  } else if (value.is_number_float()) {
    out = NumberText(value.template get<double>());
  } else {
    ThrowMapError(path, "expected a text", Describe(value));
  }
}

template <class Json, FieldListed R>
void ReadRecord(const Json& value, R& out, const JsonPath& path) {
  if (!value.is_object()) ThrowMapError(path, "expected an object", Describe(value));
  ForEachField<R>([&](auto field) {
    const auto it = value.find(field.name);
    if (it == value.end()) return;
    const JsonPath fieldPath{&path, field.name};
    ReadValue(*it, out.*(field.member), fieldPath);
  });
}

template <class Json, class T, class A>
void ReadVector(const Json& value, std::vector<T, A>& out, const JsonPath& path) {
  if (!value.is_array()) ThrowMapError(path, "expected an array", Describe(value));
  std::vector<T, A> items;
  items.reserve(value.size());
  std::size_t index = 0;
  for (const auto& element : value) {
    const JsonPath elementPath{&path, {}, index++, true};
    T item{};
    ReadValue(element, item, elementPath);
    items.push_back(std::move(item));
  }
  out = std::move(items);
}

template <class Json, class T>
void ReadValue(const Json& value, T& out, const JsonPath& path) {
  if constexpr (std::is_same_v<T, bool>) {
    ReadBool(value, out, path);
  } else if constexpr (std::is_integral_v<T>) {
    ReadInteger(value, out, path);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> number{};
    ReadValue(value, number, path);
    out = static_cast<T>(number);
  } else if constexpr (std::is_floating_point_v<T>) {
    ReadFloating(value, out, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    ReadString(value, out, path);
  } else if constexpr (FieldListed<T>) {
    ReadRecord(value, out, path);
  } else if constexpr (IsVector<T>::value) {
    ReadVector(value, out, path);
  } else {
    static_assert(kAlwaysFalse<T>, "JsonMapper: unsupported member type");
  }
}

template <class T>
nlohmann::ordered_json WriteValue(const T& value);

template <FieldListed R>
nlohmann::ordered_json WriteRecord(const R& record) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  ForEachField<R>([&](auto field) { object[std::string(field.name)] = WriteValue(record.*(field.member)); });
  return object;
}

template <class T>
nlohmann::ordered_json WriteValue(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value;
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return static_cast<std::int64_t>(value);
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<std::uint64_t>(value);
  } else if constexpr (std::is_enum_v<T>) {
    return WriteValue(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatForJson(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<double>(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (FieldListed<T>) {
    return WriteRecord(value);
  } else if constexpr (IsVector<T>::value) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& element : value) array.push_back(WriteValue(element));
    return array;
  } else {
    static_assert(kAlwaysFalse<T>, "JsonMapper: unsupported member type");
  }
}

}  // namespace json_mapper_detail

// Fills out's listed fields from a JSON object. Throws JsonMapError.
template <FieldListed R>
void FromJsonValue(const nlohmann::json& object, R& out) {
  json_mapper_detail::ReadRecord(object, out, json_mapper_detail::JsonPath{});
}

template <FieldListed R>
void FromJsonValue(const nlohmann::ordered_json& object, R& out) {
  json_mapper_detail::ReadRecord(object, out, json_mapper_detail::JsonPath{});
}

// Replaces out with one record per element of a JSON array. Throws JsonMapError.
template <FieldListed R>
void FromJsonValue(const nlohmann::json& array, std::vector<R>& out) {
  json_mapper_detail::ReadVector(array, out, json_mapper_detail::JsonPath{});
}

template <FieldListed R>
void FromJsonValue(const nlohmann::ordered_json& array, std::vector<R>& out) {
  json_mapper_detail::ReadVector(array, out, json_mapper_detail::JsonPath{});
}

// The first listed field (nested records included) that the object has no key for, as a dotted
// path below prefix, or nothing. FromJsonValue keeps a field's value when its key is missing;
// a file that must say everything checks with this first.
template <FieldListed R>
std::optional<std::string> MissingField(const nlohmann::json& object, const std::string& prefix = "") {
  std::optional<std::string> missing;
  ForEachField<R>([&](auto field) {
    using Member = typename decltype(field)::MemberType;
    if (missing) return;
    const std::string path = prefix.empty() ? std::string(field.name) : prefix + "." + std::string(field.name);
    const auto it = object.find(field.name);
    if (it == object.end()) {
      missing = path;
    } else if constexpr (FieldListed<Member>) {
      missing = MissingField<Member>(*it, path);
    }
  });
  return missing;
}

// The record as a JSON object, fields in declaration order.
template <FieldListed R>
nlohmann::ordered_json ToJsonValue(const R& record) {
  return json_mapper_detail::WriteRecord(record);
}

template <FieldListed R>
nlohmann::ordered_json ToJsonValue(const std::vector<R>& records) {
  return json_mapper_detail::WriteValue(records);
}

}  // namespace engine
