#include "animation/swing_bone.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/skinned_renderer.h"
#include "foundation/instance_creator.h"
#include "world/models/model.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/skeleton.h"
#include "world/skins/skin.h"
#include "world/skins/skin_manager.h"
#include "world/skins/skinned_merge.h"

namespace quorvel {

std::optional<bool> Model::WearSkin(Name name, Name path) {
  if (name.empty() || Skins.Contains(name)) return false;
  Ref<Skin> skin;
  try {
    skin = SkinManager::CreateSkin(name, path, _loadMask);
    if (!skin) return false;
    skin->SetSkeleton(_skeleton);
    skin->SetVisible(_visible);
    skin->SetLodParent(this);
    ApplySkinMaterial(*skin);
    // Stored only once it hangs under the model: a skin that cannot be put on never enters the table.
    GetNode()->AttachChild(skin->GetNode());
    _SetSkinSwingBoneCollide(*skin);
    Skins.Add(name, skin);
    return true;
  } catch (const std::exception& failure) {
    LogFailure(failure);
    // A skin that was not put on goes back to its pool rather than hang about unworn.
    if (skin && !Skins.Contains(name)) SkinManager::DestroySkin(skin);
    return std::nullopt;
  }
}

// Like removals, adding a skin answers true after a logged failure.
bool Model::AddSkin(Name name, Name path) { return WearSkin(name, path).value_or(true); }

bool Model::ChangeSkin(Name name, Name path) {
  if (SkinCombined || name.empty()) return false;
  // Either may be a view of the skin that goes.
  const std::string slot(name), wanted(path);
  try {
    SkinManager::DestroySkin(Skins.Take(slot).value_or(nullptr));
  } catch (const std::exception& failure) {
    LogFailure(failure);
    return false;
  }
  return WearSkin(slot, wanted).value_or(false);
}

bool Model::RemoveSkin(Name name) {
  if (SkinCombined) return false;
  Guarded([&] { SkinManager::DestroySkin(Skins.Take(name).value_or(nullptr)); });
  return true;
}

bool Model::TryAddSkin(Name name, Name path, bool isCharacter, bool isActor) {
  return AddSkin(name, path) && MarkSkinSounds(name, isCharacter, isActor);
}

bool Model::TryChangeSkin(Name name, Name path, bool isCharacter, bool isActor) {
  return ChangeSkin(name, path) && MarkSkinSounds(name, isCharacter, isActor);
}

bool Model::MarkSkinSounds(Name name, bool isCharacter, bool isActor) const {
  const Ref<Skin> skin = GetSkin(name);
  if (skin) Node::SetSFXSwitchWhoseState(skin->GetNode(), isCharacter, isActor);
  return static_cast<bool>(skin);
}

void Model::ClearSkins() {
  // The merged renderer goes with the skins it was made from, which go back to their pool drawn as before.
  DestroyCombinedRenderer();
  SkinCombined = false;
  for (const auto& entry : std::exchange(Skins, {})) Guarded([&] { SkinManager::DestroySkin(entry.second); });
}

std::optional<std::string> Model::GetCurrentSkinPath(Name name) const {
  const Ref<Skin> skin = GetSkin(name);
  return skin ? std::optional(skin->Path()) : std::nullopt;
}

void Model::_ReBindSkins() {
  for (const auto& [name, skin] : Skins) skin->SetSkeleton(_skeleton);
}

void Model::ApplySkinMaterial(Skin& skinAdd) {
  for (const Ref<MaterialInfo>& layer : _currentMaterials)
    skinAdd.SetMaterial(layer->name, layer->time, layer->matType);
  _preparedProps.Replay(PreparedMaterialProps::kSkinOrder, skinAdd);
  for (const auto& [index, properties] : _prepareMaterialCopyProp) {
    for (const auto& [name, type] : properties) skinAdd.CopyMaterialProperty(index, name, type);
  }
}

void Model::_SetSkinSwingBoneCollide(const Skin& skin) const {
  if (!skin.Manifest || !Manifest) return;
  for (const Handle<SwingBone>& swingBone : skin.Manifest->swingBones) {
    if (swingBone) swingBone->m_Colliders = Manifest->swingBoneCollider;
  }
}

// Merging

bool Model::CombineDynSkins() {
  OrderedMap<Ref<Material>, std::vector<Handle<SkinnedRenderer>>> groups;
  for (const auto& [name, skin] : Skins) {
    if (!skin || !skin->Manifest) continue;
    for (const Handle<SkinnedRenderer>& renderer : skin->Manifest->skinnedRenderers) {
      if (renderer && renderer->SharedMaterial()) groups[renderer->SharedMaterial()].push_back(renderer);
    }
  }
  for (const auto& [material, renderers] : groups) {
    if (renderers.size() >= 2 && _CombineDynSkinsMeshes(renderers)) return SkinCombined = true;
  }
  return SkinCombined;
}

bool Model::_CombineDynSkinsMeshes(std::span<const Handle<SkinnedRenderer>> smrList) {
  return HasNode() && Guarded([&] {
           // All that can fail comes before the first change to the scene: a merge that fails leaves its group drawn
           // and unmerged, and answers false.
           SkinnedMerge merge = MergeSkinnedMeshes(smrList);
           DestroyCombinedRenderer();
           _combinedRenderer = _node->ProtectedInstance()->AddComponent<SkinnedRenderer>();
           _combinedRenderer->SetSharedMesh(merge.mesh);
           _combinedRenderer->SetSharedMaterial(smrList.front()->SharedMaterial());
           _combinedRenderer->bones = std::move(merge.bones);
           _combinedSources.assign(smrList.begin(), smrList.end());
           ShowCombinedRenderer(_visible);
         });
}

void Model::ShowCombinedRenderer(bool visible) const {
  if (!_combinedRenderer) return;
  _combinedRenderer->SetEnabled(visible);
  for (const Handle<SkinnedRenderer>& source : _combinedSources) {
    if (source) source->SetEnabled(false);
  }
}

void Model::DestroyCombinedRenderer() {
  for (const Handle<SkinnedRenderer>& source : std::exchange(_combinedSources, {})) {
    if (source) source->SetEnabled(_visible);
  }
  if (!_combinedRenderer) return;
  _combinedRenderer->SetEnabled(false);
  InstanceCreator::Destroy(_combinedRenderer->SharedMesh());
  InstanceCreator::Destroy(std::exchange(_combinedRenderer, nullptr));
}

}  // namespace quorvel
