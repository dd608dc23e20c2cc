#include <gmock/gmock.h>

#include <functional>

#include "cutscene/core/records/param_data.h"
#include "cutscene/plugins/actors/placement/anchor.h"
#include "cutscene/plugins/actors/placement/client_target.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "cutscene/plugins/plugin_base.h"
#include "stage/records/cell_layers.h"
#include "stage/records/spawns/task_records.h"

namespace quorvel::cinema::plugins {
namespace {

// One member's key of a target, as two plug-ins key the same struct under ids of their own.
using TargetKey = KeyRecord<ValueTypeParamData<ClientTargetInfo>>;
using AnchorKey = KeyRecord<ValueTypeParamData<AnchoredObject>>;
using GyroKey = KeyRecord<ValueTypeParamData<CinemaCameraGyroInfoValue>>;
constexpr int kMaterialTarget = 30001, kAttachTarget = 30002;

Ref<ParamData> Target(int id, ClientTargetType type, std::optional<std::string> param, int64_t number = 0) {
  const auto key = MakeRef<TargetKey>(id);
  key->value = {type, std::move(param), number};
  return key;
}

Ref<ParamData> Anchor(float dist, Vec3 pos, bool isBetween = false) {
  const auto key = MakeRef<AnchorKey>(9);
  key->value.dist = dist;
  key->value.pos = pos;
  key->mIsBetween = isBetween;
  return key;
}

Ref<ParamData> Gyro(float factor, Vec3 maxAngle) {
  const auto key = MakeRef<GyroKey>(12377);
  key->value.enabled = true;
  key->value.lowPassFilterFactor = factor;
  key->value.maxAngle = maxAngle;
  return key;
}

template <class Kind>
Ref<ParamData> Valued(decltype(Kind::mVal) value) {
  const auto key = MakeRef<Kind>();
  key->mVal = value;
  return key;
}

TEST(Records, KeysCompareAndHashAsTheirKindsSay) {
  struct Case {
    std::string_view what;
    std::function<Ref<ParamData>()> a, b;
    bool isEqual;
  };
  const auto camera = [](int id) { return [id] { return Target(id, ClientTargetType::Camera, "main", 1LL << 40); }; };
  const Case cases[] = {
      {"one member's keys of one target", camera(kMaterialTarget), camera(kMaterialTarget), true},
      {"two members' keys of one target", camera(kMaterialTarget), camera(kAttachTarget), false},
      {"targets apart in the high half of their number", camera(kMaterialTarget),
       [] { return Target(kMaterialTarget, ClientTargetType::Camera, "main", 0); }, false},
      {"an absent and an empty parameter", [] { return Target(kMaterialTarget, ClientTargetType::Camera, ""); },
       [] { return Target(kMaterialTarget, ClientTargetType::Camera, std::nullopt); }, false},
      {"anchors whose places differ by less than the vectors' tolerance",
       [] {
         return Anchor(2, {1, 0, 0});
       },
       [] {
         return Anchor(2, {1.000001f, 0, 0});
       },
       true},
      {"anchors at other distances", [] { return Anchor(2, kZero); }, [] { return Anchor(3, kZero); }, false},
      {"a blending and a stepping key", [] { return Anchor(2, kZero, true); }, [] { return Anchor(2, kZero); }, false},
      {"gyroscope settings whose angles differ by less than the vectors' tolerance",
       [] {
         return Gyro(2, {30, 0, 0});
       },
       [] {
         return Gyro(2, {30.000001f, 0, 0});
       },
       true},
      {"gyroscope settings of other filter factors", [] { return Gyro(2, kZero); }, [] { return Gyro(3, kZero); },
       false},
      {"two kinds of number with one value", [] { return Valued<IntParamData>(1); },
       [] { return Valued<FloatParamData>(1); }, false},
      {"two texts alike", [] { return Valued<StringParamData>("a"); }, [] { return Valued<StringParamData>("a"); },
       true},
  };
  for (const Case& given : cases) {
    const Ref<ParamData> a = given.a(), b = given.b();
    EXPECT_EQ(a->Equals(*b), given.isEqual) << given.what;
    EXPECT_EQ(b->Equals(*a), given.isEqual) << given.what;
    if (given.isEqual) {
      EXPECT_EQ(a->Hash(), b->Hash()) << given.what;
    }
  }
  // The gyroscope settings hash by their switches and filter factor, as their exact comparison allows.
  EXPECT_NE(Gyro(2, kZero)->Hash(), Gyro(3, kZero)->Hash());
  // The struct's value takes part in the hash, so that unequal targets rarely share one.
  EXPECT_NE(Target(kMaterialTarget, ClientTargetType::Camera, "a")->Hash(),
            Target(kMaterialTarget, ClientTargetType::HostPlayer, "a")->Hash());
}

TEST(Records, CopiesOfKeysTakeWhatTheirKindsShare) {
  const Ref<ParamData> source = Target(kAttachTarget, ClientTargetType::CinemaActor, "hero");
  source->mCurve = Curve::Line(0, 0, 1, 2);
  const Ref<ParamData> copy = source->DeepCopy();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->Equals(*source));
  EXPECT_EQ(copy->TypeId(), kAttachTarget);
  // A value struct's key shares its easing curve with its copies: editing the copy's keys edits the source's.
  copy->mCurve->keys.back().value = 1;
  EXPECT_EQ(source->mCurve.Evaluate(1), 1);
  // Every other kind's copy has a curve of its own.
  for (const Ref<ParamData>& other : {Valued<FloatParamData>(1), Ref<ParamData>(MakeRef<ParamData>())}) {
    other->mCurve = Curve::Line(0, 0, 1, 2);
    other->DeepCopy()->mCurve->keys.back().value = 1;
    EXPECT_EQ(other->mCurve.Evaluate(1), 2) << other->TypeId();
  }

  // The members of a component's key are shared by its copies, and compared by identity.
  ComponentParamData component;
  component.mDataList->push_back(Valued<BoolParamData>(true));
  const Ref<ParamData> copied = component.DeepCopy();
  EXPECT_EQ(static_cast<ComponentParamData&>(*copied).mDataList, component.mDataList);
  EXPECT_TRUE(copied->Equals(component));
  ComponentParamData alike;
  alike.mDataList->push_back(Valued<BoolParamData>(true));
  EXPECT_FALSE(alike.Equals(component));
}

TEST(Records, StageAssetsCopyTheirArrays) {
  const auto blocks = MakeRef<BlockAsset>();
  blocks->keys = std::vector{1, 2};
  blocks->values = std::vector<uint8_t>{3, 4};
  const auto copy = MakeRef<BlockAsset>();
  copy->CopyFrom(blocks);
  blocks->keys->push_back(5);
  EXPECT_EQ(copy->keys, (std::vector{1, 2}));
  EXPECT_EQ(copy->values, (std::vector<uint8_t>{3, 4}));

  const auto areas = MakeRef<GameAreaAsset>();
  areas->gameArea.push_back({.id = 7});
  const auto copied = MakeRef<GameAreaAsset>();
  copied->CopyFrom(areas);
  copied->CopyFrom(nullptr);
  areas->gameArea.clear();
  ASSERT_EQ(copied->gameArea.size(), 1u);
  EXPECT_EQ(copied->gameArea[0].id, 7);
}

}  // namespace
}  // namespace quorvel::cinema::plugins
