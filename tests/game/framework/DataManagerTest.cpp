#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/NuvixLab/AbstractDataManager.h"
#include "framework/NuvixLab/DataAsset.h"

namespace Fixture {

struct RowJson {
  int32_t INDEX = 0;
  std::string NAME;
  ENGINE_FIELDS(RowJson, INDEX, NAME)
};
struct Row : NuvixLab::IAbstractData<RowJson, int32_t> {
  int32_t INDEX = 0;
  std::string NAME;
  ENGINE_FIELDS(Row, INDEX, NAME)
  void Initialization(const RowJson& s) override { INDEX = s.INDEX, NAME = s.NAME; }
  int32_t GetDataID() const override { return INDEX; }
};
class RowManager : public NuvixLab::AbstractDataManager<RowManager, RowJson, Row, int32_t> {};
class RowAsset : public NuvixLab::DataAsset<RowJson> {};
class KeyedRowAsset : public NuvixLab::DataAsset<Row, RowJson, int32_t> {};

// A record with a property (a name over a hidden member) and a plain field.
struct Tagged : NuvixLab::IAbstractData<RowJson, int32_t> {
  int32_t id = 0;
  std::string label_;  // storage of the property "Label"
  std::string plain;
  static constexpr auto Properties() { return std::tuple{engine::MakeField("Label", &Tagged::label_)}; }
  void Initialization(const RowJson& s) override { id = s.INDEX, label_ = s.NAME, plain = s.NAME; }
  int32_t GetDataID() const override { return id; }
};
class TaggedManager : public NuvixLab::AbstractDataManager<TaggedManager, RowJson, Tagged, int32_t> {};

}  // namespace Fixture

using namespace Fixture;

namespace {

std::vector<RowJson> Rows(std::initializer_list<std::pair<int, const char*>> rows) {
  std::vector<RowJson> out;
  for (auto [i, n] : rows) out.push_back({i, n});
  return out;
}

struct DataManagerTest : ::testing::Test {
  engine::Engine engine;
  RowManager& manager = *RowManager::Instance();
};

TEST_F(DataManagerTest, IsCreatedOnFirstUseUnderItsFullName) {
  EXPECT_EQ(manager.GetGameObject().Name(), "Fixture.RowManager");
}

TEST_F(DataManagerTest, ServesRecordsByKeyInAuthoredOrder) {
  manager.Initialization(Rows({{3, "c"}, {1, "a"}}));
  EXPECT_EQ(manager.Count(), 2);
  EXPECT_TRUE(manager.ContainsObject(1));
  EXPECT_FALSE(manager.ContainsObject(2));
  EXPECT_EQ(manager.FindObject(3).NAME, "c");
  EXPECT_EQ(manager.GetAllObjects()->front().INDEX, 3);
}

TEST_F(DataManagerTest, DuplicateKeyStopsLoadingAndKeepsTheFirstRecord) {
  try {
    manager.Initialization(Rows({{1, "first"}, {1, "second"}, {2, "after"}}));
    FAIL() << "expected the duplicate to be refused";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "[RowManager] 이미 정의된 ID:1 입니다.\n[RowManager] the ID 1 is defined twice");
  }
  EXPECT_EQ(manager.Count(), 2) << "the duplicate is in the list; later records are not";
  EXPECT_TRUE(manager.ContainsObject(1));
  EXPECT_FALSE(manager.ContainsObject(2));
  EXPECT_EQ(manager.FindObject(1).NAME, "first");
}

TEST_F(DataManagerTest, LookupErrorsNameTheManager) {
  try {
    (void)manager.FindObject(1);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "아직 초기화 되지 않았습니다.RowManager\nRowManager is not initialised yet");
  }
  manager.Initialization(Rows({{1, "a"}}));
  try {
    (void)manager.FindObject(9);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "[RowManager] 정의되지 않은 id:9 입니다.\n[RowManager] there is no id 9");
  }
}

TEST_F(DataManagerTest, AllObjectsIsTheManagersOwnList) {
  manager.Initialization(Rows({{2, "b"}, {1, "a"}}));
  auto list = manager.GetAllObjects();
  EXPECT_EQ(list, manager.GetAllObjects());
  std::sort(list->begin(), list->end(), [](const Row& a, const Row& b) { return a.INDEX < b.INDEX; });
  EXPECT_EQ(manager.GetAllObjects()->front().INDEX, 1);
}

TEST_F(DataManagerTest, ASecondInitializationReplacesEverything) {
  manager.Initialization(Rows({{1, "a"}, {2, "b"}, {3, "c"}}));
  manager.Initialization(Rows({{7, "z"}}));
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_FALSE(manager.ContainsObject(1));
  EXPECT_EQ(manager.FindObject(7).NAME, "z");
}

TEST_F(DataManagerTest, AnAbsentRecordArrayIsReportedNotFollowed) {
  RowAsset unreadable;
  EXPECT_THROW(manager.Initialization(unreadable.GetDataArray()), std::invalid_argument);
  EXPECT_EQ(manager.Count(), 0);
}

TEST_F(DataManagerTest, LookupByNameSearchesPropertiesOnly) {
  auto& tagged = *TaggedManager::Instance();
  tagged.Initialization(Rows({{1, "red"}, {2, "blue"}, {3, "red"}}));
  const Tagged* first = tagged.FindObject(std::string("red"), "Label");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(tagged.FindObjects(std::string("red"), "Label").size(), 2u);
  EXPECT_EQ(tagged.FindObject(std::string("red"), "plain"), nullptr) << "plain fields are not searched";
  EXPECT_TRUE(tagged.FindObjects(std::string("green"), "Label").empty());
  EXPECT_EQ(manager.FindObject(std::string("a"), "NAME"), nullptr) << "a record without properties finds nothing";
  EXPECT_EQ(TaggedManager::GetFieldName("Label"), "<Label>k__BackingField");
}

TEST(DataAssetTest, OneParameterAssetStoresWhatTheTextHolds) {
  engine::Engine engine;
  RowAsset asset;
  asset.Build("INDEX\tNAME\n1\tone\n2\ttwo", NuvixLab::ParseType::TAB_DELIMITED, NuvixLab::FieldNamingPolicy::NONE);
  ASSERT_NE(asset.GetDataArray(), nullptr);
  EXPECT_EQ(asset.GetDataArray()->size(), 2u);
  EXPECT_EQ((*asset.GetDataArray())[1].NAME, "two");
  engine::LogCapture log;
  asset.Build("[{\"INDEX\":\"x\"}]", NuvixLab::ParseType::JSON, NuvixLab::FieldNamingPolicy::NONE);
  EXPECT_EQ(asset.GetDataArray(), nullptr) << "unreadable text leaves no records";
  EXPECT_EQ(log.Errors().size(), 1u);
  asset.Build(std::vector<RowJson>{{5, "five"}});
  EXPECT_EQ(asset.GetDataArray()->size(), 1u);
  asset.Clear();
  EXPECT_EQ(asset.GetDataArray(), nullptr);
}

TEST(DataAssetTest, KeyedAssetIndexesByKeyAndPosition) {
  engine::Engine engine;
  KeyedRowAsset asset;
  asset.Build("[{\"INDEX\":4,\"NAME\":\"d\"},{\"INDEX\":2,\"NAME\":\"b\"}]", NuvixLab::ParseType::JSON,
              NuvixLab::FieldNamingPolicy::NONE);
  ASSERT_NE(asset.GetData(std::size_t{1}), nullptr);
  EXPECT_EQ(asset.GetData(std::size_t{1})->NAME, "b");
  EXPECT_EQ(asset.GetData(std::size_t{2}), nullptr) << "one past the last position";
  EXPECT_EQ(asset.GetData(4)->NAME, "d");
  EXPECT_EQ(asset.GetData(3), nullptr);
  try {
    asset.Build(std::vector<Row>(2));
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "[KeyedRowAsset] 이미 정의된 ID:0 입니다.\n[KeyedRowAsset] the ID 0 is defined twice");
  }
  EXPECT_EQ(asset.GetDataArray()->size(), 2u);
  asset.Clear();
  EXPECT_FALSE(asset.GetDataArray().has_value());
}

}  // namespace
