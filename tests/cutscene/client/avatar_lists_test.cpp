#include "cutscene/client/avatar_lists.h"

#include <gtest/gtest.h>

#include "cutscene/plugins/actors/avatar_config.h"

namespace quorvel::cinema {
namespace {

using Type = UICinemaListItemType;

TEST(ItemListSnapping, CentresEachItemAndMarksTheTwoItemsAtEitherEnd) {
  ItemListSnapping snap;
  snap.Setup(5, 100, 10, 300);
  EXPECT_TRUE(snap.JumpButtonEnable());
  EXPECT_EQ(snap.CenterPositions(), (std::vector<float>{100, -10, -120, -230, -340}));
  struct Case {
    float value;
    float position;
    int index;
    bool first, last;
  };
  for (const Case& c : {Case{500, 100, 0, true, false}, Case{-5, -10, 1, true, false},
                        Case{-120, -120, 2, false, false}, Case{-231, -230, 3, false, true},
                        Case{-1000, -340, 4, false, true},
                        // equally far from -10 and -120: the earlier wins
                        Case{-65, -10, 1, true, false}}) {
    const auto closest = snap.ClosestTo(c.value);
    EXPECT_EQ(closest.position, c.position) << c.value;
    EXPECT_EQ(closest.index, c.index) << c.value;
    EXPECT_EQ(closest.first, c.first) << c.value;
    EXPECT_EQ(closest.last, c.last) << c.value;
  }

  // Two items that do not fit are at both ends wherever they stand.
  snap.Setup(2, 100, 10, 150);
  for (float value : {100.f, -200.f}) {
    EXPECT_TRUE(snap.ClosestTo(value).first);
    EXPECT_TRUE(snap.ClosestTo(value).last);
  }
}

TEST(ItemListSnapping, AStripThatFitsHasNoPositionsAndNoJumps) {
  ItemListSnapping snap;
  snap.Setup(5, 100, 10, 540);
  EXPECT_FALSE(snap.JumpButtonEnable());
  EXPECT_TRUE(snap.CenterPositions().empty());
  const auto closest = snap.ClosestTo(-50);
  EXPECT_EQ(closest.position, 0);
  EXPECT_EQ(closest.index, 0);

  // Without a viewport nothing fits; the first item is centred half an item back.
  snap.Setup(1, 80, 0, 0);
  EXPECT_TRUE(snap.JumpButtonEnable());
  EXPECT_EQ(snap.CenterPositions(), std::vector<float>{-40});
}

class AvatarListDataTest : public testing::Test {
 protected:
  using Config = plugins::LuaDatas::PlayerAvatarConfig;
  using Helper = plugins::LuaDatas::PlayerAvatarConfigHelper;

  void SetUp() override {
    Config::Clear();
    Helper::Reset();
    auto avatar = Config::Avatar::Create(12, 20, 30);
    for (const std::vector<int>& ids : {std::vector<int>{11, 12}, std::vector<int>{13}}) {
      auto style = Config::HairTable::Create("style", "icon");
      for (int id : ids) style->ColorList.push_back(Config::HairColorTable::Create(id, kWhite, "hair", ""));
      avatar->HairList.push_back(style);
    }
    auto skin = Config::SkinTable::Create(20, "skin", kWhite);
    skin->FaceList.push_back(Config::FaceTable::Create(30, "", "", "face30"));
    skin->FaceList.push_back(Config::FaceTable::Create(31, "", "", "face31"));
    avatar->SkinList.push_back(skin);
    avatar->SkinList.push_back(Config::SkinTable::Create(40, "bare", kWhite));
    Config::SetAvatar(1, 4, avatar);
  }
  void TearDown() override {
    Helper::Reset();
    Config::Clear();
  }
};

TEST_F(AvatarListDataTest, ListsFollowTheSelectedAvatar) {
  Helper::ChangeToDefault(1, 4);
  struct Case {
    Type type;
    int count;
    std::vector<int> values;
    std::optional<int> select;
  };
  for (const Case& c : {Case{Type::None, 0, {0}, std::nullopt}, Case{Type::UIPlayerHairList, 2, {0, 1, 2}, 0},
                        Case{Type::UIPlayerHairColorList, 2, {11, 12, 0}, 1},
                        Case{Type::UIPlayerSkinList, 2, {20, 40, 0}, 0},
                        Case{Type::UIPlayerFaceList, 2, {30, 31, 0}, 0}}) {
    EXPECT_EQ(AvatarListData::ItemCount(c.type), c.count) << static_cast<int>(c.type);
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(AvatarListData::ValueAt(c.type, static_cast<int>(i)), c.values[i]) << static_cast<int>(c.type);
    EXPECT_EQ(AvatarListData::SelectIndex(c.type), c.select) << static_cast<int>(c.type);
  }
  EXPECT_TRUE(AvatarListData::IsSelected(Type::UIPlayerHairColorList, 12));
  EXPECT_FALSE(AvatarListData::IsSelected(Type::None, 0));

  // A hair-style click selects the style and its first colour.
  AvatarListData::Apply(Type::UIPlayerHairList, 1);
  EXPECT_EQ(Helper::SelectHairIndex(), 1);
  EXPECT_EQ(Helper::SelectHairID(), 13);
  EXPECT_EQ(AvatarListData::ItemCount(Type::UIPlayerHairColorList), 1);
  AvatarListData::Apply(Type::UIPlayerSkinList, 40);
  EXPECT_EQ(AvatarListData::ItemCount(Type::UIPlayerFaceList), 0);
  EXPECT_EQ(AvatarListData::SelectIndex(Type::UIPlayerFaceList), std::nullopt);

  // Without an avatar of the selected gender and grow stage every list is empty and no index is known.
  Config::Clear();
  EXPECT_EQ(AvatarListData::ItemCount(Type::UIPlayerSkinList), 0);
  EXPECT_EQ(AvatarListData::SelectIndex(Type::UIPlayerHairList), std::nullopt);
}

TEST(AvatarListData, EachChangeConcernsItsOwnLists) {
  using Change = AvatarListData::Change;
  const std::vector<Type> all{Type::None, Type::UIPlayerHairList, Type::UIPlayerHairColorList,
                              Type::UIPlayerSkinList, Type::UIPlayerFaceList};
  auto concerned = [&](Change change) {
    std::vector<Type> types;
    for (Type type : all)
      if (AvatarListData::Concerns(change, type)) types.push_back(type);
    return types;
  };
  EXPECT_EQ(concerned(Change::Gender), all);
  EXPECT_EQ(concerned(Change::Hair), (std::vector<Type>{Type::UIPlayerHairList, Type::UIPlayerHairColorList}));
  EXPECT_EQ(concerned(Change::Skin), (std::vector<Type>{Type::UIPlayerSkinList, Type::UIPlayerFaceList}));
  EXPECT_EQ(concerned(Change::Face), std::vector<Type>{Type::UIPlayerFaceList});
}

}  // namespace
}  // namespace quorvel::cinema
