#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/JsonMapper.h"
#include "framework/NuvixLab/FieldNamingPolicy.h"
#include "framework/NuvixLab/ParseType.h"

namespace NuvixLab {

// Turns designers' table text (tab-delimited spreadsheet rows or JSON) into records, and
// records back into JSON.
class JsonHelper {
 public:
  static constexpr std::string_view ARRAY_START = "[";
  static constexpr std::string_view ARRAY_END = "]";
  static constexpr std::string_view TO_ITEMS_TEMPLATE_OPEN = "{\"Items\":";
  static constexpr std::string_view TO_ITEMS_TEMPLATE_CLOSE = "}";

  // Reads records from table text.
  //
  // Tab-delimited text is first turned into a JSON array (ParseTabDelimited), then the naming
  // policy renames the keys. Text that is exactly an array, "[" first and "]" last with nothing
  // around them, is read as {"Items": <text>}; if that fails the failure is logged and there is
  // no value. Any other text must itself be {"Items": [...]}; failures there are thrown as they
  // come (nlohmann::json::exception or engine::JsonMapError), because such text was not made by
  // the table pipeline and its author needs the exception.
  template <engine::FieldListed T>
  static std::optional<std::vector<T>> FromJson(std::string_view json, ParseType parseType = ParseType::JSON,
                                                FieldNamingPolicy fieldNamingPolicy = FieldNamingPolicy::NONE);

  // One record as a JSON object; pretty output is indented by four spaces.
  template <engine::FieldListed T>
  static std::string ToJson(const T& obj, bool prettyPrint = false);
  // Records as a JSON array.
  template <engine::FieldListed T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false);

  // Spreadsheet text to a JSON array of objects, one per data row. Never fails.
  //
  // Lines are split at line feeds, cells at tabs; white space around lines and cells is
  // dropped and empty lines and empty cells are skipped (so a blank cell shifts the cells after
  // it left). A first line holding a cell "int" or "string" lists column types and is skipped.
  // The next line is the header: its cells are the keys. Each later line becomes an object
  // pairing its j-th cell with the j-th key; cells beyond the keys are ignored. Numbers are
  // written unquoted as printf's %.15g would, "true"/"false" in any case as 1/0, and anything
  // else as escaped text in quotes. Keys are written as they stand but for what JSON needs
  // escaped. The result is always valid JSON: control characters are written as \u00XX, and
  // each byte that is not part of well-formed UTF-8 as U+FFFD.
  static std::string ParseTabDelimited(std::string_view text);

  // Rename every key ("...": in the text) of JSON text.
  static std::string SnakeToCamel(std::string_view value);       // "MAP_NAME": -> "mapName":
  static std::string CamelToSnakeLower(std::string_view value);  // "mapName": -> "map_name":
  static std::string CamelToSnakeUpper(std::string_view value);  // "mapName": -> "MAP_NAME":

 private:
  template <class T>
  struct Wrapper {
    std::vector<T> Items;
    ENGINE_FIELDS(Wrapper, Items)
  };

  // Per-match routines of the key renaming; each appends the replacement to out.
  static void SnakeToCamelReplacer(std::string_view match, std::string& out);
  static void UnderScoreCharToUpperCase(std::string_view character, std::string& out);
  static void CamelToSnakeLowerReplacer(std::string_view match, std::string& out);
  static void CamelToSnakeUpperReplacer(std::string_view match, std::string& out);
  // Puts "_" before every capital followed by a lower-case letter or digit.
  static void SplitCamelCase(std::string_view match, std::string& out);
  static void UpperCaseUnderScoreChar(std::string_view upper, std::string_view next, std::string& out);

  static std::string PrepareText(std::string_view json, ParseType parseType, FieldNamingPolicy fieldNamingPolicy);
  static bool IsArrayText(std::string_view text);
  static std::string WrapItems(std::string_view arrayText);
  static nlohmann::json ParseWrapper(std::string_view text);
  static std::string UnwrapItems(std::string_view written);
  static std::string UnwrapPrettyItems(std::string_view written);
  static std::string ReadTrace(const std::type_info& recordType);
  static void LogReadFailure(std::string_view message, std::string_view trace, std::string_view wrappedText);

  template <class T>
  static std::vector<T> ReadWrapper(std::string_view text) {
    Wrapper<T> wrapper;
    engine::FromJsonValue(ParseWrapper(text), wrapper);
    return std::move(wrapper.Items);
  }
};

template <engine::FieldListed T>
std::optional<std::vector<T>> JsonHelper::FromJson(std::string_view json, ParseType parseType,
                                                   FieldNamingPolicy fieldNamingPolicy) {
  const std::string text = PrepareText(json, parseType, fieldNamingPolicy);
  if (!IsArrayText(text)) return ReadWrapper<T>(text);

  const std::string wrapped = WrapItems(text);
  try {
    return ReadWrapper<T>(wrapped);
  } catch (const std::exception& e) {
    LogReadFailure(e.what(), ReadTrace(typeid(T)), wrapped);
    return std::nullopt;
  }
}

template <engine::FieldListed T>
std::string JsonHelper::ToJson(const T& obj, bool prettyPrint) {
  const nlohmann::ordered_json value = engine::ToJsonValue(obj);
  return prettyPrint ? value.dump(4) : value.dump();
}

template <engine::FieldListed T>
std::string JsonHelper::ToJson(const std::vector<T>& array, bool prettyPrint) {
  const Wrapper<T> wrapper{array};
  const nlohmann::ordered_json value = engine::ToJsonValue(wrapper);
  return prettyPrint ? UnwrapPrettyItems(value.dump(4)) : UnwrapItems(value.dump());
}

}  // namespace NuvixLab
