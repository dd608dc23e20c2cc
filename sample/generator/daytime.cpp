// The island's day and its rain: the day-time asset with four key frames, the sky with its sun, the background, and
// the rain weather with its drops and splashes; and the wall at the stage's edges.
#include "engine/assets/template.h"
#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "stage/daytime/day_time_components.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/stage_manager.h"
#include "steps.h"
#include "world/nodes/node_manifest.h"

namespace quorvel::sample {
namespace {

/// One time of day, as the key frame and its picture of the sky hold it.
struct Hour {
  std::string_view name;
  // Position in the day from 0 to 1, with night at 0 and noon at 0.5. It is the key frame's place
  // in the day, and the sun's curve and gradient in SaveSky use the same scale.
  float progress;
  Color light;
  // Used three times in KeyFrame: as the strength of the scene light, as the dynamic light factor,
  // and to choose the shadow strength. Changing it moves all three.
  float intensity;
  Vec3 rotation;
  // `fog` also fills the lower half of the painted sky, which keeps the horizon and the fogged
  // ground in one colour. `zenith` goes into that picture only and has no field in the frame.
  Color fog, zenith, ambientSky, ambientEquator, ambientGround, shadow;
  float fogStart, fogEnd;
};

// Kept in ascending order of `progress`, because WriteDayTime appends the frames in exactly this
// order.
constexpr Hour kHours[] = {
    {"night",
     0.0f,
     {0.45f, 0.52f, 0.75f},
     0.35f,
     {50, 200, 0},
     {0.09f, 0.11f, 0.2f},
     {0.01f, 0.02f, 0.07f},
     {0.1f, 0.12f, 0.22f},
     {0.08f, 0.1f, 0.16f},
     {0.04f, 0.04f, 0.06f},
     {0.05f, 0.05f, 0.1f, 0.4f},
     40,
     150},
    {"dawn",
     0.25f,
     {1.0f, 0.72f, 0.55f},
     0.75f,
     {14, 95, 0},
     {0.86f, 0.72f, 0.64f},
     {0.32f, 0.42f, 0.68f},
     {0.4f, 0.38f, 0.45f},
     {0.5f, 0.42f, 0.4f},
     {0.16f, 0.13f, 0.1f},
     {0.15f, 0.1f, 0.1f, 0.35f},
     60,
     160},
    {"noon",
     0.5f,
     {1.0f, 0.96f, 0.88f},
     1.1f,
     {58, 25, 0},
     {0.68f, 0.8f, 0.92f},
     {0.25f, 0.47f, 0.85f},
     {0.42f, 0.47f, 0.56f},
     {0.5f, 0.52f, 0.58f},
     {0.2f, 0.19f, 0.16f},
     {0.13f, 0.13f, 0.13f, 0.34f},
     70,
     165},
    {"dusk",
     0.74f,
     {1.0f, 0.52f, 0.3f},
     0.9f,
     {9, 248, 0},
     {0.93f, 0.56f, 0.42f},
     {0.2f, 0.18f, 0.42f},
     {0.4f, 0.3f, 0.38f},
     {0.55f, 0.36f, 0.3f},
     {0.14f, 0.1f, 0.1f},
     {0.2f, 0.1f, 0.1f, 0.35f},
     55,
     150},
};

/// The fog's colour up to the horizon, where the far ground has faded into it, then towards the zenith.
Ref<Texture> PaintSky(const Content& content, const Hour& hour) {
  // The colour depends on the height alone, so a width of 4 pixels is enough.
  constexpr int kHeight = 64;
  return content.Paint(fmt::format("textures/daytime/sky_{}.clamp.png", hour.name), 4, kHeight, [&](int, int y) {
    // Maps the rows, counted from the bottom, to -1 to 1: row 0 gives -1, row 63 gives 1, and the
    // horizon falls between rows 31 and 32.
    const float up = static_cast<float>(y) / (kHeight - 1) * 2 - 1;
    // The test for negative values has to come first, since std::pow of a negative base with a
    // fractional exponent is NaN. An exponent below 1 leaves the fog colour quickly: at `up` 0.1
    // the blend is already about 0.35 of the way to the zenith.
    return up < 0 ? hour.fog : Lerp(hour.fog, hour.zenith, std::pow(up, 0.45f));
  });
}

// Besides building the frame this writes the hour's sky picture through PaintSky, so each call
// also produces a file.
Ref<DayTimeFrame> KeyFrame(const Content& content, const Hour& hour) {
  auto frame = MakeRef<DayTimeFrame>(hour.progress);
  frame->tag = std::string(hour.name);
  frame->sceneLight->color = hour.light;
  frame->sceneLight->intensity = hour.intensity;
  frame->sceneLight->rotation = hour.rotation;
  frame->sceneLight->cubeintensity = 0.5f;
  frame->dynamicLightFactor->f = hour.intensity;
  frame->fog->fogColor = hour.fog;
  frame->fog->fogStartDistance = hour.fogStart;
  frame->fog->fogEndDistance = hour.fogEnd;
  frame->ambientSkyColor->color = hour.ambientSky;
  frame->ambientEquatorColor->color = hour.ambientEquator;
  frame->ambientGroundColor->color = hour.ambientGround;
  frame->entityShadowColor->color = hour.shadow;
  // Only night, at 0.35, falls below the threshold and gets 0.4; dawn, noon and dusk get 0.8.
  frame->shadowStrength->f = hour.intensity > 0.5f ? 0.8f : 0.4f;
  frame->bloom->intensity = 0.06f;
  frame->bgTexture = PaintSky(content, hour);
  return frame;
}

// Returns the object unscaled, so that the caller can size it or add further components.
Handle<SceneObject> AddSphere(const Handle<Transform>& parent, std::string_view name, const Ref<Material>& material) {
  const Handle<SceneObject> object = SceneObject::Create(name, parent);
  const Handle<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(PrimitiveMesh(Primitive::Sphere));
  renderer->SetSharedMaterial(material);
  return object;
}

/// The sun's disc, far out on the light's path. Its pivot turns the path round, since the light shines away from it.
void SaveSky(const Content& content) {
  const auto sunMaterial = Material::WithShader("Quorvel/Unlit");
  sunMaterial->SetFloat("_Cull", 0);
  sunMaterial->SetFloat("_ZWrite", 0);
  // Saving gives the material its name, which the template saved below needs in order to refer to
  // it. The same order holds for the other materials here.
  content.Save(*sunMaterial, "materials/daytime/sun.mat");
  const Handle<SceneObject> root = SceneObject::Create("Sky");
  // Everything below inherits this scale: a child at distance 1 from the centre lies 300 units
  // out, and the pivot's -1 puts it on the opposite side, so local (0, 0, 1) ends at (0, 0, -300).
  root->GetTransform()->SetLocalScale(Vec3(300));
  const Handle<Transform> pivot = SceneObject::Create("SunPivot", root->GetTransform())->GetTransform();
  pivot->SetLocalScale(Vec3(-1));
  const Handle<SceneObject> disc = AddSphere(pivot, "Sun", sunMaterial);
  const Handle<DayTimeSun> sun = disc->AddComponent<DayTimeSun>();
  sun->sunMat = sunMaterial;
  // The first and last keys are equal, here and in the gradient below, so that the sun does not
  // jump when the day wraps from 1 to 0.
  sun->scaleCurve.keys = {{0, 0.035f}, {0.25f, 0.06f}, {0.5f, 0.035f}, {0.75f, 0.065f}, {1, 0.035f}};
  sun->colorGradient.colorKeys = {{{0.85f, 0.88f, 1}, 0},
                                  {{1, 0.72f, 0.45f}, 0.25f},
                                  {{1, 0.98f, 0.9f}, 0.5f},
                                  {{1, 0.5f, 0.25f}, 0.74f},
                                  {{0.85f, 0.88f, 1}, 1}};
  NodeManifest::Build(root);
  // Collecting comes after all components have been added and before SaveTemplate, which destroys
  // the tree.
  NodeManifest::CollectComponents<DayTimeObjHelper>(root, true);
  content.SaveTemplate(root, "prefab/daytime/sky.prefab");
}

void SaveBackground(const Content& content) {
  // Load throws when the shader is missing, before anything of the background has been written.
  const auto material = MakeRef<Material>(content.Load<Shader>("shaders/daytime/background.shader"));
  content.Save(*material, "materials/daytime/background.mat");
  const Handle<SceneObject> root = SceneObject::Create("Background");
  AddSphere(root->GetTransform(), "Dome", material)->GetTransform()->SetLocalScale(Vec3(800));
  NodeManifest::Build(root);
  NodeManifest::CollectComponents<Renderer>(root, true);
  content.SaveTemplate(root, "prefab/daytime/background.prefab");
}

// Settings shared by the curtain and the near drops; SaveRain then overrides what differs. At
// these speeds and lifetimes a drop covers between 11.2 (16 * 0.7) and 18 (20 * 0.9) units.
Handle<ParticleEmitter> AddDrops(const Handle<Transform>& parent, std::string_view name, ParticleSpace space) {
  const Handle<SceneObject> object = SceneObject::Create(name, parent);
  const Handle<ParticleEmitter> drops = object->AddComponent<ParticleEmitter>();
  drops->space = space;
  drops->startLifetime = Varied::Between(0.7f, 0.9f);
  drops->startSpeed = Varied::Between(16, 20);
  drops->startSize = Varied::Between(0.03f, 0.05f);
  drops->startColor = Color(0.78f, 0.82f, 0.9f, 0.55f);
  drops->shape.kind = EmitShape::Kind::Point;
  // Point shapes send particles along +z; this turns them down.
  drops->shape.rotation = FromEuler(Vec3(90, 0, 0));
  const Handle<ParticleDrawer> drawer = object->AddComponent<ParticleDrawer>();
  drawer->facing = ParticleFacing::Stretched;
  drawer->lengthScale = 1;
  drawer->velocityScale = 0.05f;
  return drops;
}

/// Drops falling in a box around the camera, more of them as the rain comes; more near the ground; splashes.
void SaveRain(const Content& content) {
  const Handle<SceneObject> root = SceneObject::Create("Rain");
  // Local space makes the falling drops move along with their object; the near drops use world
  // space, so those already falling stay on their course when the object moves.
  const Handle<ParticleEmitter> curtain = AddDrops(root->GetTransform(), "Curtain", ParticleSpace::Local);
  curtain->shape.kind = EmitShape::Kind::Box;
  // The rotation set in AddDrops still applies, so the thin z side stands upright: a level sheet
  // of 70 by 70 units, 1 unit deep.
  curtain->shape.size = Vec3(70, 70, 1);
  curtain->GetTransform()->SetLocalPosition(Vec3(0, 16, 0));
  curtain->emissionRate = 2200;
  // At 2200 drops a second this cap is reached after about 0.9 seconds, before the first drops
  // expire, so from then on the cap and not the rate sets the density.
  curtain->maxParticles = 2000;
  // Replaces the shorter lifetime from AddDrops. Starting 16 units up, a drop travels at least 16
  // * 1.4 = 22.4 units and so passes the root's level before it expires.
  curtain->startLifetime = Varied::Between(1.4f, 1.8f);
  curtain->GetSceneObject()->AddComponent<WeatherParticle>()->particle = curtain;

  const Handle<ParticleEmitter> near = AddDrops(root->GetTransform(), "NearDrops", ParticleSpace::World);
  // The emitter spawns nothing by itself. WeatherRain gets its handle twice, as `particle` and in
  // `_particles`; keep the two the same.
  near->emissionEnabled = false;
  near->maxParticles = 400;
  const Handle<WeatherRain> rain = near->GetSceneObject()->AddComponent<WeatherRain>();
  rain->particle = near;
  rain->_particles = {near};
  rain->_size = 14;
  rain->_speed = 300;
  rain->heightOffset = 12;

  const Handle<SceneObject> splashObject = SceneObject::Create("Splash", root->GetTransform());
  const Handle<ParticleEmitter> splash = splashObject->AddComponent<ParticleEmitter>();
  splash->emissionEnabled = false;
  splash->startLifetime = Varied{0.35f};
  splash->startSize = Varied::Between(0.15f, 0.3f);
  splash->startColor = Color(0.85f, 0.9f, 1, 0.5f);
  splash->shape.kind = EmitShape::Kind::Point;
  splash->maxParticles = 200;
  splash->simulationSpeed = 30;
  splashObject->AddComponent<ParticleDrawer>()->facing = ParticleFacing::Ground;
  const Handle<RainSplash> splashes = splashObject->AddComponent<RainSplash>();
  splashes->particle = splash;
  splashes->_size = 12;
  NodeManifest::Build(root);
  NodeManifest::CollectComponents<WeatherControl>(root, true);
  content.SaveTemplate(root, "prefab/daytime/rain.prefab");
}

/// The rain darkens the light, brings the fog in, greys the ambient light and veils the sky.
void SaveRainWeather(const Content& content) {
  auto frame = MakeRef<DayTimeFrame>(0);
  // Each value that the rain changes has its `enable` set as well, unlike in KeyFrame; do the same
  // for any value added here.
  frame->sceneLight->enable = true;
  frame->sceneLight->color = Color(0.6f, 0.64f, 0.72f);
  frame->sceneLight->intensity = 0.45f;
  frame->sceneLight->rotation = Vec3(55, 30, 0);
  frame->fog->enable = true;
  frame->fog->fogColor = Color(0.46f, 0.49f, 0.53f);
  // Much closer than on a clear day: at noon the fog only starts at 70, while here something 50
  // units away is already about halfway into it.
  frame->fog->fogStartDistance = 8;
  frame->fog->fogEndDistance = 95;
  for (ColorFrameData* ambient :
       {frame->ambientSkyColor.Get(), frame->ambientEquatorColor.Get(), frame->ambientGroundColor.Get()}) {
    ambient->enable = true;
  }
  frame->ambientSkyColor->color = Color(0.42f, 0.45f, 0.5f);
  frame->ambientEquatorColor->color = Color(0.4f, 0.42f, 0.45f);
  frame->ambientGroundColor->color = Color(0.2f, 0.2f, 0.2f);
  frame->bgTintColor->enable = true;
  // The same colour as the rain's fog, so that the veiled sky and the faded ground meet without a
  // seam. Change both together.
  frame->bgTintColor->color = Color(0.46f, 0.49f, 0.53f, 0.85f);
  frame->shadowStrength->enable = true;
  frame->shadowStrength->f = 0.2f;
  const auto weather = MakeRef<DayTimeAsset>();
  weather->frames = {frame};
  // Needs the template that SaveRain writes, and throws without it.
  weather->skyObject = content.Load<Template>("prefab/daytime/rain.prefab");
  content.Save(*weather, "prefab/daytime/rain.asset");
}

/// The glowing wall that stands at a stage's border while the host is near it.
void SaveStageEdge(const Content& content) {
  const Ref<Material> material = Material::WithShader("Quorvel/Unlit");
  material->SetMainColor(Color(0.55f, 0.85f, 1, 0.35f));
  material->SetFloat("_SrcBlend", 5);
  material->SetFloat("_DstBlend", 10);
  material->SetFloat("_ZWrite", 0);
  material->SetFloat("_Cull", 0);
  content.Save(*material, "materials/stage_edge.mat");
  const Handle<SceneObject> root = SceneObject::Create("StageEdge");
  const Handle<SceneObject> wall = SceneObject::Create("Wall", root->GetTransform());
  // The offset sits on the child, which leaves the root free to be placed at ground level. With a
  // quad one unit high, the scale of 8 makes the wall reach from -1 to 7, so its foot is sunk into
  // uneven ground.
  wall->GetTransform()->SetLocalPosition(Vec3(0, 3, 0));
  wall->GetTransform()->SetLocalScale(Vec3(24, 8, 1));
  const Handle<MeshRenderer> renderer = wall->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(PrimitiveMesh(Primitive::Quad));
  renderer->SetSharedMaterial(material);
  // The path comes from StageManager itself, so the two cannot drift apart.
  content.SaveTemplate(root, StageManager::STAGE_EDGE_TEMPLATE);
}

}  // namespace

// The order matters: the sky, background and rain templates must be written before the two assets
// that load them. Only the stage edge stands on its own.
void WriteDayTime(Content& content) {
  SaveStageEdge(content);
  SaveSky(content);
  SaveBackground(content);
  SaveRain(content);
  const auto day = MakeRef<DayTimeAsset>();
  for (const Hour& hour : kHours) day->frames.push_back(KeyFrame(content, hour));
  day->skyObject = content.Load<Template>("prefab/daytime/sky.prefab");
  day->backGroundObj = content.Load<Template>("prefab/daytime/background.prefab");
  day->cloudSpeed = Vec4(0.01f, 0.005f, 0, 0);
  // Saved after its parts, since the sky pictures and templates need their names before the asset
  // can refer to them.
  content.Save(*day, "prefab/daytime/day.asset");
  SaveRainWeather(content);
}

}  // namespace quorvel::sample
