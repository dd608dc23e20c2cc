/*
 * Binds a model part to the skeleton of its wearer and undoes that when the part is unloaded or
 * recycled. `SetSkeleton` and `SetVisible` store what they are given, and `_OnLoaded` applies it
 * once there is an instance: it builds the renderer controllers, replays the recorded materials,
 * properties and expressions, and then binds bones and effects. `Unload` and `Recycle` both run
 * `ForgetWearer`, which restores the renderers' own bones and drops recorded requests. The binding
 * can be undone because `_originalBonesArray` keeps those bones, entry i for renderer i of the
 * manifest.
 */
#include "world/skins/skin.h"

#include "engine/render/scene/skinned_renderer.h"
#include "foundation/console.h"
#include "world/materials/describe_material_values.h"
#include "world/materials/renderer_controller.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/attached_gfx_behavior.h"
#include "world/skins/skeleton.h"

namespace quorvel {
namespace {

/// A parent comes before its children.
Transform* FindBoneRoot(Transform& from) {
  if (from.Name() == "Bip001" || from.Name() == "root") return &from;
  // Goes depth first: a match deep under the first child is returned before the second child is
  // looked at.
  for (Transform* child : from.Children()) {
    if (Transform* found = FindBoneRoot(*child)) return found;
  }
  return nullptr;
}

}  // namespace

void Skin::SetName(std::string_view name) {
  if (HasNode()) _node->SetName(name);
}

void Skin::SetSkeleton(Weak<Skeleton> skeleton) {
  // Stored outside the guard and before the load check, so a skeleton given during loading is
  // bound later by `_OnLoaded`.
  _skeleton = skeleton;
  Guarded([&] {
    _ResetSkinnedMeshRendererBones();
    _ResetAttachedGFXBone();
  });
}

void Skin::SetVisible(bool visible) {
  _visible = visible;
  Guarded([&] {
    for (const Ref<RendererController>& controller : RendererControllers) controller->SetRendererEnable(visible);
  });
}

void Skin::Tick(float deltaTime) {
  Guarded([&] {
    ResBehavior::Tick(deltaTime);
    for (const Ref<RendererController>& controller : RendererControllers) controller->Tick(deltaTime);
    if (!IsLoaded()) CountDown(_preparedMaterials, deltaTime);
    // Runs during loading too. A texture that finishes then is held in its slot, and
    // `_ReApplyExpressionCache` shows it after the load.
    _tickLoadTexture();
  });
}

void Skin::_OnLoaded() {
  Guarded([&] {
    ResBehavior::_OnLoaded();
    if (!IsLoaded()) return;
    // The controllers must exist before the replays below, which reach the renderers by walking
    // `RendererControllers`; with an empty list the recorded requests would have no effect.
    _RebuildRendererControllers();
    _ResetPreparedMaterials();
    _ResetPreparedMaterialProps();
    _ReApplyExpressionCache();
    _ResetSkinnedMeshRendererBones();
    _ResetAttachedGFXBone();
    _DisactiveSkinBone();
  });
}

void Skin::Unload() {
  Guarded([&] {
    _ClearRendererControllers();
    // Must come before the base unload, because restoring bones and clearing effects works on the
    // objects that the manifest lists.
    ForgetWearer();
    // Textures held past the unload would never be released, and the next instance could not show the same paths.
    for (auto& [slot, load] : expressionResourceDatas) load.Unload();
    expressionResourceDatas.Clear();
  });
  // Guarded separately, so that a failure in the cleanup above does not keep the instance from
  // being unloaded.
  Guarded([&] { ResBehavior::Unload(); });
}

void Skin::Recycle() {
  Guarded([&] { ForgetWearer(); });
  SetLodParent(nullptr);
  ResBehavior::Recycle();
}

void Skin::Reuse() {
  // `Recycle` leaves the skeleton and the visible flag as they were, so the last user's are
  // dropped here, before the next user makes requests.
  _skeleton.Reset();
  SetVisible(true);
  RevertMaterialProperty();
  ResBehavior::Reuse();
}

void Skin::Dispose() {
  // One unload, by the base after the proxies go, is enough: the skin's own unload uses neither proxy.
  SetLodParent(nullptr);
  ResBehavior::Dispose();
}

// Recorded copies and expressions stay in their lists after a replay, so clearing them here is
// what keeps them from being applied again for the next wearer.
void Skin::ForgetWearer() {
  RevertMaterial(RevertType::All);
  _RevertBones();
  _ClearPreparedMaterialInfo();
  _ClearPreparedMaterialProp();
  _ClearExpressionCache();
  if (!Manifest) return;
  for (const Handle<AttachedGfxBehavior>& effect : Manifest->attachedGfxControllers) {
    if (effect) effect->bone = nullptr;
  }
}

void Skin::_ClearPreparedMaterialProp() {
  _preparedProps = {};
  _prepareMaterialCopyProp.Clear();
}

void Skin::_RebuildRendererControllers() {
  _ClearRendererControllers();
  for (const Handle<SkinnedRenderer>& renderer : Manifest->skinnedRenderers) {
    const Ref<RendererController>& controller = RendererControllers.emplace_back(MakeRef<RendererController>());
    controller->Init(renderer, false);
    if (renderer && renderer == Manifest->ExpressionRenderer) ExpressionRendererController = controller;
  }
  // New controllers know nothing of an earlier `SetVisible`, so the stored flag is applied to
  // them.
  SetVisible(_visible);
}

void Skin::_ClearRendererControllers() {
  // A released controller serves no renderer, so an instance without an expression renderer has no controller for it.
  ExpressionRendererController.Reset();
  // The member is emptied first, so during the releases the skin no longer lists these
  // controllers.
  for (const Ref<RendererController>& controller : std::exchange(RendererControllers, {})) {
    if (controller) controller->Release();
  }
}

void Skin::_ResetSkinnedMeshRendererBones() {
  if (!IsLoaded() || !Manifest || !_skeleton) return;
  const std::vector<Handle<SkinnedRenderer>>& renderers = Manifest->skinnedRenderers;
  // Resizing keeps the records already made, so a second skeleton is matched against the
  // renderer's own bones and not against those of the first.
  _originalBonesArray.resize(renderers.size());
  for (size_t i = 0; i < renderers.size(); ++i) {
    if (!renderers[i] || renderers[i]->bones.empty()) continue;
    // A renderer that cannot be bound leaves the others to be bound.
    Guarded([&] { BindRenderer(*renderers[i], _originalBonesArray[i]); });
  }
}

// Fills the renderer's bone array by looking up its own bones' names in the skeleton, with
// position and length kept. Own bones Hip, null, Tail and a skeleton that has just Hip give the
// skeleton's Hip, null, null. The caller skips renderers without bones, so an empty record means
// that nothing has been recorded yet.
void Skin::BindRenderer(SkinnedRenderer& renderer, OwnBones& own) const {
  if (own.bones.empty()) {
    own = {renderer.bones, renderer.rootBone};
    for (const Handle<Transform>& bone : own.bones) {
      if (!bone) Console::Warning::WriteLine("renderer: {0}, has a null bone transform", renderer.Name());
    }
  }
  renderer.bones.assign(own.bones.size(), nullptr);
  for (size_t i = 0; i < own.bones.size(); ++i) {
    if (!own.bones[i]) continue;
    const std::string& name = own.bones[i]->Name();
    renderer.bones[i] = _skeleton->GetBone(name);
    // A name that the skeleton lacks passes silently; the warning is for a name that is in the
    // table with a null transform.
    if (!renderer.bones[i] && _skeleton->HasBone(name)) {
      Console::Warning::WriteLine("_ResetSkinnedMeshRendererBones, bone is null, name:{0}", name);
    }
  }
  if (const Handle<Transform> root = own.rootBone ? _skeleton->GetBone(own.rootBone->Name()) : nullptr) {
    renderer.rootBone = root;
  }
}

void Skin::_RevertBones() {
  // Taken out of the member, so that the next binding records afresh. Without a manifest the
  // records are simply dropped.
  std::vector<OwnBones> recorded = std::exchange(_originalBonesArray, {});
  if (!Manifest) return;
  for (size_t i = 0; i < recorded.size(); ++i) {
    const Handle<SkinnedRenderer>& renderer = At(Manifest->skinnedRenderers, i);
    // An empty record belongs to a renderer that was not bound, whose bones are still its own.
    if (!renderer || recorded[i].bones.empty()) continue;
    renderer->bones = std::move(recorded[i].bones);
    if (recorded[i].rootBone) renderer->rootBone = recorded[i].rootBone;
  }
}

void Skin::_ResetAttachedGFXBone() {
  if (!Manifest || !_skeleton) return;
  for (const Handle<AttachedGfxBehavior>& effect : Manifest->attachedGfxControllers) {
    if (effect) {
      // With no bone of that name this stores none, and the effect then stops following.
      effect->bone = _skeleton->GetBone(effect->boneName);
    } else {
      Log::Warning("attachedGfxControllers[i] == null{}", Manifest->Name());
    }
  }
}

void Skin::_DisactiveSkinBone() {
  // Starting at the parent lets the search find a bone root beside the manifest's object as well
  // as one below it. The first match alone is switched off.
  const Handle<Transform> holder = Manifest->GetTransform()->Parent();
  if (Transform* root = holder ? FindBoneRoot(*holder) : nullptr) root->GetSceneObject()->SetActive(false);
}

void DescribeSkin(reflect::Registry& types) {
  DescribeMaterialValues(types.Class<Skin, LodResBehavior>("Skin"), &Skin::SetMaterialProperty)
      .StaticProperty("ExpressionProperty", &Skin::ExpressionProperty)
      .StaticProperty("ExpressionTexProperty", &Skin::ExpressionTexProperty)
      .StaticProperty("ExpressionMaskTexProperty", &Skin::ExpressionMaskTexProperty)
      .Field("RendererControllers", &Skin::RendererControllers, reflect::kUnstored)
      .Field("ExpressionRendererController", &Skin::ExpressionRendererController, reflect::kUnstored)
      .Method("SetName", &Skin::SetName)
      .Method("SetSkeleton", &Skin::SetSkeleton)
      .Method("SetVisible", &Skin::SetVisible)
      .Method("SetMaterial", &Skin::SetMaterial)
      .Method("RevertMaterial", &Skin::RevertMaterial)
      .Method("EnableKeyword", &Skin::EnableKeyword)
      .Method("DisableKeyword", &Skin::DisableKeyword)
      .Method("SetMaterialRenderQueue", &Skin::SetMaterialRenderQueue)
      .Method("CopyMaterialProperty", &Skin::CopyMaterialProperty)
      .Method("RevertMaterialProperty", &Skin::RevertMaterialProperty)
      .Method("SetExpression", &Skin::SetExpression)
      .Method("LoadTexture", &Skin::LoadTexture)
      .Method("UnloadTexture", &Skin::UnloadTexture);
}

}  // namespace quorvel
