/*
 * Pins down how cutscene keys, plug-in events and stage records compare, hash and copy. Small
 * builders make keys that differ in chosen fields, and most tests run a table of cases whose text
 * is printed when a check fails. The equality and hash tests belong together: keys that compare
 * equal must hash alike, and the formulas are spelled out field by field. The copy tests edit one
 * side and look at the other to tell a shared part from a duplicated one. A change to a record's
 * fields, its hash or its copy rule therefore has to be matched here.
 */
#include <gmock/gmock.h>

#include <functional>

#include "actions/key_frames.h"
#include "cutscene/core/records/param_data.h"
#include "cutscene/plugins/actors/animation/animation.h"
#include "cutscene/plugins/actors/animation/key_frame_anim.h"
#include "cutscene/plugins/actors/looks/material_effector.h"
#include "cutscene/plugins/actors/placement/anchor.h"
#include "cutscene/plugins/actors/placement/client_target.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "cutscene/plugins/play_plugins.h"
#include "cutscene/plugins/plugin_base.h"
#include "cutscene/plugins/sound/sound_keys.h"
#include "cutscene/plugins/transform_plugins.h"
#include "cutscene/plugins/ui/caption.h"
#include "cutscene/plugins/ui/chat_bubble.h"
#include "cutscene/plugins/ui/skip_button.h"
#include "cutscene/plugins/ui/ui_follow.h"
#include "cutscene/register.h"
#include "engine/render/assets/material.h"
#include "stage/records/cell_layers.h"
#include "stage/records/path_records.h"
#include "stage/records/spawns/task_records.h"
#include "stage/records/stage_assets.h"
#include "stage/records/terrain_textures.h"
#include "stage/records/water_records.h"
#include "world/models/att_on_cast_info.h"

namespace quorvel::cinema::plugins {
namespace {

// One member's key of a target, as two plug-ins key the same struct under ids of their own.
using TargetKey = KeyRecord<ValueTypeParamData<ClientTargetInfo>>;
using AnchorKey = KeyRecord<ValueTypeParamData<AnchoredObject>>;
using GyroKey = KeyRecord<ValueTypeParamData<CinemaCameraGyroInfoValue>>;
// Two ids for the same value struct. The id is given at construction, comes back from TypeId(),
// and takes part in equality, so the same target under the two ids is unequal.
constexpr int kMaterialTarget = 30001, kAttachTarget = 30002;

// An absent `param` (nullopt) and an empty one are different values, and `number` is 64 bits wide;
// the cases below rely on both.
Ref<ParamData> Target(int id, ClientTargetType type, std::optional<std::string> param, int64_t number = 0) {
  const auto key = MakeRef<TargetKey>(id);
  key->value = {type, std::move(param), number};
  return key;
}

// The id is the same for every anchor, so two anchors can differ only in distance, place or the
// between flag.
Ref<ParamData> Anchor(float dist, Vec3 pos, bool isBetween = false) {
  const auto key = MakeRef<AnchorKey>(9);
  key->value.dist = dist;
  key->value.pos = pos;
  key->mIsBetween = isBetween;
  return key;
}

// The switch `enabled` is on in every key built here, while `landscape` keeps its default; the
// hash test reads both back from the key instead of assuming them.
Ref<ParamData> Gyro(float factor, Vec3 maxAngle) {
  const auto key = MakeRef<GyroKey>(12377);
  key->value.enabled = true;
  key->value.lowPassFilterFactor = factor;
  key->value.maxAngle = maxAngle;
  return key;
}

/// A sound key of the clip `clip` that follows the object at `path` of the actor `actor`.
Ref<AudioPlayParamData> Audio(int clip, std::string actor = "hero", std::string path = "head") {
  // The nested records come from the plug-ins' factory.
  InstallCutscenePlugins();
  // The key must be made after the plug-ins are installed, because its clip and target records are
  // dereferenced at once on the next lines and so have to exist from construction.
  const auto key = MakeRef<AudioPlayParamData>();
  key->mAudioClipData->mAssetID = clip;
  key->mTargetData->mActorName = std::move(actor);
  key->mTargetData->mGoPath = std::move(path);
  return key;
}

// `Kind` can't be deduced from the argument, so callers name it. The argument converts to the type
// of that kind's value: Valued<IntParamData>(1) and Valued<FloatParamData>(1) start from the same
// literal but give keys of two kinds.
template <class Kind>
Ref<ParamData> Valued(decltype(Kind::mVal) value) {
  const auto key = MakeRef<Kind>();
  key->mVal = value;
  return key;
}

TEST(Records, KeysCompareAndHashAsTheirKindsSay) {
  // The keys come from functions, so both sides of a case are built separately and a positive
  // result can't come from comparing an object with itself.
  struct Case {
    std::string_view what;
    std::function<Ref<ParamData>()> a, b;
    bool isEqual;
  };
  // 1 << 40 has nothing but zeros in its low 32 bits. A comparison that narrowed the number to 32
  // bits would see 0 and call this target equal to the one numbered 0.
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
         // 1.000001f is stored as about 1.00000095, a float distinct from 1. An exact comparison
         // would tell these places apart, so the expected equality depends on the tolerance.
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
         // Floats near 30 lie about 0.0000019 apart. 30.000001 is just past half of that step and
         // rounds up to about 30.0000019, so the two angles really differ in storage.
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
      {"sound keys alike", [] { return Audio(4); }, [] { return Audio(4); }, true},
      {"sound keys of other clips", [] { return Audio(4); }, [] { return Audio(5); }, false},
      {"sound keys that follow other actors", [] { return Audio(4); }, [] { return Audio(4, "guard"); }, false},
      {"sound keys that follow other objects of one actor", [] { return Audio(4); },
       [] { return Audio(4, "hero", "hand"); }, false},
  };
  // Equality is asked in both directions, since a kind may check the other's type or id from its
  // own side. Hashes are compared just for equal pairs: unequal keys are allowed to collide. For
  // the two tolerance cases this means that the slightly different vectors must not make the
  // hashes differ.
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

// XOR ignores order and cancels equal terms. By this rule a blending switch that is true hashes to
// 0, as FieldHash(true) meets itself. Equal hashes therefore say nothing about equal keys, and a
// field added to a kind's hash must be added to its expected value here.
TEST(Records, KeysHashByTheFormulasOfTheirKinds) {
  const auto flag = [](bool isBetween, bool value) {
    const auto key = MakeRef<BoolParamData>();
    key->mIsBetween = isBetween;
    key->mVal = value;
    return Ref<ParamData>(key);
  };
  const auto text = [](bool isBetween, std::string value) {
    const auto key = MakeRef<StringParamData>();
    key->mIsBetween = isBetween;
    key->mVal = std::move(value);
    return Ref<ParamData>(key);
  };
  const Ref<ParamData> gyro = Gyro(0.5f, {10, 20, 30});
  // The cast relies on Gyro() building a GyroKey. The reference points into the key, which `gyro`
  // keeps alive while the table is built.
  const auto& settings = static_cast<const GyroKey&>(*gyro).value;
  const Ref<ParamData> target = Target(kMaterialTarget, ClientTargetType::Camera, "main", 5);
  const Ref<AudioPlayParamData> sound = Audio(4);
  // These values differ from false and from the clip's number, so they leave visible terms in the
  // sound's sum, FieldHash(true) and FieldHash(30.0f). The parts' own hashes, each with a between
  // flag, are nested in the brackets of the expected value.
  sound->mLoop = true;
  sound->mMaxDistance = 30;
  struct Case {
    std::string_view what;
    Ref<ParamData> key;
    size_t hash;
  };
  // A key's hash is the between flag's XOR the hashes of the fields that its kind adds.
  const Case cases[] = {
      {"a stepping switch", flag(false, true), FieldHash(false) ^ FieldHash(true)},
      {"a blending switch", flag(true, true), FieldHash(true) ^ FieldHash(true)},
      {"a text", text(true, "abc"), FieldHash(true) ^ FieldHash(std::string("abc"))},
      {"a target", target, FieldHash(false) ^ FieldHash(static_cast<const TargetKey&>(*target).value.GetHashCode())},
      {"gyroscope settings", gyro,
       FieldHash(false) ^ FieldHash(ValueHash(settings.enabled) ^ ValueHash(settings.landscape) ^
                                    ValueHash(settings.lowPassFilterFactor))},
      // The clip and the target count by their own hashes.
      {"a sound", sound,
       FieldHash(false) ^ FieldHash(false) ^ FieldHash(true) ^ FieldHash(1.0f) ^ FieldHash(30.0f) ^
           (FieldHash(false) ^ FieldHash(std::string("hero")) ^ FieldHash(std::string("head")) ^ FieldHash(false)) ^
           (FieldHash(false) ^ FieldHash(4))},
  };
  for (const Case& given : cases) EXPECT_EQ(given.key->Hash(), given.hash) << given.what;
}

// Events hash to 32 bits with XOR, like the keys but by rules of their own: texts through
// StringHash, floats by their bits, lists by identity. The expected values also contain the
// numbers contributed beyond the fields set here, so a changed default can break a case.
TEST(Records, EventsHashAsTheirRulesCombineTheirFields) {
  using Caption = CaptionController;
  using Sound = SoundController;
  Caption::Event caption;
  caption.eventName = "intro";
  Caption::BlackScreenEvent black;
  // Floats count by their bit patterns. 0.5f is 0x3F000000 and 1.0f is 0x3F800000; their XOR is
  // 0x00800000, and with the 1 the expected hash is 0x00800001.
  black.colorR = 0.5f;
  black.colorA = 1;
  Sound::RTPC level;
  level.name = "wind";
  // A double is folded by XOR of its two halves. 0.25 is 0x3FD0000000000000, so its low half adds
  // nothing and its high half adds 0x3FD00000.
  level.value = 0.25;
  Sound::Switch surface;
  surface.group = "ground";
  surface.name = "sand";
  ShowSkipButtonController::Event skip;
  skip.showSkipBtnCondition = ShowSkipButtonController::ShowSKipBtnCondition::ANIM_PLAYED_AT_LEAST_ONCE;
  skip.AnimationID = "a1";
  ChatBubbleController::Event bubble;
  bubble.eventName = "hello";
  ClientMaterialEffector effect;
  effect.name = "glow";
  effect.priority = "high";
  effect.stop = true;
  UIFollowController::Event label;
  // All six texts differ on purpose of the check: two equal texts would cancel under XOR, and the
  // result would not show whether both had taken part.
  label.titleName = "hero";
  label.titleIconPath = "badge";
  label.leagueName = "north";
  label.levelText = "12";
  label.playerName = "Ann";
  label.taskIconPath = "quest";
  KeyFramePlayAnimController::Event play;
  // The two 1s in this event's expected value cancel and the 0 changes nothing, so the sum comes
  // down to StringHash("anim/bridge").
  play.animType = AnimType::SCENE;
  play.animPath = "anim/bridge";
  struct Case {
    std::string_view what;
    int32_t hash, expected;
  };
  const Case cases[] = {
      {"a caption", caption.GetHashCode(), 1 ^ StringHash("intro")},
      {"a black screen", black.GetHashCode(), 1 ^ std::bit_cast<int32_t>(0.5f) ^ std::bit_cast<int32_t>(1.0f)},
      {"a sound parameter", level.GetHashCode(),
       StringHash("wind") ^ static_cast<int32_t>(std::bit_cast<int64_t>(0.25)) ^
           static_cast<int32_t>(std::bit_cast<int64_t>(0.25) >> 32)},
      {"a sound switch", surface.GetHashCode(), StringHash("ground") ^ StringHash("sand")},
      {"a skip button", skip.GetHashCode(), 1 ^ 2 ^ StringHash("a1")},
      // The lists take part by identity.
      {"a chat bubble", bubble.GetHashCode(),
       1 ^ StringHash("hello") ^ IdentityHash(bubble.randomEventNames.get()) ^
           IdentityHash(bubble.randomAudioNames.get())},
      {"a material effect", effect.GetHashCode(), StringHash("glow") ^ StringHash("high") ^ 1},
      {"a head-top label", label.GetHashCode(),
       1 ^ StringHash("hero") ^ StringHash("badge") ^ StringHash("north") ^ StringHash("12") ^ StringHash("Ann") ^
           StringHash("quest")},
      {"a key-frame animation", play.GetHashCode(), 1 ^ StringHash("anim/bridge") ^ 1 ^ 0},
  };
  for (const Case& given : cases) EXPECT_EQ(given.hash, given.expected) << given.what;
  // The copied event points to the same lists, so their identities and the whole hash stay the
  // same. If copying an event duplicated its lists, this would fail even with equal contents.
  ChatBubbleController::Event sameLists = bubble;
  EXPECT_EQ(sameLists.GetHashCode(), bubble.GetHashCode());
}

// This equality is not symmetric: the left side chooses the rule. With a path on the left, paths
// alone decide. With none on either side, a name on the left decides. Otherwise the fields are
// compared, but not the path, since a key without one equals a key with one when the rest is
// alike. Code that stores or searches such keys must keep track of which operand is on the left.
TEST(Records, AnimationKeysCompareByPathThenByNameThenByEveryField) {
  const auto key = [](std::optional<std::string> path, std::optional<std::string> name, float speed) {
    AnimationParams params;
    params.animClipPath = std::move(path);
    params.animClipName = std::move(name);
    params.speed = speed;
    return params;
  };
  struct Case {
    std::string_view what;
    AnimationParams a, b;
    bool isEqual;
  };
  const Case cases[] = {
      {"one path, other names and speeds", key("anim/run", "run", 1), key("anim/run", "walk", 2), true},
      {"other paths", key("anim/run", "run", 1), key("anim/walk", "run", 1), false},
      {"a path against none", key("anim/run", "run", 1), key(std::nullopt, "run", 1), false},
      {"no paths, one name, other speeds", key(std::nullopt, "run", 1), key(std::nullopt, "run", 2), true},
      {"no paths, other names", key(std::nullopt, "run", 1), key(std::nullopt, "walk", 1), false},
      // Without a path of its own, a key against one with a path falls to every field.
      {"none against a path, every field alike", key(std::nullopt, "run", 1), key("anim/run", "run", 1), true},
      {"none against a path, other speeds", key(std::nullopt, "run", 1), key("anim/run", "run", 2), false},
      {"neither path nor name, other speeds", key(std::nullopt, std::nullopt, 1), key(std::nullopt, std::nullopt, 2),
       false},
      {"an absent and an empty name", key(std::nullopt, std::nullopt, 1), key(std::nullopt, "", 1), false},
  };
  // The operands must stay in this order. "anim/run" against no path is false, while no path
  // against "anim/run" with the same name and speed is true.
  for (const Case& given : cases) EXPECT_EQ(given.a == given.b, given.isEqual) << given.what;
}

TEST(Records, CopiesOfKeysTakeWhatTheirKindsShare) {
  // The second id is used so that the TypeId() check shows that the copy carries its source's id.
  const Ref<ParamData> source = Target(kAttachTarget, ClientTargetType::CinemaActor, "hero");
  const Ref<ParamData> copy = source->DeepCopy();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->Equals(*source));
  EXPECT_EQ(copy->TypeId(), kAttachTarget);

  // The members of a component's key are shared by its copies, and compared by identity.
  ComponentParamData component;
  // The member is added before copying, so the copy has a list with something in it. Its pointer
  // must be the very one the source holds.
  component.mDataList->push_back(Valued<BoolParamData>(true));
  const Ref<ParamData> copied = component.DeepCopy();
  EXPECT_EQ(static_cast<ComponentParamData&>(*copied).mDataList, component.mDataList);
  EXPECT_TRUE(copied->Equals(component));
  ComponentParamData alike;
  // Same kind and same contents, but another list, so the keys are unequal. Building a component
  // key anew is no substitute for copying it where equality matters.
  alike.mDataList->push_back(Valued<BoolParamData>(true));
  EXPECT_FALSE(alike.Equals(component));
}

// CopyFrom shares arrays, while copy construction of an OptionalSharedList duplicates them and
// SetData replaces them. Each step depends on the state the one before it left, so the order of
// the steps can't be changed freely.
TEST(Records, StageAssetsShareTheirArraysWithTheirCopies) {
  const auto blocks = MakeRef<BlockAsset>();
  // Keys and values are parallel: the value of keys[i] is values[i]. Key 2 stands at index 1, so
  // GetData(2) gives 4.
  blocks->keys = std::vector{1, 2};
  blocks->values = std::vector<uint8_t>{3, 4};
  const auto copy = MakeRef<BlockAsset>();
  copy->CopyFrom(blocks);
  copy->UpdateDic();
  EXPECT_EQ(copy->GetData(2), 4);
  // Both arrays grow together to keep them aligned. The copy sees the 5 without being copied
  // again, because it holds the same array.
  blocks->keys->push_back(5);
  blocks->values->push_back(6);
  EXPECT_EQ(copy->keys, (std::vector{1, 2, 5}));
  // A change through the asset's own setter gives it new arrays, which the copy does not see.
  copy->SetData(7, 8);
  // The 7 is in the copy's list alone. From here on, additions to `blocks` no longer reach `copy`.
  EXPECT_EQ(blocks->keys, (std::vector{1, 2, 5}));
  EXPECT_EQ(copy->keys, (std::vector{1, 2, 5, 7}));
  // A source without arrays leaves none.
  copy->CopyFrom(MakeRef<BlockAsset>());
  EXPECT_FALSE(copy->keys || copy->values);
  // A copy of the array itself, as a duplicate of the asset takes, has items of its own.
  const OptionalSharedList<int> kept = blocks->keys;
  blocks->keys->push_back(9);
  EXPECT_EQ(kept, (std::vector{1, 2, 5}));

  const auto areas = MakeRef<GameAreaAsset>();
  areas->gameArea.push_back({.id = 7});
  const auto copied = MakeRef<GameAreaAsset>();
  copied->CopyFrom(areas);
  // Copying from null must neither clear the list nor cut the sharing. The area added to the
  // source afterwards has to appear in the copy, which gives the size of 2.
  copied->CopyFrom(nullptr);
  areas->gameArea.push_back({.id = 8});
  // An assertion, not an expectation, because the next line indexes element 1.
  ASSERT_EQ(copied->gameArea.size(), 2u);
  EXPECT_EQ(copied->gameArea[1].id, 8);
}

// `shares` states the rule and `editShows` measures it. Turning a shared part into a duplicated
// one, or the reverse, changes what an edit to a copy does to its source, so the row has to change
// with the code.
TEST(Records, EachFamilysCopySharesOrCopiesWhatItsRulesSay) {
  struct Case {
    std::string_view what;
    bool shares;
    /// Copies a record, edits a part of it through the copy, and answers whether the source shows the edit.
    std::function<bool()> editShows;
  };
  const Case cases[] = {
      {"a value struct's key and its easing curve", true,
       [] {
         const Ref<ParamData> source = Target(kAttachTarget, ClientTargetType::CinemaActor, "hero");
         // The copy is a temporary and is gone after this statement. The edit can be seen
         // afterwards just if the curve it changed is also the source's, whose value at 1 then
         // reads 3.
         source->DeepCopy()->mCurve->keys.back().value = 3;
         return source->mCurve.Evaluate(1) == 3;
       }},
      {"a number key and its easing curve", false,
       [] {
         const Ref<ParamData> source = Valued<FloatParamData>(1);
         source->DeepCopy()->mCurve->keys.back().value = 3;
         return source->mCurve.Evaluate(1) == 3;
       }},
      {"a plain key and its easing curve", false,
       [] {
         const auto source = MakeRef<ParamData>();
         source->DeepCopy()->mCurve->keys.back().value = 3;
         return source->mCurve.Evaluate(1) == 3;
       }},
      {"a sound key and its clip", false,
       [] {
         const Ref<AudioPlayParamData> source = Audio(4);
         source->DeepCopy().As<AudioPlayParamData>()->mAudioClipData->mAssetID = 5;
         return source->mAudioClipData->mAssetID == 5;
       }},
      {"a sound key and its target", false,
       [] {
         const Ref<AudioPlayParamData> source = Audio(4);
         source->DeepCopy().As<AudioPlayParamData>()->mTargetData->mActorName = "guard";
         return source->mTargetData->mActorName == "guard";
       }},
      {"a position key and its control points", false,
       [] {
         const auto source = MakeRef<TransformPositionParamData>();
         source->mCtrlPosList = {kOne};
         // The source starts with one point, so a size of 2 would mean that the copy had added to
         // the source's own list.
         source->DeepCopy().As<TransformPositionParamData>()->mCtrlPosList.push_back(kZero);
         return source->mCtrlPosList.size() == 2;
       }},
      {"a relation of textures and its side relations", false,
       [] {
         const auto source = TextureRelationTarget::CreateTarget();
         source->texture_relation = {TextureSideRelationData::CreateTarget()};
         const auto copy = TextureRelationTarget::CreateTarget();
         copy->CopyFrom(source);
         // `at` checks the bounds, so a copy that came out without the relation stops here instead
         // of writing to an element that isn't there.
         copy->texture_relation.at(0)->side_key = "cliff";
         return source->texture_relation[0]->side_key == "cliff";
       }},
      {"a component's key and its members", true,
       [] {
         ComponentParamData source;
         // The source's list starts empty and nothing else adds to it, so a size of 1 proves that
         // both keys use one list.
         static_cast<ComponentParamData&>(*source.DeepCopy()).mDataList->push_back(Valued<BoolParamData>(true));
         return source.mDataList->size() == 1;
       }},
      {"an attack and its hit effects", false,
       [] {
         ATTKeyFrame source;
         source.AttHitEffects = {std::make_shared<AttHitEffect>()};
         // The vector would differ even if it were copied with its pointers; editing through
         // element 0 checks that the effect behind the pointer was cloned too.
         source.Clone()->AttHitEffects[0]->HitScale = 3;
         return source.AttHitEffects[0]->HitScale == 3;
       }},
      {"a hit effect", false,
       [] {
         AttHitEffect source;
         source.Clone()->HitSFX = "splash";
         return source.HitSFX == "splash";
       }},
      {"a navigation path and its stations", true,
       [] {
         const auto source = MakeRef<PathAsset>();
         source->stations.push_back(MakeRef<PathStationData>());
         const auto copy = MakeRef<PathAsset>();
         copy->CopyFrom(source);
         // The edit goes through a station, so it would show whether the list or just its stations
         // were shared. The row promises the latter at least.
         copy->stations[0]->x = 3;
         return source->stations[0]->x == 3;
       }},
      {"an ocean seed and its cells", false,
       [] {
         const auto source = MakeRef<OceanSeedData>();
         source->oceanCells = {1, 2};
         const auto copy = MakeRef<OceanSeedData>();
         copy->CopyFrom(source);
         copy->oceanCells[0] = 3;
         return source->oceanCells[0] == 3;
       }},
      {"a water asset and its seeds", false,
       [] {
         const auto source = MakeRef<WaterAsset>();
         source->oceanSeeds = {MakeRef<OceanSeedData>()};
         const auto copy = MakeRef<WaterAsset>();
         copy->CopyFrom(source);
         // Two copied assets must not meet in one seed: the edit reaches through the list to the
         // record, so copying the references alone would make it show.
         copy->oceanSeeds.at(0)->x = 3;
         return source->oceanSeeds[0]->x == 3;
       }},
      {"a water asset and its water descriptions", false,
       [] {
         const auto source = MakeRef<WaterAsset>();
         source->editorWaterInfos = std::vector{MakeRef<WaterInfo>()};
         const auto copy = MakeRef<WaterAsset>();
         copy->CopyFrom(source);
         copy->editorWaterInfos->at(0)->standSound = "splash";
         return (*source->editorWaterInfos)[0]->standSound == "splash";
       }},
      {"a stage root and its level materials", false,
       [] {
         const auto source = MakeRef<StageAsset>();
         source->lodMaterials = std::vector{MakeRef<Material>()};
         const auto copy = MakeRef<StageAsset>();
         copy->CopyFrom(source);
         // This adds an entry and touches no material, so the row covers the list itself. The
         // materials in it may still be shared, as the stage root's copy in the next test shows.
         copy->lodMaterials->push_back(nullptr);
         return source->lodMaterials->size() == 2;
       }},
  };
  for (const Case& given : cases) EXPECT_EQ(given.editShows(), given.shares) << given.what;
}

// Fields are set to values other than their defaults before copying, since a field that the copy
// forgot would otherwise look right.
TEST(Records, CopiesTakeTheFieldsTheirRulesName) {
  AttHitEffect hit;
  hit.HitCharacterType = AttHitType::DamageEffect;
  hit.HitGFXPath = "spark";
  hit.HitRotation = Quat(0, 1, 0, 0);
  hit.IsDamageEffect = true;
  const std::shared_ptr<AttHitEffect> hitCopy = hit.Clone();
  EXPECT_TRUE(hitCopy->HitCharacterType == AttHitType::DamageEffect && hitCopy->HitGFXPath == "spark" &&
              hitCopy->HitRotation == hit.HitRotation && hitCopy->IsDamageEffect);

  // An attack's copy leaves out what only the editor chose.
  ATTKeyFrame attack;
  attack.PreviewHitEffectType = AttHitType::DamageEffect;
  attack.FlyToOtherTargetsGFXPath = "bolt";
  const std::shared_ptr<ATTKeyFrame> attackCopy = attack.Clone();
  // Generic is what a new attack holds, so the DamageEffect set above was not carried over, while
  // the path next to it was.
  EXPECT_EQ(attackCopy->PreviewHitEffectType, AttHitType::Generic);
  EXPECT_EQ(attackCopy->FlyToOtherTargetsGFXPath, "bolt");
  EXPECT_TRUE(attackCopy->AttHitEffects.empty());

  AttOnCastInfo cast, castCopy;
  cast.FlyGfxPath = "arrow";
  cast.SfxSwitchesKey = 4;
  // The value needs more than 32 bits; a copy that narrowed it would lose it entirely.
  cast.SkillGuid = 1LL << 40;
  castCopy.CopyFrom(cast);
  EXPECT_TRUE(castCopy.FlyGfxPath == "arrow" && castCopy.SfxSwitchesKey == 4 && castCopy.SkillGuid == 1LL << 40);
  // The copy must have a list even though it is empty, and the assertion guards the dereference
  // that follows.
  ASSERT_TRUE(castCopy.Receivers());
  EXPECT_TRUE(castCopy.Receivers()->empty());

  const auto seed = MakeRef<OceanSeedData>();
  EXPECT_EQ(seed->maxLod, -1);
  seed->oceanName = "bay";
  seed->maxLod = 2;
  seed->useMask = true;
  const auto seedCopy = MakeRef<OceanSeedData>();
  seedCopy->CopyFrom(seed);
  // A null source leaves the values from the previous copy in place; it does not reset them.
  seedCopy->CopyFrom(nullptr);
  EXPECT_TRUE(seedCopy->oceanName == "bay" && seedCopy->maxLod == 2 && seedCopy->useMask);

  // The transform keys' copies take their value and what their kind adds.
  TransformPositionParamData position;
  position.mVal = {1, 2, 3};
  position.mCurveType = CurveType::BEZIER;
  position.mCtrlPosList = {kOne, kZero};
  const auto positionCopy = position.DeepCopy().As<TransformPositionParamData>();
  EXPECT_TRUE(positionCopy->mVal == position.mVal && positionCopy->mCurveType == CurveType::BEZIER &&
              positionCopy->mCtrlPosList == position.mCtrlPosList);
  TransformRotationParamData rotation;
  rotation.mVal = Quat(0, 1, 0, 0);
  rotation.mCircleCount = 2;
  const auto rotationCopy = rotation.DeepCopy().As<TransformRotationParamData>();
  EXPECT_TRUE(rotationCopy->mVal == rotation.mVal && rotationCopy->mCircleCount == 2);

  // A sound key's copy has copies of its clip and target that compare equal to theirs.
  const Ref<AudioPlayParamData> sound = Audio(4);
  sound->mMute = true;
  const auto soundCopy = sound->DeepCopy().As<AudioPlayParamData>();
  EXPECT_TRUE(soundCopy->Equals(*sound) && soundCopy->mMute);
  // Equals holds for shared parts as well, so the separate clip and target have to be checked by
  // identity.
  EXPECT_NE(soundCopy->mAudioClipData, sound->mAudioClipData);
  EXPECT_NE(soundCopy->mTargetData, sound->mTargetData);

  // A relation's side relations come as copies, which keep their identity, or as clones, which get their own.
  const auto relation = TextureRelationTarget::CreateTarget();
  relation->key = "grass";
  relation->top_index = 5;
  relation->texture_relation = {TextureSideRelationData::CreateTarget()};
  relation->texture_relation[0]->side_key = "dirt";
  // Both ways must carry the same values and make a new side relation. They differ in its GUID:
  // CopyFrom keeps it, so the comparison is true when `isClone` is false, and CloneFrom gives
  // another.
  for (const bool isClone : {false, true}) {
    const auto copy = TextureRelationTarget::CreateTarget();
    isClone ? copy->CloneFrom(relation) : copy->CopyFrom(relation);
    ASSERT_EQ(copy->texture_relation.size(), 1u);
    const Ref<TextureSideRelationData>& side = copy->texture_relation[0];
    EXPECT_TRUE(copy->key == "grass" && copy->top_index == 5 && side->side_key == "dirt") << isClone;
    EXPECT_NE(side, relation->texture_relation[0]) << isClone;
    EXPECT_EQ(side->GUID() == relation->texture_relation[0]->GUID(), !isClone) << isClone;
  }

  // A brush takes its identity, type, name and colour; none and a record of another kind change nothing.
  const auto brush = CellTypeBrushTarget::CreateTarget();
  brush->cell_type = 7;
  brush->brush_name = "sand";
  brush->brush_color = {0, 1, 0};
  const auto brushCopy = CellTypeBrushTarget::CreateTarget();
  brushCopy->CopyFrom(brush);
  brushCopy->CopyFrom(nullptr);
  // `relation` is not a brush, so the call is ignored. Were it handled like a clone of a brush,
  // the GUID checked below could no longer match.
  brushCopy->CloneFrom(relation);
  EXPECT_TRUE(brushCopy->GUID() == brush->GUID() && brushCopy->cell_type == 7 && brushCopy->brush_name == "sand" &&
              brushCopy->brush_color == Color(0, 1, 0));

  // A water asset whose source has no seeds has none after the copy.
  const auto water = MakeRef<WaterAsset>(), waterCopy = MakeRef<WaterAsset>();
  // The copy starts with a seed so that the empty result shows a replacement by the source's empty
  // list, not a list that was left alone or appended to.
  waterCopy->oceanSeeds = {seed};
  waterCopy->CopyFrom(water);
  EXPECT_TRUE(waterCopy->oceanSeeds.empty());

  // A stage root takes the geometry and the materials, never another root's sub-assets.
  const auto stage = MakeRef<StageAsset>(), stageCopy = MakeRef<StageAsset>();
  stage->xCount = 8;
  // The source sets no level materials. The copy then gets a list of one, holding this same
  // material object.
  stage->topMaterial = MakeRef<Material>();
  // The source has no override and no block, and the copy keeps its own of both after CopyFrom.
  stageCopy->lodOverride = std::vector{1.0f, 2.0f};
  stageCopy->block = MakeRef<BlockAsset>();
  stageCopy->CopyFrom(stage);
  EXPECT_EQ(stageCopy->xCount, 8);
  EXPECT_EQ(stageCopy->lodMaterials, (std::vector{stage->topMaterial}));
  EXPECT_EQ(stageCopy->lodOverride, (std::vector{1.0f, 2.0f}));
  EXPECT_TRUE(stageCopy->block);
  // Here a source of the other kind throws CastFailure, whereas the brush above ignores one.
  // Callers can't rely on one behaviour for all records.
  EXPECT_THROW(stageCopy->CopyFrom(MakeRef<EditorStageAsset>()), CastFailure);
}

}  // namespace
}  // namespace quorvel::cinema::plugins
