/*
 * Drives the cutscene's scene-side components through a loaded unit and checks what they leave in
 * the engine's shared state and in the fake game client. The first fixture collects tracks in data
 * and components on a template, and its start helper turns both into a playing unit, so everything
 * a track addresses has to be in place before that call. The second fixture skips playback: it
 * binds components to the unit by hand and sets the length of every frame, which makes the
 * expected values plain arithmetic. Fog, quality and device settings are global, so they are put
 * back after each test.
 */
#include "cutscene/client/proxies/scene_controllers.h"

#include <fmt/format.h>

#include "cutscene/client/register.h"
#include "cutscene/core/player/authoring.h"
#include "cutscene/core/records/param_data.h"
#include "cutscene/register.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/motion_clip.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/input/input.h"
#include "engine/input/input_injector.h"
#include "engine/physics/collider.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "support/cutscene_client.h"
#include "support/engine_test.h"
#include "support/near.h"

namespace quorvel::cinema {

namespace {

using namespace test;
using Id = DataType;

// The name is completed to a path, so "rune" reads cinema/rune.shader below the directory that
// QUORVEL_SAMPLE_SHADERS names.
Ref<Shader> SampleShader(std::string_view file) {
  return Shader::Parse(files::ReadText(fmt::format("{}/cinema/{}.shader", QUORVEL_SAMPLE_SHADERS, file)));
}

class SceneControllers : public CutsceneTest {
 public:
  // The type registry outlives a single test, so the client types are registered only when the fog
  // controller is not yet described. The actor "Hero" is tied to the asset key "hero", under which
  // the template is stored.
  SceneControllers() {
    reflect::Registry& types = reflect::Types();
    if (!reflect::TypeOf<CinemaFogController>().IsDescribed()) RegisterCinemaClient(types);
    AddActor(*data, "Hero", "hero");
    client->assets.Set("hero", hero);
  }
  // These three stores are shared by the whole process. Without the reset, fog, shadow distance or
  // touch support set by one test would be the starting state of the next.
  ~SceneControllers() override {
    Atmosphere::Current() = {};
    QualityStore::Current() = {};
    Device::Facts().touchSupported = false;
  }

  // The path joins the actor's name and its object's name, so "Hero/Body" must stay in step with
  // AddActor above and with the template's name below.
  Ref<TrackData> Track(int typeId, std::string_view component, std::string_view member) {
    return AddTrack(*data, typeId, "Hero/Body", component, member);
  }
  // The data is written out as an asset here. Tracks, keys and template components must therefore
  // be added before the call.
  void Start() {
    client->assets.Set("scene", CutsceneFile(*data));
    ASSERT_TRUE(unit->Load("scene", nullptr));
    unit->Play(true);
  }
  // Looks the component up on the actor that the unit made, not on the template, so it needs a
  // loaded unit. The result is dereferenced unchecked: the component has to exist on "Body".
  template <class T>
  T& On() const {
    return *unit->GetActor("Hero")->Find("Body")->GetComponent<T>();
  }

  Ref<Template> hero = MakeRef<Template>("Body");
};

TEST_F(SceneControllers, MemberTracksSetTheScenesFogAmbientShadowsAndTheGameUI) {
  SceneObject& body = *hero->Root();
  body.AddComponent<CinemaFogController>();
  body.AddComponent<CinemaAmbientController>();
  body.AddComponent<CinemaShadowController>();
  body.AddComponent<CinemaUIController>();
  AddKey<BoolParamData>(Track(Id::PROPERTY_REFLECT_BOOL, "CinemaFogController", "fogEnable"), 0).mVal = true;
  AddKey<FloatParamData>(Track(Id::PROPERTY_REFLECT_FLOAT, "CinemaFogController", "fogDensity"), 0).mVal = 0.25f;
  AddKey<FloatParamData>(Track(Id::PROPERTY_REFLECT_FLOAT, "CinemaFogController", "fogBegDist"), 0).mVal = 7;
  AddKey<FloatParamData>(Track(Id::PROPERTY_REFLECT_FLOAT, "CinemaFogController", "fogEndDist"), 0).mVal = 70;
  AddKey<ColorParamData>(Track(Id::PROPERTY_REFLECT_COLOR, "CinemaAmbientController", "skyColor"), 0).mVal = kRed;
  AddKey<ColorParamData>(Track(Id::PROPERTY_REFLECT_COLOR, "CinemaAmbientController", "groundColor"), 0).mVal = kBlue;
  AddKey<FloatParamData>(Track(Id::PROPERTY_REFLECT_FLOAT, "CinemaShadowController", "shadowDistance"), 0).mVal = 12;
  AddKey<ColorParamData>(Track(Id::PROPERTY_REFLECT_COLOR, "CinemaUIController", "blackScreenColor"), 0).mVal = kGreen;
  // This differs from the 0.25 that the track writes, so the last check can tell a restored value
  // from one left over by the track.
  Atmosphere::Current().fogDensity = 0.05f;
  Start();
  // Drops the switches recorded while loading and starting, so the later comparison sees nothing
  // but the ShowMainUI call.
  client->switches.clear();
  Run(3);

  // A reference to the global state, not a copy: the ambient mode set further down is read back
  // through it.
  const Atmosphere& air = Atmosphere::Current();
  EXPECT_TRUE(air.fog);
  EXPECT_FLOAT_EQ(air.fogDensity, 0.25f);
  EXPECT_FLOAT_EQ(air.fogStart, 7);
  EXPECT_FLOAT_EQ(air.fogEnd, 70);
  EXPECT_EQ(air.ambientSky, kRed);
  EXPECT_EQ(air.ambientGround, kBlue);
  EXPECT_FLOAT_EQ(QualityStore::Current().shadowDistance, 12);
  EXPECT_EQ(On<CinemaUIController>().blackScreenColor(), kGreen);
  EXPECT_EQ(client->maskColor, kGreen);

  // The controllers read what the scene has now, whoever wrote it.
  Atmosphere::Current().fogMode = FogMode::Linear;
  EXPECT_EQ(On<CinemaFogController>().fogMode(), FogMode::Linear);
  On<CinemaAmbientController>().SetAmbientMode(AmbientMode::Flat);
  EXPECT_EQ(air.ambientMode, AmbientMode::Flat);
  On<CinemaShadowController>().SetShadowProjection(ShadowProjection::CloseFit);
  // The store holds the projection as a plain number, and CloseFit is 0 there.
  EXPECT_EQ(QualityStore::Current().shadowProjection, 0);
  On<CinemaUIController>().ShowMainUI(false);
  EXPECT_EQ(client->switches, "-ui ");
  // The member tracks give back the density that the scene had when play began.
  unit->Destroy();
  Step(2);
  EXPECT_FLOAT_EQ(Atmosphere::Current().fogDensity, 0.05f);
}

TEST_F(SceneControllers, SubtitleAndUIValuesAreKeptWithoutAGameUI) {
  // With no client set, the calls below have nobody to pass their values to, so the getters can
  // answer only from what the components keep.
  CinemaUnit::SetClientRT(nullptr);
  const Handle<SceneObject> object = SceneObject::Create("Line");
  CinemaSubtitle& subtitle = *object->AddComponent<CinemaSubtitle>();
  CinemaUIController& ui = *object->AddComponent<CinemaUIController>();
  EXPECT_EQ(ui.blackScreenColor(), Color(0, 0, 0, 1));
  EXPECT_FALSE(subtitle.show());
  EXPECT_EQ(subtitle.text(), "");
  subtitle.SetSubTitle("The gate opens");
  subtitle.ShowSubTitle(true);
  ui.ShowTopMask(true);
  EXPECT_EQ(subtitle.text(), "The gate opens");
  EXPECT_TRUE(subtitle.show());
  EXPECT_TRUE(ui.blackScreen());
  EXPECT_FALSE(client->isMasked);

  CinemaUnit::SetClientRT(client);
  // The mask is already on in the component, yet the call must still reach the client that has
  // just been set. A setter that returned early on an unchanged value would fail here.
  ui.ShowTopMask(true);
  EXPECT_TRUE(client->isMasked);
}

/// Progress components bound to a unit, over an object with the sample's two particle shaders and a light.
class Progress : public SceneControllers {
 public:
  Progress() {
    glow->SetSharedMaterial(MakeRef<Material>(additive));
    rune->SetSharedMaterial(MakeRef<Material>(runeShader));
    lamp->range = 3;
  }

  // The component goes on the root while the renderers and the light sit on its children, so Init
  // has to search downwards. Speed and limits are filled in before Init runs.
  template <class T>
  T& Bind(float speed, float limitMax, float limitMin = 0) {
    T& progress = *root->AddComponent<T>();
    progress.speed = speed;
    progress.limitMax = limitMax;
    progress.limitMin = limitMin;
    progress.Init(unit);
    return progress;
  }
  // The frame length is set before the step that uses it, so a value moves by speed times seconds:
  // 0.5 over 0.4 s is 0.2.
  void Frame(float seconds) {
    Time::Drive(seconds);
    Step();
  }

  Ref<Shader> additive = SampleShader("additive_particle");
  Ref<Shader> runeShader = SampleShader("rune");
  // Members are initialised in the order of declaration, and the three children below take this
  // object's transform as their parent, so root must stay ahead of them.
  Handle<SceneObject> root = SceneObject::Create("Effect");
  Handle<MeshRenderer> glow = SceneObject::Create("Glow", root->GetTransform())->AddComponent<MeshRenderer>();
  Handle<MeshRenderer> rune = SceneObject::Create("Rune", root->GetTransform())->AddComponent<MeshRenderer>();
  Handle<Light> lamp = SceneObject::Create("Lamp", root->GetTransform())->AddComponent<Light>();
};

TEST_F(Progress, TextureOffsetsStopAtTheLimitAndTheMaterialCopiesGoWithTheComponent) {
  glow->OwnMaterial()->SetMainTextureOffset({0.25f, 0.9f});
  // From 0.9 the first frame would reach 0.9 + 0.5 * 0.4 = 1.1 and is cut to the limit of 1. The x
  // offset has to come through unchanged.
  UVProgress& progress = Bind<UVProgress>(0.5f, 1);
  ASSERT_EQ(progress.Materials().size(), 1u);
  Frame(0.4f);
  EXPECT_FLOAT_EQ(glow->OwnMaterial()->MainTextureOffset().y, 1);
  EXPECT_FLOAT_EQ(glow->OwnMaterial()->MainTextureOffset().x, 0.25f);
  Frame(0.4f);
  EXPECT_FLOAT_EQ(glow->OwnMaterial()->MainTextureOffset().y, 1);

  // Backwards it stops at the lower limit, and does nothing once there.
  progress.speed = -2;
  Frame(0.4f);
  EXPECT_FLOAT_EQ(glow->OwnMaterial()->MainTextureOffset().y, 0.2f);
  // The offset of 0.2 now lies below the limit. It stays there and is not pulled up to 0.5.
  progress.limitMin = 0.5f;
  Frame(0.4f);
  EXPECT_FLOAT_EQ(glow->OwnMaterial()->MainTextureOffset().y, 0.2f);

  // Holding this reference does not keep the copy alive: once the component is destroyed and a
  // step has run, it tests as empty.
  const Ref<Material> copy = glow->OwnMaterials().front();
  Destroy(root->GetComponent<UVProgress>());
  Step();
  EXPECT_FALSE(copy);
}

TEST_F(Progress, RuneProgressIsHeldToOneWhileLightRangesOvershootTheirLimit) {
  ParticleProgress& particles = Bind<ParticleProgress>(1, 2);
  LightProgress& lights = Bind<LightProgress>(2, 4);
  MaterialProgress& plain = Bind<MaterialProgress>(1, 2);
  // Neither sample material is picked up by the plain MaterialProgress, while the particle version
  // finds one of the two.
  EXPECT_TRUE(plain.Materials().empty());
  ASSERT_EQ(particles.Materials().size(), 1u);
  ASSERT_EQ(lights.Targets().size(), 1u);
  const PropertyId progress("_Progress");
  // At speed 1 the four frames add 1.2, and limitMax is 2, so the 1 read back comes from a
  // separate cap. The light tests its limit before adding: 3.6 is under 4 and still gets a full
  // 0.6.
  for (int i = 0; i < 4; ++i) Frame(0.3f);
  EXPECT_FLOAT_EQ(rune->OwnMaterial()->GetFloat(progress), 1);
  // 3, 3.6, 4.2, then no more.
  EXPECT_NEAR(lamp->range, 4.2f, 1e-4f);

  // Speed 0 does not step; a negative speed at the lower limit changes nothing.
  lights.speed = 0;
  particles.speed = -1;
  // The value stands at 1, so this puts it exactly on its lower limit. Otherwise the next frame
  // would take it down to 0.7.
  particles.limitMin = 1;
  Frame(0.3f);
  EXPECT_NEAR(lamp->range, 4.2f, 1e-4f);
  EXPECT_FLOAT_EQ(rune->OwnMaterial()->GetFloat(progress), 1);

  // Disabling lets go of the lights; enabling finds those that are active then.
  lights.SetEnabled(false);
  EXPECT_TRUE(lights.Targets().empty());
  lamp->GetSceneObject()->SetActive(false);
  lights.SetEnabled(true);
  EXPECT_TRUE(lights.Targets().empty());
}

TEST_F(SceneControllers, AnAnimationArrayFadesToItsClipAfterTheEventNamedForObjectAndClip) {
  const Handle<SceneObject> object = SceneObject::Create("N");
  ClipPlayer& player = *object->AddComponent<ClipPlayer>();
  const auto wave = MakeRef<MotionClip>("C", ClipWrap::Loop);
  wave->SetLength(1);
  const auto idle = MakeRef<MotionClip>("Idle", ClipWrap::Loop);
  idle->SetLength(1);
  player.AddClip(wave);
  player.AddClip(idle);
  AnimationArray& array = *object->AddComponent<AnimationArray>();
  // With no fade time, "Idle" is gone as soon as "C" starts, which the check after the delay
  // relies on.
  array.animationList.push_back({.delaySecond = 0.1f, .animClip = wave, .fadeSecond = 0});
  // An entry without a clip must be tolerated by Init and must not react to "N_" below.
  array.animationList.push_back({.delaySecond = 0, .animClip = nullptr});
  EXPECT_EQ(array.EventName(array.animationList[0]), "N_C");
  array.Init(unit);
  player.Play("Idle");

  // Near misses: the clip alone, the object alone, a clip that the player has but the array lacks,
  // and a name with no clip part.
  for (const char* other : {"C", "N", "N_Idle", "N_"}) unit->evtNotify().Notify(other);
  Step(3);
  EXPECT_FALSE(player.IsPlaying("C"));
  unit->evtNotify().Notify("N_C");
  Step();
  EXPECT_FALSE(player.IsPlaying("C")) << "before the delay";
  Step(3);
  EXPECT_TRUE(player.IsPlaying("C"));
  EXPECT_FALSE(player.IsPlaying("Idle"));

  // Unbinding removes the callbacks.
  player.Stop();
  Destroy(object->GetComponent<AnimationArray>());
  Step();
  unit->evtNotify().Notify("N_C");
  // Five steps outlast the delay, since four were enough above.
  Step(5);
  EXPECT_FALSE(player.IsPlaying("C"));
}

TEST_F(SceneControllers, PressingTheModelShakesItAndReleasingAfterTheDrawableEventTakesTheCard) {
  LayerNames::Set(9, "Touch");
  SceneObject& body = *hero->Root();
  body.AddComponent<Camera>();
  body.AddComponent<ProcessModel>();
  const Handle<SceneObject> card = SceneObject::Create("Card", body.GetTransform());
  card->SetLayer(9);
  // The card hangs five units ahead of the camera on the same body, so a ray through the middle of
  // the screen meets its box.
  card->GetTransform()->SetLocalPosition({0, 0, 5});
  card->AddComponent<BoxVolume>()->SetSize({2, 2, 0.2f});
  Start();
  Run(2);
  std::vector<std::string> tags;
  unit->cmdParse().Register("GotoTag",
                            [&](const CommandArguments& args) { tags.push_back(args.at(0).As<std::string>()); });
  int cards = 0;
  unit->evtNotify().Register("TakeTheCard", [&] { ++cards; });
  Device::Facts().touchSupported = true;
  const Vec2 centre(Screen::Width() / 2.0f, Screen::Height() / 2.0f);

  InputInjector::BeginTouch(0, centre);
  Run();
  // The finger slides off the card to a corner without lifting, and that alone brings the second
  // tag.
  InputInjector::MoveTouch(0, {1, 1});
  Run();
  EXPECT_EQ(tags, (std::vector<std::string>{"doudong", "songshou"}));

  // After "drawable", letting go anywhere takes the card and the model stops listening.
  tags.clear();
  // The event has to come before the release, which happens at the corner, away from the card.
  unit->evtNotify().Notify("drawable");
  InputInjector::EndTouch(0);
  Run();
  EXPECT_EQ(cards, 1);
  EXPECT_TRUE(tags.empty());
  EXPECT_FALSE(On<ProcessModel>().Enabled());
  InputInjector::BeginTouch(1, centre);
  Run();
  EXPECT_TRUE(tags.empty());

  // With the mouse: a press on the card shakes it, a release on it without "drawable" lets it go.
  InputInjector::EndTouch(1);
  Run();
  Device::Facts().touchSupported = false;
  // Enabling starts afresh: the earlier "drawable" no longer counts, so the release below leaves
  // cards at 1.
  On<ProcessModel>().SetEnabled(true);
  // The pointer is put on the card before the button goes down, because the press must land there.
  InputInjector::MoveMouse(centre);
  Run();
  InputInjector::Press(InputKey::MouseLeft);
  Run();
  InputInjector::Release(InputKey::MouseLeft);
  Run();
  EXPECT_EQ(tags, (std::vector<std::string>{"doudong", "songshou"}));
  EXPECT_EQ(cards, 1);
}

}  // namespace

}  // namespace quorvel::cinema
