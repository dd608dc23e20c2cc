/*
 * Chooses which point lights are lit and drives the host player's own light. LightContorl
 * components report to LightManager through two static hooks; each frame the manager weighs the
 * listed lights, moves them between an active and an inactive list, and fades the active ones by
 * distance. The host's light has two halves, a set of shader globals and a real Light object, and
 * its setters keep the wanted values so that they can be applied again later. Two helper
 * components serve for tuning and for drawing the sun's path.
 */
#include "graphics/lighting/light_manager.h"

#include "camera/camera_manager.h"
#include "camera/camera_util.h"
#include "core/game_hooks.h"
#include "engine/base/failure.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/scene/engine.h"
#include "foundation/editing/gizmos_helper.h"
#include "foundation/helpers/layer_util.h"
#include "graphics/game_graphics.h"
#include "graphics/game_quality_setting.h"
#include "graphics/graphics_hooks.h"

namespace quorvel {
namespace {

/// How far the host's real light is pulled towards the camera.
constexpr float offect = 1;

// Goes through the graphics singleton, so UpdateFakeLight checks that it exists before its
// per-frame write.
ShaderGlobalProperty& Globals() { return GameGraphics::Instance().ShaderProperty(); }

// `lightEnable` records the manager's choice. FadeActive may still switch off the Light itself
// when it is too dim, without touching this flag.
void SetActive(LightContorl& control, bool active) {
  control.lightEnable = active;
  if (control.pointLight) control.pointLight->SetEnabled(active);
}

/// Tunes the host's fake light while the game runs.
struct FakeLightInspector final : Component {
  // Loads the live values, because OnLateFrame writes the fields back every frame and the zero
  // defaults would otherwise replace them. The shader holds the range as a reciprocal: a stored
  // 0.1 shows here as 10.
  void OnFirstFrame() override {
    noreductionRadius = Globals().lightParams.x;
    range = 1 / Globals().lightParams.y;
    intensity = Globals().lightParams.z;
    color = Globals().lightColor;
    position = LightManager::Instance().hostFakeLightRootPos;
  }

  void OnLateFrame() override {
    // The w component is not edited here, so it is carried over.
    Globals().lightParams = {noreductionRadius, 1 / range, intensity, Globals().lightParams.w};
    Globals().lightColor = color;
    LightManager::Instance().hostFakeLightRootPos = position;
  }

  void OnDrawGizmos() override {
    // With the flag set, this object's position plus the offset becomes the shader's light
    // position. Without it, the sphere just shows where the light already is.
    if (currentlyObj) Globals().lightPos = Vec4(GetTransform()->Position() + position, 0);
    Gizmos::WireSphere(Vec3(Globals().lightPos), range);
  }

  Color color;
  Vec3 position;
  float range = 0, intensity = 0, noreductionRadius = 0;
  bool currentlyObj = false;
};

/// Turns with the day's light, and shows the sun's path.
struct LightDirHelper final : Component {
  void OnFrame() override {
    if (const auto& rotation = GraphicsHooks::Instance().lightRotation) GetTransform()->SetRotation(rotation());
  }

  void OnDrawGizmos() override {
    const GraphicsHooks& hooks = GraphicsHooks::Instance();
    const auto& sunRotation = GameAdapter::Instance().funGetSunRot;
    if (!hooks.sunPathRotation || !sunRotation) return;
    const Vec3 center = GetTransform()->Position();
    const auto at = [&](float dayAngle) {
      return center + hooks.sunPathRotation(rotX, rotY, dayAngle) * kForward * gizmosSize;
    };
    // Draws the circle as 36 chords of 10 degrees. The next loop adds eight spokes, 45 degrees
    // apart, with the one at angle 0 in green.
    for (float a = 10; a <= 360; a += 10) GizmosHelper::DrawLine(at(a - 10), at(a), kGreen);
    for (float a = 0; a < 360; a += 45) GizmosHelper::DrawLine(center, at(a), a == 0 ? kGreen : kYellow);
    const Vec3 light = sunRotation(0) * kForward;
    // Flipped when it points upwards, so the red line never rises. With the default size of 2 it
    // is 3 units long if the direction has unit length.
    GizmosHelper::DrawLine(center, center + (light.y > 0 ? -light : light) * gizmosSize * 1.5f, kRed);
  }

  float rotX = 0, rotY = 0, gizmosSize = 2;
};

}  // namespace

LightContorl::Hooks& LightContorl::GetHooks() { return Global<Hooks>(); }

// The light starts dark and waits for the manager to choose it. A component without a light
// disables itself.
void LightContorl::OnCreate() {
  if (pointLight) return pointLight->SetEnabled(false);
  if (Engine::IsEditor()) Log::Warning("LightContorl::Awake pointLight is null");
  SetEnabled(false);
}

void LightContorl::OnEnable() {
  if (GetHooks().FunOnEnable) GetHooks().FunOnEnable(*this);
}

void LightContorl::OnDisable() {
  if (GetHooks().FunOnDisable) GetHooks().FunOnDisable(*this);
}

void LightManager::OnSingletonInit() {
  SetVisibleRange(32);
  // Bound to this instance, so OnSingletonRelease has to clear them, or a component that outlives
  // the manager would call into a destroyed object.
  LightContorl::GetHooks() = {{this, &LightManager::OnLightEnable}, {this, &LightManager::OnLightDisable}};
}

void LightManager::OnSingletonRelease() {
  LightContorl::GetHooks() = {};
  _activeLights.clear();
  _inActiveLights.clear();
  if (realLightObj) Destroy(realLightObj);
}

// A new light starts on the inactive list and can be promoted in the next OnFrame. Controls
// without a point light are not listed.
void LightManager::OnLightEnable(LightContorl& control) {
  if (!control.pointLight) return;
  control.pointLight->detail = LightDetail::PerVertex;
  _inActiveLights.emplace_back(&control);
}

void LightManager::OnLightDisable(LightContorl& control) {
  // A control sits in one list at a time, so the active list is searched only when the inactive
  // one did not hold it.
  if (std::erase(_inActiveLights, &control) == 0) std::erase(_activeLights, &control);
  SetActive(control, false);
}

// Sizes both the box of the visibility test and the cube drawn as a gizmo. A range of 10 gives
// 11.547 times BOX_SIZE_FACTOR.
float LightManager::GetLightBoxSize(const Light& light) { return light.range * 1.1547f * BOX_SIZE_FACTOR; }

void LightManager::UpdateLightWeight(LightContorl& control) const {
  // Set first as the result for every early return: no camera, no light, too far away or out of
  // view. A weight of 0 keeps the light off.
  control.weight = 0;
  control.disToCam = _range;
  const Handle<Transform> camera = CameraUtil::MainTrans();
  if (!control.pointLight || !camera) return;
  const Light& light = *control.pointLight;
  const Vec3 position = light.GetTransform()->Position();
  const float distance = Distance(camera->Position(), position);
  if (distance > _range || !GraphicsHooks::Instance().TestVisible(Bounds(position, Vec3(GetLightBoxSize(light)))))
    return;

  const auto type = static_cast<size_t>(control.lightType);
  const float nearness = 1 - distance * _rangeInv;
  const float gray = 0.299f * light.color.r + 0.587f * light.color.g + 0.114f * light.color.b;
  // Closeness counts squared, and brightness is the luminance of the colour. With `_rangeInv` at
  // 1/32, a white light 8 units away has a nearness of 0.75; a base intensity of 2 and a type
  // factor of 1 then give 0.5625 * 2 = 1.125. A type beyond the table gets 0.
  control.weight = nearness * nearness * gray * control.baseIntensity *
                   (type < LIGHT_TYPE_FACTOR.size() ? LIGHT_TYPE_FACTOR[type] : 0);
  control.disToCam = distance;
}

// The order counts. Weights come first, since both moves compare them; promotion may overfill the
// active list and demotion trims it; fading then handles only the lights that remain.
void LightManager::OnFrame() {
  Guarded([&] {
    for (Lights* lights : {&_activeLights, &_inActiveLights}) {
      // Drops the handles of destroyed components, as the steps that follow dereference the rest
      // without a test.
      std::erase(*lights, nullptr);
      for (const Handle<LightContorl>& control : *lights) UpdateLightWeight(*control);
    }
    PromoteNewcomers();
    DemoteWeakest();
    FadeActive();
    UpdateFakeLight();
  });
}

void LightManager::PromoteNewcomers() {
  // Runs backwards so that erasing an entry does not shift those still to be visited. The handle
  // is copied because the erase would invalidate a reference to it.
  for (auto i = std::ssize(_inActiveLights); i-- > 0;) {
    const Handle<LightContorl> control = At(_inActiveLights, i);
    // Written as a negated comparison so that a NaN weight also counts as not worth lighting.
    if (!(control->weight > 0)) {
      SetActive(*control, false);
      continue;
    }
    const auto isWeaker = [&](const Handle<LightContorl>& other) { return other->weight < control->weight; };
    // Goes in ahead of the first weaker light and behind equal ones: a newcomer of weight 3 among
    // 5, 3 and 1 lands just before the 1.
    _activeLights.insert(std::ranges::find_if(_activeLights, isWeaker), control);
    _inActiveLights.erase(_inActiveLights.begin() + i);
  }
}

void LightManager::DemoteWeakest() {
  for (auto i = std::ssize(_activeLights); i-- > 0;) {
    const Handle<LightContorl> control = At(_activeLights, i);
    // Entries at index MAXLight and beyond lose their place, as do those without weight. With a
    // limit of 4 and six entries, indexes 5 and 4 go first. They return to the inactive list and
    // compete again next frame.
    SetActive(*control, i < MAXLight && control->weight > 0);
    if (control->lightEnable) continue;
    _activeLights.erase(_activeLights.begin() + i);
    _inActiveLights.push_back(control);
  }
}

void LightManager::FadeActive() {
  for (const Handle<LightContorl>& control : _activeLights) {
    // Needs no null test: demotion has just kept only lights with a positive weight, and
    // UpdateLightWeight gives one only when the point light exists.
    Light& light = *control->pointLight;
    // Full strength up to half the range, then falling evenly to 0 at its edge. With a range of
    // 32, the last factor is 1 at 16 units, 0.5 at 24 and 0 at 32.
    light.intensity = control->baseIntensity * lightFactor * std::min(1.0f, 2 * (1 - control->disToCam * _rangeInv));
    // A light too dim to matter is switched off but keeps its place in the active list.
    light.SetEnabled(light.intensity > 0.01f);
  }
}

void LightManager::OnDrawGizmos() {
  constexpr Color kByType[] = {kGreen, kBlue, kRed, kBlack};
  for (const Handle<LightContorl>& control : _activeLights) {
    // Tested here because a component may have been destroyed since OnFrame last cleaned the
    // lists.
    if (!control || !control->pointLight) continue;
    // Type values of 3 and above share black.
    const GizmosColor color(kByType[std::min<size_t>(static_cast<size_t>(control->lightType), 3)]);
    Gizmos::WireSphere(control->GetTransform()->Position(), control->weight * 10);
    Gizmos::WireCube(control->GetTransform()->Position(), Vec3(GetLightBoxSize(*control->pointLight)));
  }
  const GizmosColor color(kWhite);
  for (const Handle<LightContorl>& control : _inActiveLights) {
    if (control) Gizmos::Sphere(control->GetTransform()->Position(), 1);
  }
  Gizmos::SetCurrentColor(kYellow);
  if (const Handle<Transform> camera = CameraUtil::MainTrans()) Gizmos::WireSphere(camera->Position(), _range);
}

// The player itself is not used; the call only makes sure that the host light exists. Later calls
// find it and change nothing.
void LightManager::SetHostPlayer(const Entity*) { HostLightSetup(); }

void LightManager::HostLightSetup() {
  if (realLightObj) return;
  realLightObj = SceneObject::Create("PointLight");
  realLight = realLightObj->AddComponent<Light>();
  realLight->cullingMask = LayerUtil::PointLightMask();
  HostLightInit();
}

// Pushes the stored settings into the new light and the shader, so values set before the light was
// made are not lost.
void LightManager::HostLightInit() {
  if (!realLight) return;
  SetHostLightColor(hostLightColor, hostVertexLightColor);
  SetHostLightEnabled(hostLightEnable);
  SetHostLightRange(hostLightRange, hostVertexLightRange);
}

// The first colour goes to the shader light, the second to the real one.
void LightManager::SetHostLightColor(Color color, Color vertexColor) {
  Globals().lightColor = hostLightColor = color;
  hostVertexLightColor = vertexColor;
  if (realLight) realLight->color = vertexColor;
}

// Scales the stored base values and leaves them unchanged, so calling this every frame does not
// compound: a base of 2 with a factor of 0.5 gives 1 each time.
void LightManager::ApplyHostIntensity(float factor) {
  Globals().lightParams.z = hostLightIntensity * factor;
  if (realLight) realLight->intensity = hostVertexLightIntensity * factor;
}

void LightManager::SetHostLightEnabled(bool enabled) {
  hostLightEnable = enabled;
  // A factor of 0 is what darkens the shader light, which has no switch of its own here.
  ApplyHostIntensity(enabled ? 1 : 0);
  if (realLight) realLight->SetEnabled(enabled);
}

// Only stores the values. They show once ApplyHostIntensity runs, which UpdateFakeLight sees to
// each frame while the host light is enabled.
void LightManager::SetHostLightIntensity(float intensity, float vertexIntensity) {
  hostLightIntensity = intensity;
  hostVertexLightIntensity = vertexIntensity;
}

void LightManager::SetHostLightIntensityWithTime() {
  if (hostLightEnable) ApplyHostIntensity(lightFactor);
}

void LightManager::SetHostLightRange(float range, float vertexRange) {
  hostLightRange = range;
  hostVertexLightRange = vertexRange;
  // Stored as a reciprocal, so a range of 5 becomes 0.2 and the range must not be 0.
  Globals().lightParams.y = 1 / range;
  if (realLight) realLight->range = vertexRange;
}

// Only stores the offsets. The real light moves at the next tickByHostPlayerSetLightPos.
void LightManager::SetHostLightPosition(Vec3 pos, Vec3 vertexPos) {
  hostFakeLightRootPos = pos;
  hostVertexLightRootPos = vertexPos;
}

void LightManager::SetHostLightNoreductionRadius(float radius) { Globals().lightParams.x = radius; }

void LightManager::UpdateFakeLight() {
  if (GameGraphics::HasInstance()) SetHostLightIntensityWithTime();
  // Follows the profile level alone. A host light that has been turned off stays dark through its
  // intensity of 0.
  if (realLight) realLight->SetEnabled(GameQualitySetting::profileLevel() >= QUALITY_LOW);
}

void LightManager::tickByHostPlayerSetLightPos(Vec3 hostPos) {
  if (!realLight || !realLightObj) return;
  // With the host at the origin, an offset of (0, 2, 0) and a camera looking along (0, 0, 1), the
  // light lands at (0, 2, -1).
  realLightObj->GetTransform()->SetPosition(hostPos + hostVertexLightRootPos -
                                            CameraManager::Instance().GetCameraForward() * offect);
}

void DescribeLightManager(reflect::Registry& types) {
  using Self = LightManager;
  // The colour and position setters are each registered twice under one name, so scripts can pass
  // either structs or six plain floats. In the float forms, the first three belong to the shader
  // light and the last three to the real one.
  types.Class<Self, Component>("LightManager")
      .StaticProperty("Instance", [] { return &Self::Instance(); })
      .StaticProperty("HasInstance", &Self::HasInstance)
      .StaticProperty("InstanceName", &Self::InstanceName)
      .Property("IsRelease", &Self::IsRelease)
      .StaticField("BOX_SIZE_FACTOR", &Self::BOX_SIZE_FACTOR)
      .StaticField("LIGHT_TYPE_FACTOR", &Self::LIGHT_TYPE_FACTOR)
      .StaticField("MAXLight", &Self::MAXLight)
      .Constant("QUALITY_LOW", Self::QUALITY_LOW)
      .Field("lightFactor", &Self::lightFactor)
      .Field("hostFakeLightRootPos", &Self::hostFakeLightRootPos)
      .Field("hostVertexLightRootPos", &Self::hostVertexLightRootPos)
      .Property("VisibleRange", &Self::VisibleRange, &Self::SetVisibleRange)
      .Method("SetHostLightColor", &Self::SetHostLightColor)
      .Method("SetHostLightColor",
              [](Self& self, float r, float g, float b, float vr, float vg, float vb) {
                self.SetHostLightColor({r, g, b}, {vr, vg, vb});
              })
      .Method("SetHostLightPosition", &Self::SetHostLightPosition)
      .Method("SetHostLightPosition",
              [](Self& self, float x, float y, float z, float vx, float vy, float vz) {
                self.SetHostLightPosition({x, y, z}, {vx, vy, vz});
              })
      .Method("SetHostLightEnabled", &Self::SetHostLightEnabled)
      .Method("SetHostLightIntensity", &Self::SetHostLightIntensity)
      .Method("SetHostLightIntensityWithTime", &Self::SetHostLightIntensityWithTime)
      .Method("SetHostLightRange", &Self::SetHostLightRange)
      .Method("SetHostLightNoreductionRadius", &Self::SetHostLightNoreductionRadius)
      .Method("UpdateFakeLight", &Self::UpdateFakeLight)
      .Method("tickByHostPlayerSetLightPos", &Self::tickByHostPlayerSetLightPos);
  types.Enum<ELightType::Scene, ELightType::GFX, ELightType::Player>("ELightType");
  // The weight, the distance and the enabled flag are not exposed, as the manager rewrites them
  // while it runs.
  types.Class<LightContorl, Component>("LightContorl")
      .Field("pointLight", &LightContorl::pointLight)
      .Field("baseIntensity", &LightContorl::baseIntensity)
      .Field("lightType", &LightContorl::lightType);
  using Fake = FakeLightInspector;
  types.Class<Fake, Component>("FakeLightInspector")
      .Field("color", &Fake::color)
      .Field("position", &Fake::position)
      .Field("range", &Fake::range)
      .Field("intensity", &Fake::intensity)
      .Field("noreductionRadius", &Fake::noreductionRadius)
      .Field("currentlyObj", &Fake::currentlyObj);
  types.Class<LightDirHelper, Component>("LightDirHelper")
      .Field("rotX", &LightDirHelper::rotX)
      .Field("rotY", &LightDirHelper::rotY)
      .Field("gizmosSize", &LightDirHelper::gizmosSize);
}

}  // namespace quorvel
