#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/TypeName.h"
#include "framework/NuvixLab/IAbstractData.h"
#include "framework/NuvixLab/MonoSingleton.h"

namespace NuvixLab {

// A record type may list properties (a name and the hidden member that stores it) for the
// look-ups by name; plain fields are never searched.
//   static constexpr auto Properties() { return std::tuple{engine::MakeField("Level", &E::level_)}; }
template <class E>
concept PropertyListed = requires { E::Properties(); };

// Receives the raw rows of one table at run time, turns each into a record E and indexes the
// records by key. T is the concrete manager, J the raw row, K the key.
template <class T, class J, class E, class K>
class AbstractDataManager : public MonoSingleton<T> {
  static_assert(std::is_base_of_v<IAbstractData<J, K>, E>, "records must be keyed data");
  static_assert(std::is_default_constructible_v<E>, "records need a parameterless constructor");

 public:
  using List = std::vector<E>;
  using Dictionary = std::unordered_map<K, E>;

  // Replaces every record with those built from sources, in order. A repeated key stops the
  // loading with an error; the records before it stay registered.
  void Initialization(const std::vector<J>* sources) {
    objectList = std::make_shared<List>();
    objectDic = std::make_shared<Dictionary>();
    if (!sources)
      throw std::invalid_argument(
          fmt::format("[{0}] has no records to load: its table text could not be read.", ManagerName()));
    for (const J& source : *sources) {
      E element;
      element.Initialization(source);
      RegisterObject(std::move(element));
    }
  }
  void Initialization(const std::vector<J>& sources) { Initialization(&sources); }

  virtual void RegisterObject(E element) {
    if (!objectList) objectList = std::make_shared<List>();
    if (!objectDic) objectDic = std::make_shared<Dictionary>();
    const K id = element.GetDataID();
    objectList->push_back(element);
    if (objectDic->contains(id))
      throw std::runtime_error(fmt::format("[{0}] 이미 정의된 ID:{1} 입니다.\n[{0}] the ID {1} is defined twice", ManagerName(), id));
    objectDic->emplace(id, std::move(element));
  }
  virtual bool ContainsObject(const K& objectID) const { return objectDic && objectDic->contains(objectID); }
  virtual int32_t Count() const { return objectList ? static_cast<int32_t>(objectList->size()) : 0; }
  virtual const E& FindObject(const K& objectId) const {
    if (!objectDic) throw std::runtime_error(fmt::format("아직 초기화 되지 않았습니다.{0}\n{0} is not initialised yet", ManagerName()));
    auto it = objectDic->find(objectId);
    if (it == objectDic->end())
      throw std::runtime_error(fmt::format("[{0}] 정의되지 않은 id:{1} 입니다.\n[{0}] there is no id {1}", ManagerName(), objectId));
    return it->second;
  }
  // The manager's own list (not a copy): sorting it reorders what later calls return.
  virtual std::shared_ptr<List> GetAllObjects() const { return objectList; }

  // The first record whose property `fieldname` equals value, or nullptr.
  template <class Q>
  const E* FindObject(const Q& value, std::string_view fieldname) const {
    if (!objectList) return nullptr;
    for (const E& e : *objectList)
      if (PropertyEquals(e, value, fieldname)) return &e;
    return nullptr;
  }
  template <class Q>
  std::vector<E> FindObjects(const Q& value, std::string_view fieldname) const {
    std::vector<E> out;
    if (!objectList) return out;
    for (const E& e : *objectList)
      if (PropertyEquals(e, value, fieldname)) out.push_back(e);
    return out;
  }
  // The name of the hidden member that stores a property.
  static std::string GetFieldName(std::string_view fieldname) { return fmt::format("<{0}>k__BackingField", fieldname); }

 protected:
  const std::shared_ptr<List>& ObjectList() const { return objectList; }
  const std::shared_ptr<Dictionary>& ObjectDic() const { return objectDic; }

 private:
  static std::string ManagerName() { return engine::ShortTypeName<T>(); }

  template <class Q>
  static bool PropertyEquals(const E& e, const Q& value, std::string_view fieldname) {
    if constexpr (PropertyListed<E>) {
      bool match = false;
      std::apply(
          [&](auto... property) {
            (([&] {
               if (match || property.name != fieldname) return;
               using M = typename decltype(property)::MemberType;
               if constexpr (std::is_convertible_v<const Q&, M> && requires(const M& m, const M& n) { m == n; }) {
                 match = e.*(property.member) == static_cast<M>(value);
               }
             }()),
             ...);
          },
          E::Properties());
      return match;
    } else {
      (void)e, (void)value, (void)fieldname;
      return false;
    }
  }

  std::shared_ptr<List> objectList;
  std::shared_ptr<Dictionary> objectDic;
};

}  // namespace NuvixLab
