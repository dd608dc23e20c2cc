#include "core/game_hooks.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/assets/material.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"
#include "foundation/instance_creator.h"
#include "graphics/game_graphics.h"
#include "stage/daytime/day_time_components.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/stage_test.h"
#include "support/kept_fields.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {
namespace {

Ref<DayTimeAsset> Weather(std::string name, Color fog, float fogEnd) {
  auto frame = MakeRef<DayTimeFrame>(0);
  frame->fog->enable = true;
  frame->fog->fogColor = fog;
  frame->fog->fogEndDistance = fogEnd;
  auto asset = MakeRef<DayTimeAsset>();
  asset->SetName(std::move(name));
  asset->frames = {frame};
  return asset;
}

/// A day whose noon key frame has a sun of intensity 2 and a fog that ends at 200.
Ref<DayTimeAsset> Day() {
  auto asset = MakeRef<DayTimeAsset>();
  for (const float progress : {0.0f, 0.5f}) {
    auto frame = MakeRef<DayTimeFrame>(progress);
    frame->sceneLight->intensity = progress * 4;
    frame->sceneLight->rotation = Vec3(50, 0, 0);
    frame->fog->fogEndDistance = 100 + progress * 200;
    frame->fog->fogColor = kWhite;
    frame->shadowStrength->f = 1.7f;
    asset->frames.push_back(frame);
  }
  return asset;
}

class DayTimeTest : public test::StageTest {
 public:
  DayTimeManager& Clock() {
    if (!booted) Boot();
    booted = true;
    return DayTimeManager::Instance();
  }
  /// Settles the blend, which starts each frame from the last one's output.
  void Settle(float progress) {
    for (int i = 0; i < 60; ++i) Clock().UpdateDayTime(progress);
  }
  bool booted = false;
};

TEST(DayTimeFrameDataTest, AnEntryBlendsOnlyWithEntriesOfItsOwnKind) {
  const auto from = MakeRef<FloatFrameData>(1), to = MakeRef<FloatFrameData>(3), out = MakeRef<FloatFrameData>(7);
  from->enable = true;
  from->Lerp(to.Get(), 0.25f, out.Get());
  EXPECT_TRUE(out->enable);
  EXPECT_FLOAT_EQ(out->f, 0.75f);  // the entry that is off counts as 0

  const auto color = MakeRef<ColorFrameData>(kWhite);
  const auto untouched = MakeRef<FloatFrameData>(7);
  color->enable = true;
  from->Lerp(color.Get(), 0.5f, untouched.Get());
  from->Lerp(to.Get(), 0.5f, color.Get());
  from->Lerp(nullptr, 0.5f, untouched.Get());
  EXPECT_FALSE(untouched->enable);
  EXPECT_EQ(untouched->f, 7);
  EXPECT_EQ(color->color, kWhite);
}

TEST_F(DayTimeTest, TheDayRunsWrapsAndLightsTheScene) {
  Clock().Release();
  Atmosphere::Current().ambientMode = AmbientMode::Flat;
  DayTimeManager& clock = DayTimeManager::Instance();
  EXPECT_EQ(Atmosphere::Current().ambientMode, AmbientMode::Trilight) << "the frames' three ambient colours apply";
  EXPECT_EQ(clock.GetCurSunRot(0), kNoRotation);
  const Handle<Light> sun = GameGraphics::Instance().SceneLight();
  EXPECT_EQ(sun->intensity, 0) << "a scene without a clock keeps its own sun alone";
  clock.SetAsset_Editor(Day(), true);
  clock.editorEnable = false;
  clock.dayTimeLength = 3;
  clock.SetProgress(0.9f);
  StepSeconds(0.6f);
  EXPECT_NEAR(clock.GetProgress(), 0.1f, 0.02f);

  clock.dayTimeLength = 0;
  Settle(0.5f);
  const Atmosphere& air = Atmosphere::Current();
  EXPECT_NEAR(air.fogEnd, 200, 0.01f);
  EXPECT_NEAR(sun->intensity, 2, 1e-4f);
  // Clamped, and written back into the frame.
  EXPECT_FLOAT_EQ(sun->shadowStrength, 1);
  EXPECT_FLOAT_EQ(clock.DayFrame()->shadowStrength->f, 1);
  // The light's yaw keeps off the quarter turn; the reported rotation does not.
  EXPECT_TRUE(Approximately(clock.LightQuater(), FromEuler(Vec3(50, 0, 0))));
  EXPECT_TRUE(Approximately(sun->GetTransform()->Rotation(), FromEuler(Vec3(50, 1.5f, 0))));
  EXPECT_FLOAT_EQ(clock.PlanLightValue, 1);
}

TEST_F(DayTimeTest, PhasesSpeedsAndOverridesFollowTheirRules) {
  DayTimeManager& clock = Clock();
  std::vector<int> phases;
  clock.OnDayPhaseChange.Add([&](int phase) { phases.push_back(phase); });
  clock.UpdateDayPhase(0);
  clock.UpdateDayPhase(2);
  clock.UpdateDayPhase(2);
  EXPECT_EQ(phases, std::vector<int>{2});
  EXPECT_EQ(clock.GetCrtDayPhase(), 2);
  // Scripts read the shader ids but cannot change them; the plan light key is theirs to read and write.
  EXPECT_EQ(Lua<int>("return DayTimeManager.SHADER_BG1"), DayTimeManager::SHADER_BG1);
  EXPECT_FALSE(Lua<bool>("return pcall(function() DayTimeManager.SHADER_BG1 = 7 end)"));
  EXPECT_EQ(Lua<std::string>("return DayTimeManager.PlanLightKey"), "PLAN_LIGHT");
  EXPECT_TRUE(Lua<bool>("return pcall(function() DayTimeManager.PlanLightKey = 'PLAN_LIGHT' end)"));

  clock.SetPlaySpeed(0.5f);
  EXPECT_FALSE(clock.editorEnable);
  clock.SetPlaySpeed(21);
  EXPECT_TRUE(clock.editorEnable && clock.speedUp);
  clock.SetProgress(0.3f);
  EXPECT_LT(clock.GetProgress(), 0.01f);
  clock.SetPlaySpeed(1);
  EXPECT_FALSE(clock.editorEnable || clock.speedUp);
  // The scripts' property stores the factor alone, and they build no frames but through the clock.
  Lua("DayTimeManager.Instance.PlaySpeed = 3");
  EXPECT_EQ(clock.PlaySpeed(), 3);
  EXPECT_FALSE(clock.editorEnable || clock.speedUp);
  EXPECT_FALSE(Lua<bool>("return pcall(function() return DayTimeFrame(0.5) end)"));
  EXPECT_FALSE(Lua<bool>("return pcall(function() return FogFrameData() end)"));
  EXPECT_TRUE(Lua<bool>("return DayTimeManager.Instance:CloneFrame().progress >= 0"));

  clock.SetAsset_Editor(Day(), true);
  clock.editorEnable = false;
  clock.dayTimeLength = 0;
  Settle(0.5f);
  clock.StopWeatherUpdate(true);
  EXPECT_FALSE(clock.WeatherSkyEnable());
  Settle(0);
  EXPECT_NEAR(Atmosphere::Current().fogEnd, 200, 0.01f);
  clock.StopWeatherUpdate(false);
  EXPECT_TRUE(clock.WeatherSkyEnable());
  Settle(0);
  EXPECT_NEAR(Atmosphere::Current().fogEnd, 100, 0.01f);
}

TEST_F(DayTimeTest, WeathersFadeInSwitchAndLeaveTheList) {
  DayTimeManager& clock = Clock();
  clock.SetAsset_Editor(Day(), true);
  clock.editorEnable = false;
  clock.dayTimeLength = 0;
  const auto rain = Weather("rain", Color(0.5f, 0.5f, 0.5f), 50);
  clock.PlayWeatherAsset(rain, 2);
  ASSERT_EQ(clock.WeatherList().size(), 1);
  const Ref<DayTimeWeather> first = clock.CurrentWeather();
  clock.TickWeather(1);
  EXPECT_FLOAT_EQ(first->FadeProgress(), 0.5f);
  Settle(0.5f);
  // The day's fog ends at 200 and the rain's at 50, half faded in. Each blend starts from the last output, drawn
  // towards it by the progress: x = ((200 + x) / 2 + 50) / 2 settles at 100.
  EXPECT_NEAR(Atmosphere::Current().fogEnd, 100, 0.5f);
  clock.TickWeather(1.5f);
  EXPECT_FLOAT_EQ(first->FadeProgress(), 1);

  clock.PlayWeatherAsset(Weather("snow", kWhite, 20), 1);
  EXPECT_EQ(clock.LastWeather(), first);
  EXPECT_FALSE(first->IsActve());
  EXPECT_EQ(clock.WeatherList().size(), 2);
  clock.TickWeather(1);
  clock.TickWeather(0.1f);
  EXPECT_EQ(clock.WeatherList().size(), 1);
  EXPECT_EQ(clock.CurrentWeather()->Path(), "snow");

  // In editor mode only a weather asset switches.
  clock.editorEnable = true;
  clock.NextWeather("", "", 0);
  EXPECT_TRUE(clock.CurrentWeather()->IsActve());
  clock.PlayWeatherAsset(nullptr, 0);
  EXPECT_FALSE(clock.LastWeather()->IsActve());
}

TEST_F(DayTimeTest, TheSkyTintsItsMaterialOverTheDayAndAWeatherHandsItsFadeToItsRenderers) {
  DayTimeManager& clock = Clock();
  clock.SetAsset_Editor(Day(), true);
  clock.editorEnable = false;
  clock.dayTimeLength = 0;
  const auto sky = MakeRef<Template>("sky");
  const Handle<MeshRenderer> dome = sky->Root()->AddComponent<MeshRenderer>();
  const Ref<Material> domeMaterial = Material::WithShader("Quorvel/Unlit");
  dome->SetSharedMaterial(domeMaterial);
  const Handle<DayTimeMaterial> tint = sky->Root()->AddComponent<DayTimeMaterial>();
  tint->_renderer = dome;
  tint->colorGradient = Gradient::Between(kBlack, kWhite);
  NodeManifest::Build(sky->Root());
  NodeManifest::CollectComponents<DayTimeObjHelper>(sky->Root(), true);
  clock.SetSkyObj(sky);
  clock.UpdateDayTime(0.25f);
  EXPECT_EQ(domeMaterial->GetColor("_Tint"), tint->colorGradient.Evaluate(0.25f));

  const auto clouds = MakeRef<Template>("clouds");
  clouds->Root()->AddComponent<MeshRenderer>();
  const Handle<WeatherMaterial> fade = clouds->Root()->AddComponent<WeatherMaterial>();
  fade->_renderer = clouds->Root()->GetComponent<MeshRenderer>();
  fade->propertyName = "_Progress";
  NodeManifest::Build(clouds->Root());
  NodeManifest::CollectComponents<WeatherControl>(clouds->Root(), true);
  const auto rain = Weather("rain", kGray, 50);
  rain->skyObject = clouds;
  clock.PlayWeatherAsset(rain, 2);
  clock.TickWeather(1);
  const Handle<SceneObject> shown = clock.CurrentWeather()->SkyObj();
  ASSERT_TRUE(shown);
  PropertyBlock block;
  shown->GetComponent<MeshRenderer>()->GetPropertyBlock(block);
  EXPECT_FLOAT_EQ(block.GetFloat("_Progress"), 0.5f);
  clock.SetSkyObj(nullptr);
  clock.PlayWeatherAsset(nullptr, 0);
}

TEST_F(DayTimeTest, InsideTheEditorComponentsTakeTheirObjectsOwnParts) {
  Clock();
  const auto make = [](bool editor) {
    Engine::SetEditor(editor);
    const Handle<SceneObject> object = InstanceCreator::New("sky_part");
    const Handle<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(Material::WithShader("Quorvel/Unlit"));
    object->AddComponent<ParticleEmitter>();
    object->AddComponent<WeatherMaterial>();
    object->AddComponent<WeatherParticle>();
    object->AddComponent<DayTimeMaterial>();
    object->AddComponent<DayTimeParticle>();
    object->AddComponent<DayTimeSun>();
    Engine::SetEditor(false);
    return object;
  };
  for (const bool editor : {false, true}) {
    const Handle<SceneObject> object = make(editor);
    EXPECT_EQ(static_cast<bool>(object->GetComponent<WeatherMaterial>()->_renderer), editor);
    EXPECT_EQ(static_cast<bool>(object->GetComponent<WeatherParticle>()->particle), editor);
    EXPECT_EQ(static_cast<bool>(object->GetComponent<DayTimeMaterial>()->GetMaterial()), editor);
    EXPECT_EQ(static_cast<bool>(object->GetComponent<DayTimeParticle>()->particle), editor);
    InstanceCreator::Destroy(object);
  }
  // The disc's own reset takes the renderer's material.
  const Handle<SceneObject> object = make(false);
  const Handle<DayTimeSun> sun = object->GetComponent<DayTimeSun>();
  sun->SetDefault();
  EXPECT_EQ(sun->sunMat, object->GetComponent<MeshRenderer>()->SharedMaterial());
  InstanceCreator::Destroy(object);
}

TEST_F(DayTimeTest, SelectedRainShowsTheCircleWhereItsDropsStart) {
  Clock();
  const Handle<SceneObject> rain = InstanceCreator::New("rain");
  rain->GetTransform()->SetPosition(Vec3(4, 1, -2));
  rain->AddComponent<WeatherRain>()->_size = 3;
  const auto green = [] {
    Gizmos::Clear();
    Gizmos::Collect();
    std::vector<GizmoShape> lines;
    for (const GizmoShape& shape : Gizmos::Recorded()) {
      if (shape.kind == GizmoShape::Kind::Line && shape.color == kGreen) lines.push_back(shape);
    }
    return lines;
  };
  EXPECT_TRUE(green().empty());
  Gizmos::SetSelection({rain});
  const std::vector<GizmoShape> lines = green();
  Gizmos::SetSelection({});
  ASSERT_EQ(lines.size(), 72u);
  int spokes = 0;
  for (const GizmoShape& line : lines) {
    EXPECT_NEAR(glm::length(line.extent - Vec3(4, 1, -2)), 3, 1e-4f);
    if (line.position == Vec3(4, 1, -2)) ++spokes;
  }
  EXPECT_EQ(spokes, 36);
  InstanceCreator::Destroy(rain);
}

TEST_F(DayTimeTest, ScriptsCannotReachTheStoredPrivateFieldsOfDayTimeAssetsAndComponents) {
  const auto lua = MakeRef<ScriptState>();
  lua->BindClasses();
  test::ExpectKeptFromScripts<DayTimeAsset>(*lua, "_gc_entity_light_min", "0.5", "1");
  test::ExpectKeptFromScripts<WeatherRain>(*lua, "_speed", "3.0", "9");
  test::ExpectKeptFromScripts<DayTimeSun>(*lua, "_colorName", R"("_Glow")", R"("_Color")");
  lua->Close();
}

TEST_F(DayTimeTest, TheClockAndTheSceneAnswerTheirHooksFromCreationToRelease) {
  Clock();
  GameAdapter& adapter = GameAdapter::Instance();
  const auto filled = [&] {
    return std::array<bool, 3>{bool(adapter.funGetCurDayTime), bool(adapter.funGetSunRot),
                               bool(adapter.funBurnGrassFire)};
  };
  EXPECT_EQ(filled(), (std::array{true, true, true}));
  // The scripts may release the clock while the game runs; the lower layers then find the hooks empty.
  Lua<bool>("DayTimeManager.Instance:Release() return true");
  EXPECT_EQ(filled(), (std::array{false, false, true}));
  Clock().SetProgress(0.25f);
  EXPECT_EQ(adapter.funGetCurDayTime(), Clock().GetProgress());
  GameScene::Instance().Release();
  EXPECT_EQ(filled(), (std::array{true, true, false}));
}

}  // namespace
}  // namespace quorvel
