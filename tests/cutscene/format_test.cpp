/*
 * Pins down the binary form of cutscene records and how their readers treat old, cut and damaged
 * input. Expected bytes are put together by hand, apart from the records' own writer, so that a
 * mistake made alike in writing and reading still shows. The same sample cutscene exists once as
 * records and once as bytes, and the two have to change together. Further tests cover the order of
 * the plug-in table, equality and hashing of records, and material values applied to renderers.
 */
#include "cutscene/core/records/combin_data.h"
#include "cutscene/core/records/extern_data.h"
#include "cutscene/core/records/regionals_data.h"
#include "cutscene/core/tracks/plugin_table.h"
#include "cutscene/plugins/play_plugins.h"
#include "cutscene/plugins/transform_plugins.h"
#include "cutscene/register.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "support/corruption.h"
#include "support/cutscene_client.h"
#include "support/engine_test.h"

namespace quorvel::cinema {

namespace {

using namespace test;

/// Writes blocks by hand, without the records.
struct Hand : ByteWriter {
  // A block is an int32 size, an int16 version, an int32 type id and the body. The size counts the
  // whole block with its 10 header bytes, so a body of one int gives 14. It is known only after
  // the body has run, hence the 0 that is patched at the end; `start` is local, so blocks can
  // nest.
  void Block(int typeId, const std::function<void()>& body, int16_t version = 6) {
    const size_t start = Size();
    Ints({0});
    Write<int16_t>(version);
    Ints({typeId});
    body();
    WriteAt<int32_t>(start, Size() - start);
  }
  // The values go out bare, with no count in front; a list needs its count written as an Ints call
  // of its own.
  void Ints(std::vector<int> values) { WriteArray<int>(values); }
  void Floats(std::vector<float> values) { WriteArray<float>(values); }
  void Flags(Bytes values) { WriteBytes(values); }
  void Asset(std::string_view path) {
    Block(1, [&] { WriteString(path); });
  }

  void Key(int typeId, std::vector<float> value) {
    Block(typeId, [&] {
      Flags({0});
      // The number of curve keys that follow, each of them five floats; a different curve below
      // needs a different count.
      Ints({2});
      for (const CurveKey& key : Curve::Line(0, 0, 1, 1).keys)
        Floats({key.inTangent, key.outTangent, 0, key.time, key.value});
      // Two flag bytes that belong to version 6 blocks; version 5 has one of them and version 1
      // has neither.
      Flags({0, 0});
      Floats(value);
    });
  }

  // The type id is a parameter so that a well-formed track can also be written under an id that no
  // reader knows.
  void ColorTrack(int typeId) {
    Block(typeId, [&] {
      WriteString("Hero/Body");
      Ints({0x3007, 1});
      Block(0x4000, [&] {
        Ints({7});
        // Colours are stored from alpha back to red: Small's colour (1, 0.5, 0.25, 0.75) becomes
        // 0.75, 0.25, 0.5, 1.
        Key(0x3007, {0.75f, 0.25f, 0.5f, 1});
      });
      WriteString("Lamp");
      WriteString("tint");
    });
  }
};

class CutsceneFormat : public EngineTest {
 public:
  CutsceneFormat() { InstallCutscenePlugins(); }

  // Reads one record from the start of the bytes and does not ask whether any are left over, which
  // lets tests put bytes behind a block.
  template <class T = CinemaData>
  static Ref<T> Read(ByteView bytes) {
    ByteReader reader(bytes);
    const Ref<T> record = MakeRef<T>();
    record->Read(reader);
    return record;
  }

  // The record side of the bytes that WriterMatchesTheFormatAndReadsItsOwnBytes writes by hand; a
  // value changed here must change there too.
  static Ref<CinemaData> Small() {
    const auto data = MakeRef<CinemaData>();
    data->mCommonData->SetFPS(25);
    data->mCommonData->SetTimeLen(2.5f);
    data->mCommonData->mPreScreenBlack = data->mCommonData->mDisableClientFog = true;
    data->mCommonData->mHalfPreScreenBlackTime = 0.5f;
    data->mCommonData->mPivotPos->mVal = {1, 2, 3};
    data->mCommonData->mPivotRot->mVal = {0, 90, 0};
    AddActor(*data, "Hero", "hero.prefab");
    AddKey<ColorParamData>(AddTrack(*data, DataType::PROPERTY_REFLECT_COLOR, "Hero/Body", "Lamp", "tint"), 7).mVal = {
        1, 0.5f, 0.25f, 0.75f};
    data->mResList.emplace_back(MakeRef<ResData>())->SetId(9);
    data->mResList[0]->mAssetData->mPath = "bell.wav";
    return data;
  }
};

TEST_F(CutsceneFormat, ThePluginTableInstallsInItsOrderAndListsEditorAttributesEmpty) {
  // The fixture has already installed the plug-ins, so the dictionary is emptied to see just what
  // the listing call puts in.
  AssemblyUtility::StaticTypeDict().Clear();
  ListCutscenePlugins();
  const AssemblyUtility::Plugins* top = AssemblyUtility::FilterType(typeid(CinemaPlugin));
  ASSERT_TRUE(top);
  // Each top-level plug-in is known by the attribute or class info that it is made of.
  const std::string_view marks[] = {"::PropertyTransform>",
                                    "::PropertyParticle>",
                                    "::PropertyAudioPlayer>",
                                    "::PropertyAnimation>",
                                    "::SoundPluginAttribute>",
                                    "::UIFollowPluginAttribute>",
                                    "::SmoothTransitionAttribute>",
                                    "::AttachActorTransitionPluginAttribute>",
                                    "::ShowSkipButtonPluginAttribute>",
                                    "::ShapeTriggerControllerClassInfo,",
                                    "::ShapeControllerClassInfo,",
                                    "::ShakeGrassPluginAttribute>",
                                    "::PostEffectPluginAttribute>",
                                    "::NameBoardPluginAttribute>",
                                    "::MaterialEffectorPluginAttribute>",
                                    "::LogicJumpPluginAttribute>",
                                    "::KeyFramePlayAnimPluginAttribute>",
                                    "::ClientExpressPluginAttribute>",
                                    "::DaytimePluginAttribute>",
                                    "::CommonQuorvelPlugin",
                                    "::AnimationPluginAttribute>",
                                    "::ClientTargetPluginAttribute>",
                                    "::ClientActorPluginAttribute>",
                                    "::ClientActorChildNodePluginAttribute>",
                                    "::ChatBubblePluginAttribute>",
                                    "::CaptionPluginAttribute>",
                                    "::CameraShakeShakePluginAttribute>",
                                    "::CameraShakePluginAttribute>",
                                    "::CinemaCameraPluginAttribute>"};
  // Has to stop the test on a mismatch, because the loop uses the table's index on marks and a
  // longer table would read past the array.
  ASSERT_EQ(top->size(), std::size(marks));
  for (size_t i = 0; i < top->size(); ++i) {
    const std::string name = DemangledName(*(*top)[i].type);
    EXPECT_TRUE(name.find(marks[i]) != std::string::npos) << i << ": " << name;
  }
  std::string empty;
  int emptyCount = 0;
  for (const auto& [attribute, plugins] : AssemblyUtility::StaticTypeDict()) {
    // An attribute with no plug-ins still has an entry. The count of 6 together with the six names
    // below rules out both a missing and an extra one.
    if (!plugins.empty()) continue;
    empty += attribute.name();
    ++emptyCount;
  }
  EXPECT_EQ(emptyCount, 6);
  for (const char* name : {"PropertyTransformEditor", "PropertyAnimationEditor", "PropertyAudioPlayerEditor",
                           "PropertyParticleEditor", "CommonQuorvelPluginAttribute", "CinemaPluginEditor"})
    EXPECT_TRUE(empty.find(name) != std::string::npos) << name;
  // An empty list is still found, so the result is not null and no error is logged; after Clear
  // the attribute is unknown, which gives null and the one error.
  EXPECT_TRUE(AssemblyUtility::FilterType(typeid(CinemaPluginEditor)));
  AssemblyUtility::StaticTypeDict().Clear();
  EXPECT_FALSE(AssemblyUtility::FilterType(typeid(CinemaPlugin)));
  EXPECT_EQ(log.TakeErrors("请尝试重新生成插件类型字典"), 1);
}

TEST_F(CutsceneFormat, WriterMatchesTheFormatAndReadsItsOwnBytes) {
  Hand hand;
  hand.Block(0x6000, [&] {
    hand.Asset("");
    hand.Block(0x6001, [&] {
      hand.Ints({25});
      hand.Floats({2.5f});
      hand.Flags({0, 1});
      hand.Floats({0.5f});
      hand.Flags({0});
      hand.Floats({0});
      hand.Flags({0, 0, 1, 0, 0, 0});
      // The rotation comes before the position. The outer two vectors are defaults that Small
      // leaves alone.
      for (const Vec3& v : {kZero, Vec3(0, 90, 0), Vec3(1, 2, 3), kOne}) hand.Key(0x3001, {v.x, v.y, v.z});
      hand.WriteString("");
    });
    // The root ends in three lists, actors, tracks and resources, each with its count in front.
    hand.Ints({1});
    hand.Block(0x1000, [&] {
      hand.WriteString("Hero");
      hand.Ints({0});
      hand.Asset("hero.prefab");
    });
    hand.Ints({1});
    hand.ColorTrack(0x2008);
    hand.Ints({1});
    hand.Block(2, [&] {
      hand.Ints({9});
      hand.Asset("bell.wav");
    });
  });

  EXPECT_EQ(BytesOf(*Small()), hand.Data());
  const auto read = Read(hand.Data());
  EXPECT_EQ(BytesOf(*read), hand.Data());
  EXPECT_TRUE(read->Equals(*Small()));
  // Moves the key from frame 7 to 8, which shows that Equals looks down through tracks into their
  // key frames.
  read->mTrackList[0]->mFrameList[0]->SetFrameIdx(8);
  EXPECT_FALSE(read->Equals(*Small()));
}

TEST_F(CutsceneFormat, EqualRecordsHashAlikeAndListsCompareAsMultisets) {
  const auto colour = [](Color value, bool between = false) {
    const auto key = MakeRef<ColorParamData>();
    key->mVal = value;
    key->mIsBetween = between;
    return key;
  };
  const Ref<ColorParamData> a = colour(kRed), b = colour(kBlue), other = colour(kRed);
  // The curve and the origin flag take no part in Equals, so they must not reach the hash either:
  // equal records with different hashes would break hashed lookup.
  other->mCurve = Curve::Line(0, 1, 1, 0);
  other->mUsedOriginValue = true;
  ASSERT_TRUE(a->Equals(*other));
  EXPECT_EQ(a->Hash(), other->Hash());
  EXPECT_NE(a->Hash(), colour(kRed, true)->Hash()) << "the blending flag is hashed";
  EXPECT_NE(a->Hash(), b->Hash());

  const auto object = MakeRef<ObjectParamData>(), path = MakeRef<ObjectParamData>();
  object->mActorName = path->mActorName = "Hero";
  path->mGoPath = "Body";
  EXPECT_NE(object->Hash(), path->Hash());
  // The hash was already taken once with the path set, so this also shows that it follows the
  // present fields and is not kept from the first call.
  path->mGoPath.clear();
  EXPECT_EQ(object->Hash(), path->Hash());
  const auto frame = [](int index, const Ref<ParamData>& value) {
    const auto key = MakeRef<KeyFrameData>();
    key->SetFrameIdx(index);
    key->mParamData = value;
    return key;
  };
  EXPECT_EQ(frame(3, a)->Hash(), frame(3, other)->Hash());

  using Keys = std::vector<Ref<ParamData>>;
  // Order does not matter and elements match by value: `other` stands in for `a`. The next line
  // has equal sizes and the same two distinct values, yet differs because the number of repeats
  // counts.
  EXPECT_TRUE(StreamDataBase::CompareLists(Keys{a, b, b}, Keys{b, other, b}));
  EXPECT_FALSE(StreamDataBase::CompareLists(Keys{a, a, b}, Keys{a, b, b}));
  EXPECT_FALSE(StreamDataBase::CompareLists(Keys{a}, Keys{a, a}));
  EXPECT_TRUE(StreamDataBase::CompareLists(Keys{}, Keys{}));

  const auto actor = [](std::string_view name, std::string_view asset) {
    const auto record = MakeRef<ActorData>();
    record->mName = name;
    record->mResData->mPath = asset;
    return record;
  };
  using Actors = std::vector<Ref<ActorData>>;
  EXPECT_TRUE(StreamDataBase::CompareLists(Actors{actor("Hero", "a"), actor("Cat", "b")},
                                           Actors{actor("Cat", "b"), actor("Hero", "a")}));
  EXPECT_FALSE(StreamDataBase::CompareLists(Actors{actor("Hero", "a")}, Actors{actor("Hero", "b")}));
}

TEST_F(CutsceneFormat, MaterialEntriesAddUpOnEachRendererAndSkipMissingOnes) {
  const Handle<Renderer> first = SceneObject::Create()->AddComponent<MeshRenderer>(),
                         second = SceneObject::Create()->AddComponent<MeshRenderer>();
  CinemaExternDataMaterial::MatFloat glow;
  glow.name = "_Glow";
  glow.value = 0.5f;
  CinemaExternDataMaterial::MatColor tint;
  tint.name = "_Tint";
  tint.value = kRed;
  // The null sits in the middle so that a loop which stopped there, rather than skipping it, would
  // leave the second renderer without values.
  const Handle<Renderer> renderers[] = {first, nullptr, second};
  glow.ApplyProperty(renderers);
  // Applied after the glow on the same renderers: the checks below need both values, so the second
  // must add to the first and not replace it.
  tint.ApplyProperty(renderers);
  for (const Handle<Renderer>& renderer : {first, second}) {
    EXPECT_EQ(renderer->Properties().GetFloat(PropertyId("_Glow")), 0.5f);
    EXPECT_EQ(renderer->Properties().GetColor(PropertyId("_Tint")), kRed);
  }
  glow.ApplyProperty({});
}

TEST_F(CutsceneFormat, OldRootSkipsUnknownBlocksAndKeepsWhatLiesBeforeACut) {
  Hand hand;
  hand.Block(
      0x6000,
      [&] {
        hand.Asset("");
        hand.Ints({25});
        hand.Floats({2.5f});
        // No actors, then a track count far beyond the four that follow. Reading must go by the
        // data that is there; memory reserved for the stated count would be enormous.
        hand.Ints({0, std::numeric_limits<int>::max()});
        for (const int typeId : {0x2008, 0x2ABC, 0x2008, 0x2008}) hand.ColorTrack(typeId);
      },
      1);

  // The last track is longer than 20 bytes, so the cut falls inside it. Of the four tracks the
  // unknown one is skipped and the cut one dropped, which leaves two.
  const auto read = Read(ByteView(hand.Data()).first(hand.Size() - 20));
  // One frame at 25 per second is 1,000,000 / 25 = 40000 microseconds, and 2.5 s * 25 = 62.5
  // frames are cut down to 62.
  EXPECT_EQ(read->mCommonData->interval, 40000);
  EXPECT_EQ(read->mCommonData->frameCount, 62);
  EXPECT_EQ(read->mTrackList.size(), 2u);
  EXPECT_EQ(log.TakeErrors("2ABC"), 1);
  EXPECT_EQ(log.TakeErrors(), 1);
}

TEST_F(CutsceneFormat, VersionAndSizeDecideWhichFieldsAreRead) {
  // Each pair holds a version and the flag bytes its block carries. Version 7 carries none, so a
  // version above 6 does not by itself mean that the two bytes are there.
  for (const auto& [version, flags] : {std::pair<int16_t, Bytes>{1, {}}, {5, {1}}, {6, {1, 1}}, {7, {}}}) {
    Hand hand;
    hand.Block(
        0x3012,
        [&, &flags = flags] {
          hand.Flags({0});
          hand.Ints({0});
          hand.Flags(flags);
          hand.Floats({1, 2, 3});
        },
        version);
    // The body ends right after the value, without the control point count that a full position
    // key has. A reader that ignored the block's size would take these ones for further fields.
    hand.Flags({1, 1, 1, 1, 1});
    const auto key = Read<plugins::TransformPositionParamData>(hand.Data());
    EXPECT_EQ(key->mVal, Vec3(1, 2, 3));
    // Each flag byte present is 1, so the two booleans add up to the number of bytes: 0, 1, 2 and
    // 0.
    EXPECT_EQ(key->mUsedOriginValue + key->mValidSection, std::ssize(flags));
    EXPECT_EQ(key->mCurveType, CurveType::LINE);
  }
}

TEST_F(CutsceneFormat, RefusesSizesCountsAndDepthsThatCannotBe) {
  Bytes tiny = BytesOf(*MakeRef<AssetData>());
  // Brings the size down to 9, less than the 10 bytes of the block's own header.
  tiny[0] = 9;
  EXPECT_THROW(Read<AssetData>(tiny), FormatFailure);

  // The file has room for the point, but the block has not.
  Bytes position = BytesOf(*MakeRef<plugins::TransformPositionParamData>());
  // Raises the control point count, the last int of the block, from 0 to 1. The 12 bytes added
  // next would hold that one point, but the size field stays as it was.
  position[position.size() - 4] = 1;
  position.resize(position.size() + 12);
  EXPECT_THROW(Read<plugins::TransformPositionParamData>(position), FormatFailure);

  Ref<ParamData> nest = MakeRef<ParamData>();
  for (int i = 0; i < 100; ++i) {
    const auto outer = MakeRef<ComponentParamData>();
    // The exchange hands over the record built so far and makes `outer` the new outermost one,
    // giving 100 levels around the plain record.
    outer->mDataList->push_back(std::exchange(nest, outer));
  }
  EXPECT_THROW(Read<ComponentParamData>(BytesOf(*nest)), FormatFailure);
}

TEST_F(CutsceneFormat, ReadersSurviveCorruption) {
  const auto data = Small();
  AddKey<plugins::TransformPositionParamData>(
      AddTrack(*data, DataType::PROPERTY_TRANSFORM_POSITION, "Hero", "Transform", "Position"), 0)
      .mCtrlPosList = {kUp, kOne};
  AddKey<plugins::AudioPlayParamData>(
      AddTrack(*data, DataType::PROPERTY_AUDIO_PLAY, "Hero", "SoundPlayer", "complexaudio"), 0)
      .mAudioClipData->mAssetID = 9;
  EXPECT_TRUE(Read(BytesOf(*data))->Equals(*data));
  // Damaged copies may log errors in any number; they are kept off the console here and taken from
  // the log at the end.
  Log::SetEcho(Log::Echo::None);
  ExpectSurvivesCorruption(BytesOf(*data), [](ByteView bytes) { Read(bytes); });

  CinemaRegionalsData regions{{{7, {1, 2}, {{.pos_param_1 = kUp, .pos_param_5 = 4}}}}}, again;
  EXPECT_EQ(regions.Write().size(), 88u);
  again.Read(regions.Write());
  EXPECT_EQ(again.Write(), regions.Write());
  ExpectSurvivesCorruption(regions.Write(), [](ByteView bytes) { CinemaRegionalsData().Read(bytes); });

  const auto frames = MakeRef<CinemaTrackCombinData>(1);
  (*frames)[0] = MakeRef<CinemaTrackCombinFrameData>(1);
  (*(*frames)[0])[0] = MakeRef<StringParamData>();
  EXPECT_EQ(BytesOf(*Read<CinemaTrackCombinData>(BytesOf(*frames))), BytesOf(*frames));
  ExpectSurvivesCorruption(BytesOf(*frames), [](ByteView bytes) { Read<CinemaTrackCombinData>(bytes); });
  log.TakeErrors();
}

}  // namespace

}  // namespace quorvel::cinema
