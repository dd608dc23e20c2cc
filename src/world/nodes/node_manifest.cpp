/*
 * Builds one component at the root of an instance that lists what lies below it. `Build` reuses or
 * adds that component, removes nested ones and lets `Gather` fill the typed fields, while the
 * `CollectComponents` overloads pass lists to `Record`, which stores them by key in
 * `componentArray`. `GetNodeCompnents` reads that store back, and `UpdateEmitterPositions` works
 * from it, so emitters must have been collected under their class first. The create, enable and
 * disable events go out through hooks in one global struct, so a hook must be set before the event
 * it is meant to see.
 */
#include "world/nodes/node_manifest.h"

#include <algorithm>
#include <cmath>

#include "animation/swing_bone.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/state_animator.h"
#include "engine/base/lifetime/global.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/messages.h"
#include "engine/sound/sound_components.h"
#include "world/skins/attached_gfx_behavior.h"

namespace quorvel {
namespace {

// Shared by all manifests. An unset hook is skipped, and `isEditorMode` stays empty until
// `IsEditorMode` is first asked.
struct ManifestHooks {
  NodeManifest::Hook awake;
  NodeManifest::Hook enable;
  NodeManifest::Hook disable;
  std::optional<bool> isEditorMode;
};

/// Whether the lists hold other objects, or the same ones in another order.
template <class T>
bool ListDiff(const std::vector<T>& kept, const std::vector<T>& found) {
  return !std::ranges::equal(kept, found);
}

/// An unchanged list keeps its storage, so that a second `Build` leaves what others read alone.
template <class T>
void Keep(std::vector<T>& kept, std::vector<T> found) {
  if (ListDiff(kept, found)) kept = std::move(found);
}

template <class T>
void GatherInto(std::vector<Handle<T>>& components, const SceneObject& instance) {
  Keep(components, instance.GetComponentsInChildren<T>(true));
}

/// Whether the name ends in `part`, or in its low-resolution form.
bool IsPart(std::string_view name, std::string_view part) {
  constexpr std::string_view kLow = "_low";
  // One suffix at most comes off: "body_head_low" becomes "body_head" and matches "_head", while
  // "body_headgear" does not, as the whole ending must agree.
  if (name.ends_with(kLow)) name.remove_suffix(kLow.size());
  return name.ends_with(part);
}

}  // namespace

NodeManifest::Hook& NodeManifest::OnNodeAwake() { return Global<ManifestHooks>().awake; }
NodeManifest::Hook& NodeManifest::OnNodeEnable() { return Global<ManifestHooks>().enable; }
NodeManifest::Hook& NodeManifest::OnNodeDisable() { return Global<ManifestHooks>().disable; }

bool NodeManifest::IsEditorMode() {
  std::optional<bool>& known = Global<ManifestHooks>().isEditorMode;
  // The answer is stored once, so a later change of the play state does not alter it.
  if (!known) known = !Engine::IsPlaying();
  return *known;
}

void NodeManifest::OnCreate() {
  if (OnNodeAwake()) OnNodeAwake()(*this);
}

void NodeManifest::OnEnable() {
  // The hook is tested first, so a node enabled while no hook is set does not yet fix the answer
  // of `IsEditorMode`.
  if (OnNodeEnable() && !IsEditorMode()) OnNodeEnable()(*this);
}

void NodeManifest::OnDisable() {
  if (OnNodeDisable() && !IsEditorMode()) OnNodeDisable()(*this);
}

Handle<NodeManifest> NodeManifest::Get(const Handle<SceneObject>& instance) {
  return instance ? instance->GetComponent<NodeManifest>() : nullptr;
}

Handle<NodeManifest> NodeManifest::Build(const Handle<SceneObject>& instance) {
  if (!instance) return nullptr;
  // A manifest already there is refreshed in place, so handles to it stay good after a second
  // `Build`.
  const Handle<NodeManifest> manifest = instance->GetOrAddComponent<NodeManifest>();
  for (const Handle<NodeManifest>& nested : instance->GetComponentsInChildren<NodeManifest>(true)) {
    // The search also returns the manifest of the instance itself, which must survive because it
    // is filled next.
    if (nested->GetSceneObject() != instance) DestroyNow(nested);
  }
  Guarded([&] { manifest->Gather(*instance); });
  return manifest;
}

void NodeManifest::Gather(const SceneObject& instance) {
  animator = instance.GetComponentInChildren<StateAnimator>(true);
  const bool animates = instance.Name().find("_noanim") == std::string::npos;
  // Assigned on each run, so a rename to a "_noanim" name followed by `Build` clears an earlier
  // player.
  animation = animates ? instance.GetComponentInChildren<ClipPlayer>(true) : nullptr;
  GatherRenderers(instance);
  GatherInto(colliders, instance);
  GatherInto(particleSystems, instance);
  GatherInto(bones, instance);
  GatherInto(trailRenderers, instance);
  GatherInto(swingBoneCollider, instance);
  GatherInto(swingBones, instance);
  // A shortcut to the first entry of the list, so it has to be set after `swingBones` is gathered.
  swingBone = swingBones.empty() ? nullptr : swingBones.front();
  Keep(attachedGfxControllers, instance.GetComponents<AttachedGfxBehavior>());
}

void NodeManifest::GatherRenderers(const SceneObject& instance) {
  // The lists are filled locally and handed to `Keep` at the end, so that unchanged members are
  // not touched on the way.
  std::vector<Handle<Renderer>> shown;
  std::vector<Handle<SkinnedRenderer>> skinnedShown;
  for (const Handle<Renderer>& renderer : instance.GetComponentsInChildren<Renderer>(true)) {
    const Handle<SkinnedRenderer> skinned = renderer.As<SkinnedRenderer>();
    if (renderer->shadowCasting != ShadowCasting::ShadowsOnly) {
      shown.push_back(renderer);
      if (skinned) skinnedShown.push_back(skinned);
    } else if (!casterRenderer) {
      // A shadow-only renderer of another class gives null here, which leaves the place open for
      // the next one.
      casterRenderer = skinned;
    }
    if (!lineRenderer) lineRenderer = renderer.As<LineRenderer>();
    // With no check for an earlier match, a later renderer replaces it. "a_headgear_low" loses
    // "_low" and then fits only the "_headgear" test below, so one renderer cannot take both
    // roles.
    if (IsPart(renderer->Name(), "_head")) ExpressionRenderer = renderer;
    if (IsPart(renderer->Name(), "_headgear")) hairRender = renderer;
  }
  Keep(renderers, std::move(shown));
  Keep(skinnedRenderers, std::move(skinnedShown));
}

bool NodeManifest::CollectComponents(const Handle<SceneObject>& instance, const reflect::TypeInfo* type,
                                     bool includeInactive) {
  if (!instance || !type) return false;
  // Must be asked before `GetOrAddComponent`, after which a manifest is always there. A newly
  // added one counts as a change even if nothing of the type was found.
  const bool isNew = !Get(instance);
  const Handle<NodeManifest> manifest = instance->GetOrAddComponent<NodeManifest>();
  Components found = FindComponents(*instance, *type, SceneObject::Scope::Children, includeInactive);
  // `Record` stands on the left of `||` so that it runs for a new manifest too.
  return manifest->Record(type->FullName(), std::move(found)) || isNew;
}

bool NodeManifest::CollectComponents(const Handle<SceneObject>& instance, Components components, std::string_view key) {
  if (!instance || key.empty()) return false;
  // The answer of `Record` is dropped: this overload reports that the call was valid, not that
  // something changed.
  instance->GetOrAddComponent<NodeManifest>()->Record(key, std::move(components));
  return true;
}

// Only the first entry of a key is compared and replaced: the collect operations never make a second one.
bool NodeManifest::Record(std::string_view key, Components components) {
  const auto entry = std::ranges::find(componentArray, key, &ComponentArray::_typeName);
  const bool isKnown = entry != componentArray.end();
  // An unknown key is compared with an empty list, so recording nothing under it adds no entry.
  const bool differs = ListDiff(isKnown ? entry->Componets() : Components(), components);
  // `emplace_back` may move the array's storage, so `entry` must not be used after this line.
  if (differs) (isKnown ? *entry : componentArray.emplace_back()).SetComponents(key, std::move(components));
  const auto isVoid = [](const ComponentArray& array) { return array.TypeName().empty() || array.Length() == 0; };
  // The sweep is on the left so that it always runs. Recording an empty list over two components
  // stores length 0, and the entry is then erased here. It also drops void entries of other keys,
  // which makes the answer true even if this key did not change.
  return std::erase_if(componentArray, isVoid) != 0 || differs;
}

// The pointer leads into `componentArray`, so it must not be kept across a later `Record`, which
// may move or erase entries.
const NodeManifest::Components* NodeManifest::GetNodeCompnents(std::string_view typeName) const {
  const auto entry = std::ranges::find(componentArray, typeName, &ComponentArray::_typeName);
  return typeName.empty() || entry == componentArray.end() ? nullptr : &entry->Componets();
}

const NodeManifest::Components* NodeManifest::GetNodeCompnents(const reflect::TypeInfo* type) const {
  return type ? GetNodeCompnents(type->FullName()) : nullptr;
}

void NodeManifest::UpdateEmitterPositions() {
  const Components* listed = GetNodeCompnents(&reflect::TypeOf<SoundEmitter>());
  if (!listed) return;
  for (const Handle<Component>& component : *listed) {
    const Handle<SoundEmitter> emitter = component.As<SoundEmitter>();
    // The list holds plain components, so an entry that does not yield an emitter is passed over.
    if (!emitter) continue;
    emitter->isStatic = true;
    emitter->SetEnabled(false);
    emitter->UpdatePosition();
  }
}

void NodeManifest::OnDrawGizmos() {
  if (!lookCubemask && !lookCellPass && !lookMask) return;
  const Transform& root = *GetTransform();
  for (const TerrainAttach& attach : terrainAttachs) {
    // The root's angles are passed along, so the drawn point can follow its rotation as well as
    // its position.
    const Vec3 center = root.Position() + attach.GetPosition(root.EulerAngles(), attachOffset);
    const auto drawSlab = [&](float height, Color color) {
      Gizmos::SetCurrentColor(color);
      // The slabs are 0.2 thick and the heights below are 0, 0.2 and 0.4, so the three kinds stack
      // at one point instead of covering each other.
      Gizmos::Cube(center + kUp * height, {2, 0.2f, 2});
    };
    if (lookCubemask && attach.attachCubeMask != TerrainAttach::kNoCubeMask) drawSlab(0, cubeMaskColor);
    if (lookCellPass && attach.attachCellPass != TerrainAttach::kNoCellPass) drawSlab(0.2f, cellPassColor);
    if (lookMask && attach.attachMask != 0) drawSlab(0.4f, maskColor);
  }
}

// The quoted names are separate from the member names, as with "_attachMask" for `attachMask`, so
// renaming a member must leave its string alone. `Started` is not registered.
void DescribeNodeManifest(reflect::Registry& types) {
  using Self = NodeManifest;
  using reflect::kHidden;
  types.Struct<Self::ComponentArray>("Framework.ComponentArray")
      .Field("_typeName", &Self::ComponentArray::_typeName, kHidden)
      .Field("_componets", &Self::ComponentArray::_componets, kHidden);
  types.Struct<Self::TerrainAttach>("Framework.TerrainAttach")
      .Field("isShow", &Self::TerrainAttach::isShow, kHidden)
      .Field("_relativePos", &Self::TerrainAttach::relativePos, kHidden)
      .Field("_attachCubeMask", &Self::TerrainAttach::attachCubeMask, kHidden)
      .Field("_attachCellPass", &Self::TerrainAttach::attachCellPass, kHidden)
      .Field("_attachMask", &Self::TerrainAttach::attachMask, kHidden);
  types.Class<Self, Component>("Framework.NodeManifest")
      .Field("animator", &Self::animator, kHidden)
      .Field("animation", &Self::animation, kHidden)
      .Field("renderers", &Self::renderers, kHidden)
      .Field("skinnedRenderers", &Self::skinnedRenderers, kHidden)
      .Field("colliders", &Self::colliders, kHidden)
      .Field("bones", &Self::bones, kHidden)
      .Field("trailRenderers", &Self::trailRenderers, kHidden)
      .Field("particleSystems", &Self::particleSystems, kHidden)
      .Field("terrainAttachs", &Self::terrainAttachs, kHidden)
      .Field("ExpressionRenderer", &Self::ExpressionRenderer, kHidden)
      .Field("lineRenderer", &Self::lineRenderer, kHidden)
      .Field("casterRenderer", &Self::casterRenderer, kHidden)
      .Field("swingBone", &Self::swingBone, kHidden)
      .Field("swingBoneCollider", &Self::swingBoneCollider, kHidden)
      .Field("swingBones", &Self::swingBones, kHidden)
      .Field("attachedGfxControllers", &Self::attachedGfxControllers, kHidden)
      .Field("hairRender", &Self::hairRender, kHidden)
      .Field("componentArray", &Self::componentArray, kHidden)
      .Field("lookCubemask", &Self::lookCubemask, kHidden)
      .Field("lookCellPass", &Self::lookCellPass, kHidden)
      .Field("lookMask", &Self::lookMask, kHidden)
      .Field("attachOffset", &Self::attachOffset, kHidden);
}

}  // namespace quorvel
