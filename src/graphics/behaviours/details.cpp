/*
 * Holds small scene components that drive particle systems, grass fires, trigger events and
 * per-renderer material values, along with their registration for reflection. Trigger and fire
 * components call the handlers kept in GameAdapter. DetailsContorl reads callbacks from the map
 * behind actionDic and passes each result to DetailsContorlData::ApplyChange, which maps it
 * through curves onto the renderer. MBVisibleNotifier sits on a renderer's object and switches one
 * other component on and off with its visibility. DescribeDetails registers the types and calls
 * DescribeParticleHelpers for the particle and fire ones.
 */
#include "graphics/behaviours/details.h"

#include "core/game_hooks.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "foundation/editing/gizmos_helper.h"

namespace quorvel {
namespace {

/// Emits one system's particles, at its full rate, at each of several points.
struct MutilParcitle final : Component {
  // In the editor, drops dead and repeated points and stores the result, since a point listed
  // twice would get twice the particles. Elsewhere the list is used as stored, and OnLateFrame
  // skips empty handles itself.
  void OnEnable() override {
    _carried = 0;
    if (!Engine::IsEditor()) return;
    OrderedSet<Handle<Transform>> distinct;
    for (const Handle<Transform>& point : _transforms) {
      if (point) distinct.Add(point);
    }
    _transforms = distinct.Keys();
  }

  // Emits whole particles and carries the fraction over, so that low rates are not lost to
  // rounding. At a rate of 10 and a frame of 0.25 s, 2.5 gives 2 particles with 0.5 carried; the
  // next such frame reaches 3.0 and gives 3. Each point gets the full count, not a share of it.
  void OnLateFrame() override {
    if (!ps) return;
    _carried += Time::Delta() * ps->emissionRate;
    const int count = FloorToInt(_carried);
    _carried -= static_cast<float>(count);
    for (const Handle<Transform>& point : _transforms) {
      if (!point || count < 1) continue;
      EmitOptions options;
      options.position = PlaceOf(*point);
      options.addsShape = true;
      ps->Emit(count, options);
    }
  }

  // Gives the point's place in the space that the system simulates in. A direct child's local
  // position is already relative to this object; for other points the world offset is turned into
  // this object's axes. Custom space logs a warning at each call and yields no position.
  std::optional<Vec3> PlaceOf(const Transform& point) const {
    if (ps->space == ParticleSpace::World) return point.Position();
    if (ps->space == ParticleSpace::Custom) {
      Log::Warning("MutilParcitle Error simulationSpace can not be Custom");
      return std::nullopt;
    }
    const Handle<Transform> self = GetTransform();
    return point.Parent() == self ? point.LocalPosition() : self->DirectionToLocal(point.Position() - self->Position());
  }

  Handle<ParticleEmitter> ps;
  std::vector<Handle<Transform>> _transforms;
  float _carried = 0;
};

/// Caps a system's particles by the distance of the camera that was the main one at its creation.
struct DistanceParticle final : Component {
  void OnCreate() override {
    if (!ps) ps = GetComponent<ParticleEmitter>();
    _camera = Camera::Main();
  }

  void OnFrame() override {
    // Both readouts go to -1 first, so they show that nothing was computed when the next line
    // returns. The system then keeps the cap it last got.
    curDis = curParticle = -1;
    // Equal distances would make the division below divide by zero.
    if (!ps || !_camera || maxDis == minDis) return;
    curDis = Distance(GetTransform()->Position(), _camera->GetTransform()->Position());
    const float low = static_cast<float>(minParticle), high = static_cast<float>(maxParticle);
    // With minDis 10, maxDis 30, minParticle 100 and maxParticle 20, a distance of 20 gives 100 +
    // 10 * -80 / 20 = 60. A distance of 50 is clamped to 30 and gives 20.
    curParticle = ToInt(low + (Clamp(curDis, minDis, maxDis) - minDis) * (high - low) / (maxDis - minDis));
    ps->maxParticles = curParticle;
    // A cap of zero also switches emission off; it comes back once the count is positive again.
    ps->emissionEnabled = curParticle > 0;
  }

  Handle<ParticleEmitter> ps;
  int minParticle = 0, maxParticle = 0, curParticle = -1;
  float minDis = 0, maxDis = 0, curDis = -1;
  Handle<Camera> _camera;
};

/// In the editor, fits the particle systems below it to their objects' scale. The outermost one does the whole tree.
struct MBParticleScaler final : Component {
  // The value that a setting had before scaling. `setting` points into `owner`, so it may be
  // written only while that handle still holds.
  struct Saved {
    Handle<Component> owner;
    float* setting;
    float value;
  };

  void OnEnable() override { Apply(); }

  // Undoes the last fit before making a new one, so repeated calls do not compound: a size of 3 at
  // scale 2 becomes 6, goes back to 3, and becomes 6 again. The undo runs even when the checks
  // after it stop the new fit, as when the object has moved under another scaler.
  void Apply() {
    for (const Saved& saved : std::exchange(_saved, {})) {
      if (saved.owner) *saved.setting = saved.value;
    }
    // The search starts at the parent, because from this object it would find this very scaler.
    const Handle<Transform> parent = GetTransform()->Parent();
    if (!Engine::IsEditor() || (parent && parent->GetSceneObject()->GetComponentInParent<MBParticleScaler>(true)))
      return;
    for (const auto& emitter : GetSceneObject()->GetComponentsInChildren<ParticleEmitter>(true)) Fit(*emitter);
  }

  // The local scale is left as it is: this engine takes the new values without a nudge of the scale to notice them.
  void Fit(ParticleEmitter& emitter) {
    // The x scale stands for all three axes.
    const float scale = emitter.GetTransform()->LossyScale().x;
    // Above 1 this grows more slowly than the scale and stays below 2: scale 1 gives 1, scale 3
    // about 1.59. A negative scale gives a negative result, which is why lengthScale takes its
    // absolute value.
    const float damped = std::atan(scale) * 4 / kPi;
    const Handle<ParticleDrawer> drawer = emitter.GetComponent<ParticleDrawer>();
    const bool isStretched = drawer && drawer->facing == ParticleFacing::Stretched;
    Scale(emitter, emitter.startSpeed.value, isStretched ? damped : scale);
    Scale(emitter, emitter.startSize.value, scale);
    Scale(emitter, emitter.gravityScale, scale);
    if (isStretched) {
      Scale(*drawer, drawer->cameraVelocityScale, scale);
      Scale(*drawer, drawer->lengthScale, std::abs(damped));
    }
    if (drawer) {
      Scale(*drawer, drawer->velocityScale, damped);
      Scale(*drawer, drawer->maxScreenSize, scale);
    }
    if (const Handle<TrailRenderer> trail = emitter.GetComponent<TrailRenderer>()) {
      Scale(*trail, trail->startWidth, scale);
      Scale(*trail, trail->endWidth, scale);
    }
  }

  // Records the old value before multiplying. Apply writes the records back in the order they were
  // made, so a setting may pass through here only once per fit; a second record would restore a
  // value that is already scaled.
  void Scale(Component& owner, float& setting, float factor) {
    _saved.push_back({&owner, &setting, setting});
    setting *= factor;
  }

  std::vector<Saved> _saved;
};

struct MBObjectInactivator final : Component {
  // The method is named by a string, and DescribeDetails registers it under the same one, so the
  // two have to change together.
  void OnEnable() override { CallLater(*this, "_InactivateObject", inactivateDelay); }
  void _InactivateObject() { GetSceneObject()->SetActive(false); }

  float inactivateDelay = 1;
};

/// Tells the game who enters and leaves a volume of a named surface.
struct TriggerIntValue final : Component {
  void OnTriggerEnter(Collider& other) override { GameAdapter::Instance().funIntValueTriggerEnter.Raise(other, key); }
  void OnTriggerExit(Collider& other) override { GameAdapter::Instance().funIntValueTriggerExit.Raise(other, key); }

  // Handed to the game as it stands with both events.
  std::string key;
};

struct BurnGrassFire final : Component {
  // Enabling the component again restarts the delay and lets a one-time fire burn once more.
  void OnEnable() override {
    _time = 0;
    _burned = false;
  }

  void OnFrame() override {
    _time += Time::Delta();
    // The order of these tests matters: `_burned` is touched only when the delay is over. Set any
    // earlier, it would stop a one-time fire before it began. Without `_burnOnce`, the call below
    // is made in every frame after the delay.
    if (_time < _delay || (_burnOnce && std::exchange(_burned, true))) return;
    if (const auto& burn = GameAdapter::Instance().funBurnGrassFire)
      burn(GetTransform()->Position(), _height, _radius, _fireType);
  }

  // Draws the radius around the ground point under the fire, or around the fire itself when the
  // game supplies no height. Types 0 to 3 have their own colour; others keep the current one.
  void OnDrawGizmos() override {
    constexpr Color kByType[] = {kRed, kBlue, kGreen, kYellow};
    const Vec3 own = GetTransform()->Position();
    const auto& groundAt = GameAdapter::Instance().funGetSceneHeight;
    const Vec3 center(own.x, groundAt ? groundAt(own.x, own.z) : own.y, own.z);
    Color color = _fireType >= 0 && _fireType < 4 ? kByType[_fireType] : Gizmos::CurrentColor();
    // White marks a fire too far from the ground to burn it: a fire at 12 over ground at 10 is 2
    // away, beyond a `_height` of 1.5. A negative `_height` sets no limit.
    if (_height >= 0 && _height < std::abs(own.y - center.y)) color = kWhite;
    const GizmosColor scope(color.WithAlpha(0.25f));
    Gizmos::Sphere(center, _radius);
    Gizmos::SetCurrentColor(color.WithAlpha(1));
    Gizmos::WireSphere(center, _radius);
  }

  /// Grass burns within `_height` of the fire's own; at any height when it is negative.
  float _delay = 0, _radius = 1, _height = 1.5f, _time = 0;
  int _fireType = 0;
  bool _burnOnce = true, _burned = false;
};

void DescribeParticleHelpers(reflect::Registry& types) {
  using Thinner = DistanceParticle;
  using Fire = BurnGrassFire;
  using Info = ParticleInfo;
  types.Class<MutilParcitle, Component>("MutilParcitle")
      .Field("ps", &MutilParcitle::ps)
      .Field("_transforms", &MutilParcitle::_transforms, reflect::kHidden);
  // `curParticle` and `curDis` are results that OnFrame rewrites, so they are marked kUnstored.
  types.Class<Thinner, Component>("DistanceParticle")
      .Field("ps", &Thinner::ps)
      .Field("minParticle", &Thinner::minParticle)
      .Field("maxParticle", &Thinner::maxParticle)
      .Field("minDis", &Thinner::minDis)
      .Field("maxDis", &Thinner::maxDis)
      .Field("curParticle", &Thinner::curParticle, reflect::kUnstored)
      .Field("curDis", &Thinner::curDis, reflect::kUnstored);
  types.Class<MBParticleScaler, Component>("MBParticleScaler").Method("Apply", &MBParticleScaler::Apply);
  types.Class<Fire, Component>("BurnGrassFire")
      .Field("_delay", &Fire::_delay, reflect::kHidden)
      .Field("_burnOnce", &Fire::_burnOnce, reflect::kHidden)
      .Field("_radius", &Fire::_radius, reflect::kHidden)
      .Field("_fireType", &Fire::_fireType, reflect::kHidden)
      .Field("_height", &Fire::_height, reflect::kHidden);
  types.Struct<Info>("ParticleInfo")
      .Field("particleObj", &Info::particleObj)
      .Field("burnSpeed", &Info::burnSpeed)
      .Field("min", &Info::min)
      .Field("max", &Info::max)
      .Field("heightMin", &Info::heightMin)
      .Field("heightMax", &Info::heightMax);
  types.Class<BurnGrassParticle, DataAsset>("BurnGrassParticle")
      .Field("particleInfos", &BurnGrassParticle::particleInfos)
      .Field("test", &BurnGrassParticle::test);
}

}  // namespace

void DetailsContorlData::ApplyChange(float value, Renderer* renderer, PropertyBlock* mpb) const {
  if (!renderer) return;
  // A block is made only when the caller brings none; `made` keeps it alive until the end of the
  // call.
  const Ref<PropertyBlock> made = mpb ? nullptr : MakeRef<PropertyBlock>();
  PropertyBlock& block = mpb ? *mpb : *made;
  // Loads the renderer's present values first, so that writing the block back keeps properties set
  // by others, and a block used for several calls brings in nothing stale.
  renderer->GetPropertyBlock(block);
  const Vec4 mapped(curve1.Evaluate(value), curve2.Evaluate(value), curve3.Evaluate(value), curve4.Evaluate(value));
  // Only the first curve decides, and exactly 0.5 hides the renderer. Returning here leaves its
  // property values unwritten.
  if (targetType == TargetType::RendererEnable) return renderer->SetEnabled(mapped.x > 0.5f);
  // Float and Int use `curve1` alone; Vector and Color take the four curves as their components in
  // order.
  switch (propertyType) {
    case PropertyType::Float:
      block.SetFloat(PropertyName, mapped.x);
      break;
    case PropertyType::Vector:
      block.SetVector(PropertyName, mapped);
      break;
    case PropertyType::Color:
      block.SetColor(PropertyName, Color(mapped));
      break;
    case PropertyType::Int:
      block.SetInt(PropertyName, ToInt(mapped.x));
      break;
  }
  renderer->SetPropertyBlock(&block);
}

// One map serves all the DetailsContorl components. The local struct gives Global a type that
// nothing else can name, so no other use of Global shares this map.
StringMap<Callback<float()>>& DetailsContorl::actionDic() {
  struct Published {
    StringMap<Callback<float()>> values;
  };
  return Global<Published>().values;
}

void DetailsContorl::OnFirstFrame() {
  if (!_mpb) _mpb = MakeRef<PropertyBlock>();
  _renderer = GetComponent<Renderer>();
}

// Applies the entries in list order, so the later of two that write one property wins. An entry
// whose name has no published callback is skipped and leaves the renderer as it is. A renderer
// hidden by an entry is still updated, so the same entry can show it again.
void DetailsContorl::OnFrame() {
  if (!_renderer) return;
  for (const DetailsContorlData& detail : details) {
    if (const auto value = actionDic().GetOr(detail.ActionName))
      detail.ApplyChange(value(), _renderer.Get(), _mpb.Get());
  }
}

// Puts the notifier on the renderer's own object, which may lie below the subscriber's. The last
// line sets the starting state, since later calls come only when visibility changes. Without a
// renderer, the subscriber stays as it was.
void MBVisibleNotifier::Subscribe(Component& subscriber) {
  const Handle<Renderer> renderer = subscriber.GetSceneObject()->GetComponentInChildren<Renderer>();
  if (!renderer) return;
  renderer->GetSceneObject()->GetOrAddComponent<MBVisibleNotifier>()->_subscriber = &subscriber;
  subscriber.SetEnabled(renderer->IsVisible());
}

void MBVisibleNotifier::Switch(bool visible) {
  if (_subscriber) _subscriber->SetEnabled(visible);
}

void DescribeDetails(reflect::Registry& types) {
  using Data = DetailsContorlData;
  using Kind = Data::PropertyType;
  types.Enum<Data::TargetType::MaterialProperty, Data::TargetType::RendererEnable>("DetailTargetType");
  types.Enum<Kind::Float, Kind::Vector, Kind::Color, Kind::Int>("DetailPropertyType");
  // ApplyChange is wrapped to turn the handles into plain pointers. Both may be empty: no renderer
  // means no change, and no block means a new one.
  types.Struct<Data>("DetailsContorlData")
      .Field("ActionName", &Data::ActionName)
      .Field("PropertyName", &Data::PropertyName)
      .Field("targetType", &Data::targetType)
      .Field("propertyType", &Data::propertyType)
      .Field("curve1", &Data::curve1)
      .Field("curve2", &Data::curve2)
      .Field("curve3", &Data::curve3)
      .Field("curve4", &Data::curve4)
      .Method("ApplyChange", [](const Data& self, float value, Handle<Renderer> renderer, Ref<PropertyBlock> mpb) {
        self.ApplyChange(value, renderer.Get(), mpb.Get());
      });
  types.Class<DetailsContorl, Component>("DetailsContorl").Field("details", &DetailsContorl::details);
  types.Class<MBVisibleNotifier, Component>("MBVisibleNotifier")
      .StaticMethod("Subscribe", [](Handle<Component> subscriber) {
        // Subscribe takes a reference, so an empty handle has to stop here.
        if (subscriber) MBVisibleNotifier::Subscribe(*subscriber);
      });
  types.Class<MBObjectInactivator, Component>("MBObjectInactivator")
      .Field("inactivateDelay", &MBObjectInactivator::inactivateDelay)
      .Method("_InactivateObject", &MBObjectInactivator::_InactivateObject);
  types.Class<TriggerIntValue, Component>("TriggerIntValue").Field("key", &TriggerIntValue::key);
  types.Class<TriggerRaycastIntValue, Component>("TriggerRaycastIntValue").Field("key", &TriggerRaycastIntValue::key);
  // That function is local to this source file, so its types get registered through this call.
  DescribeParticleHelpers(types);
}

}  // namespace quorvel
