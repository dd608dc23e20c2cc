/*
 * Plays small cutscenes built in memory and checks what the player does to the objects they
 * animate. The fixture prepares a template that carries a Lamp and a controller, lists it as the
 * actor Hero, and lets a test add tracks and keys to the shared data. A test then publishes the
 * data and loads it as "scene", or calls Start, and Run advances the unit while the assertions
 * read the components of the live actor. Keys have to be in the data before it is published or
 * started. Type descriptions and registered classes are kept in process-wide registries, so they
 * outlive one test.
 */
#include "cutscene/core/player/authoring.h"
#include "cutscene/core/player/packaging.h"
#include "cutscene/core/records/extern_data.h"
#include "cutscene/core/records/user_data.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/editor_tools.h"
#include "cutscene/plugins/play_plugins.h"
#include "cutscene/plugins/properties.h"
#include "cutscene/plugins/transform_plugins.h"
#include "cutscene/register.h"
#include "engine/animation/clip_player.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_emitter.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/sound/sound_clip.h"
#include "engine/sound/sound_components.h"
#include "support/cutscene_client.h"
#include "support/engine_test.h"
#include "support/near.h"

namespace quorvel::cinema {

namespace {

using namespace test;
using Status = CinemaUnit::PlayStatus;

// Keys on this enum carry the underlying number: Oil is 0, Wax is 1 and Gas is 2, so the tests
// that store 2 expect Gas. Reordering the names would change what those keys mean.
enum class Fuel { Oil, Wax, Gas };

// Target component for the tracks. The fixture describes glow, fuel and aim to reflection, so the
// PROPERTY_REFLECT tracks can drive them. The members lit, steps, flicker, reach and tint are not
// described there, and tests reach them through plugins they register themselves. The default
// values matter, since several tests compare against them to see that playback put the old values
// back or left a member alone.
struct Lamp : plugins::MBCinemaEventBehaviour {
  void _OnPlayStart() override { ++starts; }
  Color Tint() const { return tint; }
  void SetTint(Color value) { tint = value; }

  // Starts at -1 and not 0, so a value that was put back can be told from one that was merely
  // zeroed.
  float glow = -1;
  Fuel fuel = Fuel::Oil;
  Handle<Transform> aim;
  bool lit = false;
  int steps = 0;
  Curve flicker;
  float reach = 0;
  int starts = 0;
  Color tint;
};

/// Notes whether its class was offered to tracks before it was bound.
struct Warden : CinemaBehaviour {
  // Runs when the controller is bound and records whether the type manager already knew this
  // class. The flag defaults to true and the test expects false, so a bind that never happens
  // fails the test as well.
  void OnInternalInit() override { classKnownWhenBound = TypeMngr::Instance().Exist(reflect::ClassOf(*this)); }
  bool classKnownWhenBound = true;
  float watch = 0;
};

/// Described with one member of each rule that discovery follows.
struct Beacon : Component {
  // Described without a flag, so discovery lists it as playable. The next member is described with
  // NoPlayback and is listed but not playable, and the last one is described as Obsolete and is
  // not listed.
  float glow = 0;
  int flash = 0;
  float oldGlow = 0;
};

// Common scene for the player tests: one actor, Hero, whose template root is named Body, which is
// why track paths read "Hero/Body". A test may add more components to the template, but it has to
// do so before the actor is loaded from it.
class CutscenePlayer : public CutsceneTest {
 public:
  CutscenePlayer() {
    reflect::Registry& types = reflect::Types();
    // The registry outlives the fixture, which is built again for each test, so the description is
    // made once and skipped afterwards.
    if (!reflect::TypeOf<Lamp>().IsDescribed()) {
      types.Enum<Fuel::Oil, Fuel::Wax, Fuel::Gas>("Fuel");
      types.Class<Lamp, plugins::MBCinemaEventBehaviour>("Lamp")
          .Field("glow", &Lamp::glow)
          .Field("fuel", &Lamp::fuel)
          .Field("aim", &Lamp::aim);
    }
    hero->Root()->AddComponent<Lamp>();
    hero->Root()->AddComponent<CinemaController>();
    client->assets.Set("hero", hero);
    AddActor(*data, "Hero", "hero");
  }

  // Adds a track for a component on the body of Hero and returns it so that keys can be put on it.
  // Tracks aimed at another object call AddTrack with their own path.
  Ref<TrackData> Track(int typeId, std::string_view component, std::string_view member) {
    return AddTrack(*data, typeId, "Hero/Body", component, member);
  }

  // Looks the body up below the actor on each call and does not cache it, so it follows a reload
  // or a newly attached actor. It finds nothing once the body has been mounted under another
  // actor; a test that does this keeps its own handle.
  Handle<Transform> Body() const { return unit->GetActor("Hero")->Find("Body"); }
  template <class T>
  T& On() const {
    return *Body()->GetComponent<T>();
  }

  // Checks that a destroyed unit leaves nothing behind: no playback, no open asset handle, no
  // scene root and no Lamp known to the behaviour manager. A Lamp that a test spawned by itself
  // must be destroyed before this call, or the last check would find it.
  void ExpectNothingLeft() {
    Step();
    EXPECT_FALSE(unit->isPlay());
    EXPECT_EQ(client->openHandles, 0);
    EXPECT_FALSE(SceneObject::Find("Cinema_scene"));
    std::vector<Handle<Lamp>> lamps;
    EXPECT_FALSE(CinemaBehaviourManager::Inst().TryGet(lamps));
  }

  Ref<Template> hero = MakeRef<Template>("Body");
};

// Drives one cutscene from fade-in to fade-out with a track of each common kind, samples it
// halfway between the keys at frames 0 and 10, and then checks that the touched values return when
// playback ends.
TEST_F(CutscenePlayer, FadesAnimatesAndLeavesEverythingAsItWas) {
  CinemaCommonData& common = *data->mCommonData;
  common.mPreScreenBlack = common.mAftScreenBlack = common.mHideClientUI = common.mDisableClientCamera = true;
  common.mHalfPreScreenBlackTime = common.mHalfAftScreenBlackTime = 0.15f;
  const auto wave = MakeRef<MotionClip>("wave", ClipWrap::Loop);
  // Shorter than the 0.2 seconds played before the check below, so the clip has wrapped once by
  // then.
  wave->SetLength(0.15f);
  hero->Root()->AddComponent<ClipPlayer>()->AddClip(wave);
  hero->Root()->AddComponent<ParticleEmitter>()->emissionRate = 100;

  const auto glow = Track(DataType::PROPERTY_REFLECT_FLOAT, "Lamp", "glow");
  // This key takes the value the lamp has when play starts, -1, in place of a stored one. The
  // blend to 99 at frame 10 therefore gives -1 + 100 * 0.5 = 49 at frame 5.
  AddKey<FloatParamData>(glow, 0, true).mUsedOriginValue = true;
  AddKey<FloatParamData>(glow, 10).mVal = 99;
  AddKey<EnumParamData>(Track(DataType::PROPERTY_REFLECT_ENUM, "Lamp", "fuel"), 2).mVal = 2;
  AddKey<TransformParamData>(Track(DataType::PROPERTY_REFLECT_TRANSFORM, "Lamp", "aim"), 2).mActorName = "Hero";
  const auto path = Track(DataType::PROPERTY_TRANSFORM_POSITION, "Transform", "Position");
  auto& arc = AddKey<plugins::TransformPositionParamData>(path, 0, true);
  arc.mCurveType = CurveType::BEZIER;
  // Control points of a cubic curve from the origin to (8, 0, 0). At its middle x is (3 * 0 + 3 *
  // 8 + 8) / 8 = 4 and y is (3 * 4 + 3 * 4) / 8 = 3, the position expected at frame 5.
  arc.mCtrlPosList = {{0, 4, 0}, {8, 4, 0}};
  AddKey<Vector3ParamData>(path, 10).mVal = {8, 0, 0};
  const auto spin = Track(DataType::PROPERTY_TRANSFORM_ROTATION, "Transform", "Rotation");
  // One full circle is added to the 90 degrees of the second key, 450 in all, so half the way is
  // 225 degrees. A plain blend between the two rotations would give 45.
  AddKey<plugins::TransformRotationParamData>(spin, 0, true).mCircleCount = 1;
  AddKey<QuaternionParamData>(spin, 10).mVal = AngleAxis(90, kUp);
  AddKey<plugins::AnimationPlayParamData>(Track(DataType::PROPERTY_ANIMATION_PLAY, "ClipPlayer", "PlayClip"), 0)
      .mAnimClipName = "wave";
  AddKey<plugins::ParticlePlayParamData>(Track(DataType::PROPERTY_PARTICLE_PLAY, "ParticleEmitter", "ParticleSystem"),
                                         0)
      .mPlay = true;
  Publish();

  unit->LoadAndPlay("scene");
  // Two steps of 0.04 seconds are 0.08 of the 0.15 second half, and 0.08 / 0.15 gives the alpha of
  // 0.533.
  Run(2);
  EXPECT_TRUE(client->isMasked);
  EXPECT_NEAR(client->maskColor.a, 0.533f, 0.01f);
  Run(3);
  ASSERT_EQ(unit->Status(), Status::PLAY);
  EXPECT_FALSE(client->isMasked);

  Run(5);
  EXPECT_NEAR(On<Lamp>().glow, 49, 0.01f);
  EXPECT_EQ(On<Lamp>().fuel, Fuel::Gas);
  EXPECT_TRUE(On<Lamp>().aim == unit->GetActor("Hero"));
  EXPECT_EQ(On<Lamp>().starts, 1);
  EXPECT_LT(Distance(Body()->LocalPosition(), Vec3(4, 3, 0)), 0.01f);
  EXPECT_NEAR(Body()->LocalEulerAngles().y, 225, 0.1f);
  EXPECT_TRUE(On<ClipPlayer>().IsPlaying("wave"));
  // Five frames are 0.2 seconds; the looping clip of 0.15 seconds is 0.05 into its second round.
  EXPECT_NEAR(On<ClipPlayer>().FindState("wave")->time, 0.05f, 0.002f);
  // A rate of 100 a second over 0.2 seconds gives 20 particles, with a margin of two for where
  // emission falls within a frame.
  EXPECT_NEAR(On<ParticleEmitter>().ParticleCount(), 20, 2);

  // Brings the unit to frame 25, which still plays. The single step after it ends playback, so a
  // full run takes 26 steps.
  Run(20);
  EXPECT_EQ(unit->Status(), Status::PLAY);
  Run();
  EXPECT_EQ(unit->Status(), Status::LIGHTSTEP);
  EXPECT_TRUE(client->isMasked);
  // The values are back while the closing black screen is still up, before the unit stops counting
  // as playing.
  EXPECT_EQ(On<Lamp>().glow, -1);
  EXPECT_EQ(On<Lamp>().fuel, Fuel::Oil);
  EXPECT_FALSE(On<Lamp>().aim);
  Run(4);
  EXPECT_FALSE(client->isMasked || unit->isPlay());
  // The order is part of the check: "other" goes off first and comes back last, around the
  // interface and the camera.
  EXPECT_EQ(client->switches, "-other -ui -camera +ui +camera +other ");
  unit->Destroy();
  ExpectNothingLeft();
}

// A jump to a tag is refused while a frame lock is held and works after the lock is cancelled. The
// tag is a key of the controller's TagName track, placed at frame 20.
TEST_F(CutscenePlayer, TagJumpWaitsForTheLockToBeReleased) {
  AddKey<StringParamData>(Track(DataType::PROPERTY_REFLECT_STRING, "CinemaController", "TagName"), 20).mVal = "end";
  Start();
  // Playback halts at frame 3 however many steps follow, and the GotoTag command sent during the
  // lock does not move it either.
  unit->StartLockFrame(3);
  Run(8);
  unit->cmdParse().ExeCmd("GotoTag", {std::string("end")});
  Run();
  EXPECT_EQ(unit->frame(), 3);

  unit->CancelLockFrame();
  int jumps = 0;
  On<CinemaController>().OnGotoTag.Add([&](const std::string&) { ++jumps; });
  unit->cmdParse().ExeCmd("GotoTag", {std::string("end")});
  Run();
  // The jump lands on the tag's frame 20 and the one step after it adds 1.
  EXPECT_EQ(unit->frame(), 21);
  EXPECT_EQ(jumps, 1) << "the content was bound while hidden and then shown, and it registers once";
}

// Plays straight from a path, with no separate load call, and expects the key of frame 0 to have
// reached the actor within three steps.
TEST_F(CutscenePlayer, PlayingByPathLoadsTheActorsBehindTheBlackScreen) {
  AddKey<FloatParamData>(Track(DataType::PROPERTY_REFLECT_FLOAT, "Lamp", "glow"), 0).mVal = 5;
  Publish();
  unit->Play("scene");
  Run(3);
  EXPECT_EQ(On<Lamp>().glow, 5);
}

// A rate that is zero, negative or far too high must not leave the client switched off. Playback
// ends within two steps, the client gets its "+other" to match the "-other", and one error is
// logged for each rate.
TEST_F(CutscenePlayer, ImpossibleFrameRateEndsByTheNormalRoad) {
  for (const int fps : {0, 2000000, -5}) {
    data->mCommonData->SetFPS(fps);
    // The client object is shared by the rounds of the loop, so its record is emptied before the
    // next one.
    client->switches.clear();
    Start();
    Run(2);
    EXPECT_FALSE(unit->isPlay());
    EXPECT_EQ(client->switches, "-other +other ");
    EXPECT_EQ(log.TakeErrors("frames a second"), 1);
  }
}

// Destroys a unit whose requests are still open. With deferral on, the client holds its answers
// until Deliver is called, so the first round destroys the unit before the file arrives and the
// second after the file but before what the file asks for. The load callback must not run in
// either round, and handles delivered late must still be closed.
TEST_F(CutscenePlayer, DestroyDuringLoadingHandsBackLateHandles) {
  Publish();
  client->defers = true;
  for (const bool fileHasCome : {false, true}) {
    unit->Load("scene", [](const CinemaLoadRes&) { ADD_FAILURE(); });
    if (fileHasCome) client->Deliver();
    unit->Destroy();
    // Replaces the destroyed unit before the late delivery, so the answer arrives when the fixture
    // no longer refers to the unit that asked.
    unit = MakeRef<CinemaUnit>();
    client->Deliver();
    ExpectNothingLeft();
  }
}

// A handler may destroy the unit from inside the event being raised, and the caller has to survive
// that. The events cover a key of a track, the end of loading, both ends of playback and the
// destruction itself.
TEST_F(CutscenePlayer, AnyEventMayDestroyTheUnit) {
  AddKey<StringParamData>(Track(DataType::PROPERTY_REFLECT_STRING, "CinemaController", "EvtName"), 2).mVal = "boom";
  // Lies on the same frame as the event key but on a later track, so there is still work due in
  // that frame when the handler destroys the unit.
  AddKey<FloatParamData>(Track(DataType::PROPERTY_REFLECT_FLOAT, "Lamp", "glow"), 2);
  Publish();
  for (const std::string_view event : {"boom", "OnLoadFinish", "PrePlayFinish", "AftPlay", "PreDestroy"}) {
    SCOPED_TRACE(event);
    int calls = 0;
    client->switches.clear();
    unit->evtNotify().Register(event, [&] {
      ++calls;
      unit->Destroy();
    });
    unit->LoadAndPlay("scene");
    // The other events come up in the course of loading and playing; this one needs the unit to be
    // told to go.
    if (event == "PreDestroy") unit->AutoDestroy();
    Run(32);
    EXPECT_GE(calls, 1);
    // OnLoadFinish comes before playback has switched the client, so there is nothing to undo; for
    // the other events the switch must have been taken back.
    EXPECT_EQ(client->switches, event == "OnLoadFinish" ? "" : "-other +other ");
    ExpectNothingLeft();
  }
}

// Covers two kinds of bad input. A load fails with a message when the path is unknown or when the
// asset, here a template, is not cutscene data. A track that cannot bind is dropped and the rest
// of the load goes on.
TEST_F(CutscenePlayer, ReportsFilesAndTracksThatCannotBeUsed) {
  for (const auto& [path, error] :
       {std::pair("missing", "asset invalid:missing"), std::pair("hero", "parse cinema data failed:hero")}) {
    std::string reported;
    unit->Load(path, [&](const CinemaLoadRes& res) { reported = res.error; });
    EXPECT_THAT(reported, testing::HasSubstr(error));
  }
  Track(DataType::PROPERTY_REFLECT_FLOAT, "Lamp", "nothing");
  AddTrack(*data, DataType::PROPERTY_REFLECT_FLOAT, "Hero/Tail", "Lamp", "glow");
  AddActor(*data, "Crowd", "hero");
  // Crowd gets a load level of its own, and its track is expected to be missing from the node list
  // although its path and member are valid.
  data->mActorList.back()->mLoadLevel = 1;
  AddTrack(*data, DataType::PROPERTY_REFLECT_FLOAT, "Crowd/Body", "Lamp", "glow");
  Start();
  EXPECT_TRUE(unit->trackNodeList().empty());
  EXPECT_EQ(log.TakeErrors("Lamp nothing"), 1);
  EXPECT_EQ(log.TakeErrors("轨道丢失Hero/Tail"), 1);
  EXPECT_EQ(client->openHandles, 2);
}

// Swaps the object that plays Hero while the unit runs. The track finds its target by path, so the
// new object is renamed Body, attached to the actor and then searched for tracks to bind.
TEST_F(CutscenePlayer, WaitsForAssetLoadersAndRebindsAnAttachedActor) {
  AddKey<FloatParamData>(Track(DataType::PROPERTY_REFLECT_FLOAT, "Lamp", "glow"), 2).mVal = 5;
  Start();
  const auto standIn = hero->Spawn();
  standIn->SetName("Body");
  const auto loader = standIn->AddComponent<CinemaAssetLoader>();
  loader->SetIsDone(false);
  unit->AttachActor("Hero", standIn->GetTransform());
  unit->DiscoveryNode(standIn->GetTransform());
  // An unfinished loader inside the attached object holds the unit back, and Update reports this
  // with false. Once the loader is done, three steps are enough to pass the key at frame 2.
  EXPECT_FALSE(unit->Update(0));
  loader->SetIsDone(true);
  Run(3);
  EXPECT_EQ(standIn->GetComponent<Lamp>()->glow, 5);
}

// Checks the tracks that change an object's place in the scene: its parent, its active state and
// its layer.
TEST_F(CutscenePlayer, TransformTracksMountHideAndChangeLayers) {
  AddActor(*data, "Horse", "hero");
  AddKey<TransformParamData>(Track(DataType::PROPERTY_TRANSFORM_PARENT, "Transform", "Parent"), 1).mActorName = "Horse";
  // The key keeps its default value, which switches the object off.
  AddKey<BoolParamData>(Track(DataType::PROPERTY_TRANSFORM_ENABLE, "Transform", "Enable"), 1);
  const auto layer = Track(DataType::PROPERTY_TRANSFORM_LAYER, "Transform", "Layer");
  AddKey<StringParamData>(layer, 0).mVal = "UI";
  AddKey<StringParamData>(layer, 1).mVal = "Nowhere";
  Start();
  // Taken before playback, since after the mount the body lies under Horse and Body() would no
  // longer find it below Hero.
  const auto body = Body();
  Run(2);
  EXPECT_EQ(body->Path(), "Cinema_scene/pivot/root/Horse/CinemaMountNode/Body");
  EXPECT_FALSE(unit->trackNodeList()[0]->InActor(unit->GetActor("Horse")));
  // Read back, the parent is a key that mounts the object there again.
  const auto& mounted = KeyAs<TransformParamData>(*unit->trackNodeList()[0]->GetNodeParam());
  EXPECT_EQ(mounted.mActorName, "Horse");
  EXPECT_EQ(mounted.mGoPath, "");
  EXPECT_FALSE(body->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(body->GetSceneObject()->Layer(), 5);
  // A layer name that does not exist logs one error and leaves the layer set by the key at frame
  // 0.
  EXPECT_EQ(log.TakeErrors("Nowhere"), 1);
}

// A sound key finds its clip in the resource list and its place through a target actor, and the
// volume track is scaled by the client's music volume: 0.8 * 0.5 = 0.4 in the first round and 0 in
// the second.
TEST_F(CutscenePlayer, SoundKeysFindTheirClipAndFollowTheMusicVolume) {
  hero->Root()->AddComponent<SoundPlayer>();
  client->assets.Set("bell", MakeRef<SoundClip>(std::vector<int16_t>(44100), 1, 44100));
  // Neither this entry nor the sound key sets an asset ID, so the two match by the ID they have by
  // default.
  data->mResList.emplace_back(MakeRef<ResData>())->mAssetData->mPath = "bell";
  AddKey<plugins::AudioPlayParamData>(Track(DataType::PROPERTY_AUDIO_PLAY, "SoundPlayer", "complexaudio"), 0)
      .mTargetData->mActorName = "Hero";
  AddKey<FloatParamData>(Track(DataType::PROPERTY_AUDIO_VOLUME, "SoundPlayer", "volume"), 0).mVal = 0.8f;
  for (const float music : {0.5f, 0.0f}) {
    client->musicVolume = music;
    Start();
    EXPECT_TRUE(On<SoundPlayer>().clip == client->assets.At("bell"));
    EXPECT_EQ(On<SoundPlayer>().spatialBlend, 1);
    EXPECT_EQ(On<SoundPlayer>().volume, 0.8f * music);
    unit->Stop();
    // Stopping gives back the player's own volume of 1, except when the music is muted, where it
    // stays at 0.
    EXPECT_EQ(On<SoundPlayer>().volume, music == 0 ? 0 : 1);
  }
  // The clip and the target that a sound key holds take part in its hash.
  plugins::AudioPlayParamData sound, other;
  other.mAudioClipData->mAssetID = 5;
  EXPECT_NE(sound.Hash(), other.Hash());
}

// Registers a plugin for each kind of property under an ID of its own, puts a key at frame 0 and
// an untouched one at frame 10, and looks at frame 5. Numbers and colours blend between the keys,
// while the bool, the enum, the curve and the value-type record hold the first key.
TEST_F(CutscenePlayer, PropertyPluginsBlendOrHoldTheirKeys) {
  using namespace plugins;
  using Reach = CinemaPluginFloatParam;
  TypeMngr::Instance().Register(MakeRef<ClassInfoComplex>(MakeRef<ClassInfoT<Lamp>>("Lamp")));
  BoolPropertyT<Lamp>::RegisterPlugins({901, 901, "lit"}, &Lamp::lit);
  EnumPropertyT<Lamp>::RegisterPlugins({902, 902, "fuel"}, &Lamp::fuel);
  IntPropertyT<Lamp>::RegisterPlugins({903, 903, "steps"}, &Lamp::steps);
  CurvePropertyT<Lamp>::RegisterPlugins({904, 904, "flicker"}, &Lamp::flicker);
  ColorPropertyT<Lamp>::RegisterPlugins({906, 906, "tint"}, &Lamp::Tint, &Lamp::SetTint);
  struct LampReach final : CinemaPluginT<Reach, Lamp, LampReach> {
    MemberSpec Spec() const override { return {905, 905, "reach"}; }
    // Returns false for a null lamp, which the member's GetValue turns into an empty value instead
    // of a number.
    bool GetValue(Lamp* lamp, Reach& reach) const override {
      if (lamp) reach.value = lamp->reach;
      return lamp != nullptr;
    }
    void SetValue(Lamp& lamp, const Reach& reach) const override { lamp.reach = reach.value; }
  };
  LampReach().Install();
  ValueTypePropertyT<Reach, Lamp>::RegisterPlugins(
      {907, 907, "span"}, {[](Lamp* lamp, Reach& reach) { return LampReach::PluginInst().GetValue(lamp, reach); },
                           [](Lamp& lamp, const Reach& reach) { lamp.reach = reach.value; }});

  AddKey<BoolParamData>(Track(901, "Lamp", "lit"), 0, true).mVal = true;
  AddKey<EnumParamData>(Track(902, "Lamp", "fuel"), 0, true).mVal = 2;
  AddKey<IntParamData>(Track(903, "Lamp", "steps"), 0, true).mVal = 11;
  AddKey<ParamData>(Track(904, "Lamp", "flicker"), 0, true).mCurve = Curve::Flat(3);
  AddKey<ValueTypeParamData<Reach>>(Track(905, "Lamp", "reach"), 0, true).value.value = 7;
  AddKey<ColorParamData>(Track(906, "Lamp", "tint"), 0, true).mVal = Color(1, 0, 0, 1);
  for (const auto& track : data->mTrackList) track->AddKeyFrame(10);
  Start();
  Run(5);

  const Lamp& lamp = On<Lamp>();
  EXPECT_TRUE(lamp.lit);
  EXPECT_EQ(lamp.fuel, Fuel::Gas);
  // Halfway from 11 to the second key's 0 is 5.5, which is rounded to 6.
  EXPECT_EQ(lamp.steps, 6);
  EXPECT_EQ(lamp.flicker.Evaluate(0.5f), 3);
  EXPECT_EQ(lamp.reach, 7);
  EXPECT_NEAR(lamp.tint.r, 0.5f, 0.01f);
  const auto reach = TypeMngr::Instance().FindClassInfo("Lamp")->FindMethod("reach");
  EXPECT_EQ(reach->GetValue(&On<Lamp>()).TryGet<Reach>()->value, 7);
  EXPECT_TRUE(reach->GetValue(nullptr).IsNone());
  EXPECT_TRUE(reach->GetValue(unit.Get()).IsNone()) << "an object of another class is no lamp";
  // A value-type property answers what it read last when it cannot read.
  const auto span = TypeMngr::Instance().FindClassInfo("Lamp")->FindMethod("span");
  // This good read has to come first, because the null read after it is answered with the 7
  // remembered here.
  EXPECT_EQ(span->GetValue(&On<Lamp>()).TryGet<Reach>()->value, 7);
  EXPECT_EQ(span->GetValue(nullptr).TryGet<Reach>()->value, 7);
  EXPECT_THROW(span->GetValue(unit.Get()), CastFailure) << "for it, an object of another class is a bad cast";
}

TEST_F(CutscenePlayer, AMemberKeepsOneInstanceOverReinstallsAndATrackWithoutItsActorIsNamed) {
  using namespace plugins;
  TypeMngr::Instance().Register(MakeRef<ClassInfoComplex>(MakeRef<ClassInfoT<Lamp>>("Lamp")));
  CurvePropertyT<Lamp>::RegisterPlugins({904, 904, "flicker"}, &Lamp::flicker);
  const Ref<TrackData> track = Track(904, "Lamp", "flicker");
  // Made before the member is registered a second time, while the node named late is made after
  // it. Both must end up on the same plugin instance.
  const Ref<TrackNode> early = InstalledMaker().MakeTrackNode(904);
  CurvePropertyT<Lamp>::RegisterPlugins({904, 904, "flicker"}, &Lamp::flicker);
  const Ref<TrackNode> late = InstalledMaker().MakeTrackNode(904);
  Start();
  ASSERT_TRUE(early->Init(*unit, track));
  ASSERT_TRUE(late->Init(*unit, track));
  const auto key = MakeRef<KeyRecord<ParamData>>(904);
  key->mIsBetween = true;
  early->SetNodeParam(key);
  // The key was given to the early node and is read through the late one, which works only if the
  // state behind the two is shared.
  EXPECT_TRUE(late->GetNodeParam().Cast<ParamData>()->mIsBetween);

  // A phone says nothing of a track that cannot bind; elsewhere the warning names the record.
  const Ref<TrackData> lost = AddTrack(*data, 904, "Nobody", "Lamp", "flicker");
  const PlatformKind platform = Folders::Platform();
  // The platform is a process-wide setting, so it is put back on leaving the test, even if an
  // assertion stops it early.
  const ScopeExit restore([&] { Folders::SetPlatform(platform); });
  Folders::SetPlatform(PlatformKind::Android);
  EXPECT_FALSE(InstalledMaker().MakeTrackNode(904)->Init(*unit, lost));
  EXPECT_FALSE(log.Contains("初始化失败"));
  Folders::SetPlatform(PlatformKind::LinuxPlayer);
  EXPECT_FALSE(InstalledMaker().MakeTrackNode(904)->Init(*unit, lost));
  const std::string warning = "[" + DemangledName(typeid(*lost)) + "]初始化失败！！！";
  // Counts over the whole log. One match means that the Linux attempt warned and the Android
  // attempt before it did not.
  EXPECT_EQ(std::ranges::count_if(
                log.Entries(),
                [&](const LogEntry& entry) { return entry.kind == LogKind::Warning && entry.message == warning; }),
            1);
}

// The track names "glow", but its ID was registered again for "reach", and the ID decides who
// makes the node. The value 4 therefore lands in reach. Both members stay readable by name in the
// class info.
TEST_F(CutscenePlayer, AMemberThatReusesAnotherMembersIdTakesOverOnlyItsTracks) {
  using namespace plugins;
  TypeMngr::Instance().Register(MakeRef<ClassInfoComplex>(MakeRef<ClassInfoT<Lamp>>("Lamp")));
  FloatPropertyT<Lamp>::RegisterPlugins({950, 950, "glow"}, &Lamp::glow);
  FloatPropertyT<Lamp>::RegisterPlugins({950, 950, "reach"}, &Lamp::reach);
  AddKey<FloatParamData>(Track(950, "Lamp", "glow"), 0).mVal = 4;
  Start();
  Run(1);
  Lamp& lamp = On<Lamp>();
  EXPECT_EQ(lamp.reach, 4) << "the later registration makes the id's tracks";
  EXPECT_EQ(lamp.glow, -1);
  const Ref<ClassInfoBase> info = TypeMngr::Instance().FindClassInfo("Lamp");
  EXPECT_EQ(*info->FindMethod("glow")->GetValue(&lamp).TryGet<float>(), -1);
  EXPECT_EQ(*info->FindMethod("reach")->GetValue(&lamp).TryGet<float>(), 4);
}

// Discovery turns a described class into class info: a plain field can be played, a NoPlayback
// field is listed without playback, and an obsolete field is left out.
TEST_F(CutscenePlayer, DiscoveryMarksMembersThatActAndLeavesObsoleteOnesOut) {
  if (!reflect::TypeOf<Beacon>().IsDescribed()) {
    reflect::Types()
        .Class<Beacon, Component>("Beacon")
        .Field("glow", &Beacon::glow)
        .Field("flash", &Beacon::flash, reflect::NoPlayback)
        .Field("oldGlow", &Beacon::oldGlow, reflect::Obsolete);
  }
  TypeMngr::Instance().Discover(reflect::TypeOf<Beacon>());
  const Ref<ClassInfoRefection> described = TypeMngr::Instance().FindClassInfo("Beacon").As<ClassInfoRefection>();
  ASSERT_TRUE(described);
  EXPECT_TRUE(described->GetReflectionInfo("glow")->playback());
  EXPECT_FALSE(described->GetReflectionInfo("flash")->playback());
  EXPECT_FALSE(described->GetReflectionInfo("oldGlow"));
}

// Loading binds the controllers of an actor and then offers their classes to tracks. The
// controller sees its class unknown while it is bound, and the class is known once loading is
// over.
TEST_F(CutscenePlayer, DiscoveryBindsAControllerBeforeOfferingItsClass) {
  if (!reflect::TypeOf<Warden>().IsDescribed())
    reflect::Types().Class<Warden, CinemaBehaviour>("Warden").Field("watch", &Warden::watch);
  hero->Root()->AddComponent<Warden>();
  Start();
  EXPECT_FALSE(On<Warden>().classKnownWhenBound);
  const Ref<ClassInfoRefection> described = TypeMngr::Instance().FindClassInfo("Warden").As<ClassInfoRefection>();
  ASSERT_TRUE(described);
  EXPECT_TRUE(described->GetReflectionInfo("watch"));
}

TEST_F(CutscenePlayer, ALookupThatFindsTwoControllersNamesTheirClassAndGivesTheFirst) {
  // The fixture has already put one controller on the template, so this makes two on the same
  // object. The lookup still succeeds with the first of them and logs the ambiguity once.
  hero->Root()->AddComponent<CinemaController>();
  Start();
  Handle<CinemaController> found;
  ASSERT_TRUE(CinemaBehaviourManager::Inst().TryGet(unit, found));
  EXPECT_EQ(found, Body()->GetSceneObject()->GetComponents<CinemaController>().front());
  EXPECT_EQ(log.TakeErrors("find multi result, type=CinemaController"), 1);
}

// Loads user data from JSON and reaches it through reflection, then writes a switch record and
// reads it back.
TEST_F(CutscenePlayer, UserDataAndSwitchRecordsSurviveStoring) {
  // Set before Start, because the unit needs the creator when it loads the data that carries the
  // JSON.
  GlobalObject::Instance().UserDataCreator = [] { return Ref<IUserData>(MakeRef<UserData<CinemaUserData>>()); };
  data->mCommonData->mUserData = R"({"mTest1": {"a": 4}})";
  Start();
  CinemaUserData& kept = *unit->userData()->Get().TryGet<CinemaUserData>();
  EXPECT_EQ(kept.mTest1.a, 4);
  reflect::Set(reflect::ViewOf(kept.mTest1), "A", reflect::Value(6));
  EXPECT_EQ(kept.mTest1.a, 6);
  EXPECT_EQ(reflect::Get(reflect::ViewOf(kept.mTest1), "A").As<int>(), 6);
  // "A" is a second way to reach the field a, as the set and get above show, and must not be
  // stored as an entry of its own.
  EXPECT_THAT(unit->userData()->Serilize(), testing::Not(testing::HasSubstr("\"A\"")));

  using Record = plugins::EnableParamData<plugins::StringParam>;
  const auto written = MakeRef<Record>(), read = MakeRef<Record>();
  written->param = {{false}, "hello"};
  const Bytes bytes = BytesOf(*written);
  ByteReader reader(bytes);
  read->Read(reader);
  EXPECT_EQ(read->param.ToString(), "[Event](False,hello)");
}

// With the speed-up allowed, 0.2 seconds are five steps of 0.04 plus the one that ends playback,
// six in all. A time of 0, or a speed-up that is not allowed, gives the ordinary 26 steps.
TEST_F(CutscenePlayer, SpeedUpPlaysTheWholeCutsceneInTheGivenTime) {
  Publish();
  for (const auto& [allow, seconds, steps] :
       {std::tuple(true, 0.2f, 6), std::tuple(true, 0.0f, 26), std::tuple(false, 0.2f, 26)}) {
    unit->Load("scene", nullptr);
    unit->SetCinemaHighSpeedPlay(allow, seconds);
    unit->Play(true);
    int taken = 0;
    // The limit of 100 keeps a cutscene that does not end from hanging the test; the count then
    // fails the comparison.
    for (; unit->Status() == Status::PLAY && taken < 100; ++taken) Run();
    EXPECT_EQ(taken, steps) << allow << " " << seconds;
  }
  // Every load turns the speed-up off again.
  unit->Load("scene", nullptr);
  unit->Play(true);
  Run(6);
  EXPECT_EQ(unit->Status(), Status::PLAY);
}

// The game may lend an object of its scene to play an actor; it gets the object back as it was.
class LendingUnit : public CinemaUnit {
 public:
  Handle<Transform> lent;

 protected:
  // Adds the lent object under the actor's name to the content that the base class made, so the
  // loader takes it instead of spawning the template.
  Ref<CinemaResource> CreateCinemaResource() override {
    Ref<CinemaResource> content = CinemaUnit::CreateCinemaResource();
    content->mAttachDict.Set("Hero", lent);
    return content;
  }
};

// Plays Hero with an object that belongs to the game. While borrowed it is moved into the cutscene
// and animated; after Destroy it must still exist, under its old parent, at its old local position
// and with its old glow.
TEST_F(CutscenePlayer, ExternalActorsAreBorrowedAndGivenBack) {
  AddKey<FloatParamData>(Track(DataType::PROPERTY_REFLECT_FLOAT, "Lamp", "glow"), 0).mVal = 5;
  Publish();
  const auto lending = MakeRef<LendingUnit>();
  unit = lending;
  const Handle<SceneObject> shelf = SceneObject::Create("Shelf");
  const Handle<SceneObject> own = hero->Spawn();
  own->SetName("Body");
  own->GetTransform()->SetParent(shelf->GetTransform());
  own->GetTransform()->SetLocalPosition({1, 2, 3});
  lending->lent = own->GetTransform();

  unit->Load("scene", nullptr);
  unit->Play(true);
  Run(2);
  EXPECT_TRUE(Body() == own->GetTransform());
  EXPECT_EQ(own->GetComponent<Lamp>()->glow, 5);
  EXPECT_EQ(own->GetTransform()->LocalPosition(), Vec3(1, 2, 3));
  unit->Destroy();
  Step();
  // Stops here if the borrowed object was destroyed with the cutscene, as the lines below look
  // inside it.
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->GetTransform()->Parent() == shelf->GetTransform());
  EXPECT_EQ(own->GetTransform()->LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(own->GetComponent<Lamp>()->glow, -1);
  EXPECT_EQ(client->openHandles, 0);

  // A name in the map without an object fails the load.
  lending->lent = nullptr;
  std::string reported;
  unit->Load("scene", [&](const CinemaLoadRes& res) { reported = res.error; });
  EXPECT_EQ(reported, "load actor Hero failed");
  unit->Destroy();
  // The lent object is a child of the shelf and carries a Lamp, so it has to go before the check
  // that no Lamp is left.
  DestroyNow(shelf);
  ExpectNothingLeft();
}

// A bundle loads a package from the "Cinema/" folder, hands its bytes to the callback and later
// serves assets by path from the package's list. The handle on the package is closed after
// success, failure and a callback that throws alike.
TEST_F(CutscenePlayer, BundlesHandOverTheirFileAndServeTheirAssets) {
  const auto package = MakeRef<CinemaDataAsset>();
  package->mData = BytesOf(*data);
  package->mAssetList = {{"hero", hero}, {"bell", hero}, {"bell", MakeRef<TextAsset>("x")}};
  client->assets.Set("Cinema/pack", package);
  client->assets.Set("Cinema/text", MakeRef<TextAsset>("x"));

  const auto bundle = MakeRef<CinemaBundle>();
  Bytes handed;
  EXPECT_TRUE(bundle->Load("pack", [&](const Bytes& bytes) { handed = bytes; }));
  EXPECT_EQ(handed, package->mData);
  EXPECT_EQ(client->openHandles, 0);
  AssetData asset;
  asset.mPath = "hero";
  EXPECT_TRUE(bundle->LoadAsset(asset) == hero);
  asset.mPath = "bell";
  // The list holds "bell" twice, first as a template and then as text; the later entry is the one
  // served.
  EXPECT_TRUE(bundle->LoadAsset(asset).As<TextAsset>());
  asset.mPath = "none";
  EXPECT_FALSE(bundle->LoadAsset(asset));
  EXPECT_EQ(log.TakeErrors("试图取得不存在的资源:none"), 1);
  EXPECT_EQ(bundle->error, "");

  for (const auto& [name, error] : {std::pair("missing", "客户端加载动画文件失败:Cinema/missing"),
                                    std::pair("text", "客户端加载动画文件格式错误Cinema/text")}) {
    const auto failing = MakeRef<CinemaBundle>();
    failing->Load(name, [](const Bytes&) { ADD_FAILURE(); });
    EXPECT_EQ(failing->error, error);
    EXPECT_EQ(client->openHandles, 0);
  }
  const auto throwing = MakeRef<CinemaBundle>();
  // An exception from the callback does not leave Load. It becomes the bundle's error text, with
  // the path on the first line, and is logged once.
  throwing->Load("pack", [](const Bytes&) { Fail("no room"); });
  EXPECT_THAT(throwing->error, testing::StartsWith("客户端解析动画文件失败Cinema/pack\n"));
  EXPECT_THAT(throwing->error, testing::HasSubstr("no room"));
  EXPECT_EQ(log.TakeErrors("no room"), 1);
  EXPECT_EQ(client->openHandles, 0);

  CinemaUnit::SetClientRT(nullptr);
  EXPECT_FALSE(MakeRef<CinemaBundle>()->Load("pack", nullptr));
  EXPECT_EQ(log.TakeErrors("CinemaUnit.resLoader"), 1);
  // The client is set through a static function and so outlives this test body; it is put back
  // before the fixture is torn down.
  CinemaUnit::SetClientRT(client);
}

// Adding the folder leaves a path alone that already has it, and removing it leaves a path alone
// that lies elsewhere. The relative form strips just the leading "Assets/".
TEST(CutsceneTools, AssetPathsGainOrLoseTheirFolderOnce) {
  EXPECT_EQ(AssetUtility::GetAssetPath("Assets/Resources/a/b.png"), "Assets/Resources/a/b.png");
  EXPECT_EQ(AssetUtility::GetAssetPath("a/b.png"), "Assets/Resources/a/b.png");
  EXPECT_EQ(AssetUtility::GetResPath("Assets/Resources/a/b.png"), "a/b.png");
  EXPECT_EQ(AssetUtility::GetResPath("Other/a.png"), "Other/a.png");
  EXPECT_EQ(AssetUtility::GetRelativeAssetsPath("Assets/Art/a.png"), "Art/a.png");
}

// Paths outside the given root, here "u/z", are dropped. Names are lowered, so "t/A/b/y" is found
// as "a/b/y", with the root itself left out of the full name.
TEST(CutsceneTools, FileTreeGroupsPathsIntoFolders) {
  const auto tree = plugins::TreeNode::GenerateFileTree("t", {"t/A/x", "t/A/b/y", "t/c", "u/z"});
  ASSERT_EQ(tree->children.size(), 2u);
  EXPECT_EQ(tree->children[0]->children.at(1)->children.at(0)->FullName(), "a/b/y");
  EXPECT_EQ(tree->children[1]->name, "c");
}

}  // namespace

}  // namespace quorvel::cinema
