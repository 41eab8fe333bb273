#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/DataObject.h"
#include "engine/core/TypeName.h"
#include "framework/NuvixLab/IAbstractData.h"
#include "framework/NuvixLab/JsonHelper.h"

namespace NuvixLab {

// Where an asset's import step takes its text from.
enum class SourceType : int32_t { TEXT = 0, TEXT_ASSET = 1, G_SHEET = 2, G_SHEET_V4 = 3 };
// How the import step finds a spreadsheet's cell range.
enum class CellDetectMode : int32_t { MANUAL = 0, AUTO = 1 };

// DataAsset<> is the base of every data asset, DataAsset<T> stores raw records as read from
// the table text, and DataAsset<T, J, K> stores records indexed by key.
template <class... Params>
class DataAsset;

template <>
class DataAsset<> : public engine::DataObject {
 public:
  // Settings of the import step; the game itself never reads them.
  std::string key;
  SourceType sourceType = SourceType::TEXT;
  std::string googleSheet;
  CellDetectMode googleSheetCellDetectMode = CellDetectMode::MANUAL;
  std::string googleSheetStartCell;
  std::string googleSheetEndCell;

  virtual void Build(std::string_view source, ParseType parseType, FieldNamingPolicy namingPolicy) = 0;
  virtual void Clear() = 0;
};

template <class T>
class DataAsset<T> : public DataAsset<> {
 public:
  // The stored records in authored order, or nullptr when the table text could not be read.
  const std::vector<T>* GetDataArray() const { return datas ? &*datas : nullptr; }

  void Build(std::string_view source, ParseType parseType, FieldNamingPolicy namingPolicy) override {
    datas = JsonHelper::FromJson<T>(source, parseType, namingPolicy);
  }
  void Build(std::vector<T> resultData) { datas = std::move(resultData); }
  void Clear() override { datas.reset(); }

 private:
  std::optional<std::vector<T>> datas;
};

template <class T, class J, class K>
class DataAsset<T, J, K> : public DataAsset<> {
  static_assert(std::is_base_of_v<IAbstractData<J, K>, T>, "the records must be keyed data");

 public:
  const std::optional<std::vector<T>>& objectList() const { return _objectList; }
  const std::optional<std::unordered_map<K, T>>& objectDic() const { return _objectDic; }

  const std::optional<std::vector<T>>& GetDataArray() const { return _objectList; }
  // The record at a position (a size_t), or nullptr past the last record.
  const T* GetData(std::size_t index) const {
    if (!_objectList || index >= _objectList->size()) return nullptr;
    return &(*_objectList)[index];
  }
  // The record under a key, or nullptr.
  const T* GetData(const K& k) const {
    if (!_objectDic) return nullptr;
    auto it = _objectDic->find(k);
    return it == _objectDic->end() ? nullptr : &it->second;
  }

  void Build(std::string_view source, ParseType parseType, FieldNamingPolicy namingPolicy) override {
    auto records = JsonHelper::FromJson<T>(source, parseType, namingPolicy);
    Build(records ? std::move(*records) : std::vector<T>{});
  }
  virtual void Build(std::vector<T> resultData) {
    _objectList = std::move(resultData);
    _objectDic.emplace();
    for (const T& record : *_objectList) {
      const K id = record.GetDataID();
      if (_objectDic->contains(id))
        throw std::runtime_error(fmt::format("[{0}] 이미 정의된 ID:{1} 입니다.\n[{0}] the ID {1} is defined twice", AssetName(), id));
      _objectDic->emplace(id, record);
    }
  }
  void Clear() override {
    _objectList.reset();
    _objectDic.reset();
  }

 protected:
  // The concrete asset's short class name, for messages.
  std::string AssetName() const { return engine::ShortTypeName(typeid(*this)); }

 private:
  std::optional<std::vector<T>> _objectList;
  std::optional<std::unordered_map<K, T>> _objectDic;
};

}  // namespace NuvixLab
