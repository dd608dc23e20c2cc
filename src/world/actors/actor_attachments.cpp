// The models around an actor's own: its mount, its children and those of other owners.

#include "animation/swing_bone.h"
#include "engine/scene/scene_object.h"
#include "world/actors/actor.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/skeleton.h"

namespace quorvel {
namespace {

template <class Models>
Ref<Model> FindModel(const Models& models, int index) {
  // Uses `find` because indexing the map would add an empty entry for an unknown index.
  const auto found = models.find(index);
  return found == models.end() ? nullptr : found->second.model;
}

template <class Models>
Ref<Model> TakeModel(Models& models, int index) {
  // Takes the entry out before the caller acts on the model, so code reached from there no longer
  // finds it. An unknown index gives null.
  auto entry = models.extract(index);
  return entry ? entry.mapped().model : nullptr;
}

/// Takes the mount's pose off a rider's bones.
void Dismount(Model& rider) {
  if (const Handle<Transform> root = rider.GetBoneTransform(Model::BIP_ROOT_BONE)) {
    root->SetLocalPose(kZero, kNoRotation, root->LocalScale());
  }
  if (const Handle<Transform> upper = rider.GetBoneTransform(Model::UP_ROOT_BONE, true)) {
    upper->SetLocalRotation(kNoRotation);
  }
}

}  // namespace

// One offset is kept for all types, so a call for the mount replaces an earlier one for the main
// model. It is always stored but applied here only to a loaded main model or mount;
// `_OnModelLoaded` uses the stored value later.
void Actor::SetModelOffset(float x, float y, float z, int childModelType) {
  _modelOffset = {x, y, z};
  _modelOffsetChildModelType = childModelType;
  if (childModelType != kMainModel && childModelType != kParentModel) return;
  const Ref<Model> model = ModelAt(childModelType);
  if (model && model->IsLoaded()) model->GetNode()->SetPosition(_modelOffset, Space::Self);
}

// Without a skeleton, or when the bone does not take the node, the model hangs on the actor's own
// node. Either way it no longer waits, so the bone is not tried again.
void Actor::AttachToBone(ChildModelInfo& info) {
  const Ref<Node> node = info.model->GetNode();
  const Ref<Skeleton> skeleton = GetModelSkeleton();
  if (!skeleton || !skeleton->AttachChildToBone(node, info.attachBone, info.Offset)) AttachChild(*node);
  info.NeedAttach = false;
}

// Hangs what was added before the main model was loaded. Entries that were hung already are passed
// over.
void Actor::AttachWaitingModels() {
  for (auto& [index, child] : _childrenModel) {
    if (!child.NeedAttach) continue;
    AttachToBone(child);
    _SetSwingBoneCollider(child);
  }
  for (auto& [index, other] : _othersModel) {
    if (other.NeedAttach) AttachToBone(other);
  }
}

// The mount

Ref<Model> Actor::AddParentModel(Name path, int64_t id, int type, float modelScale) {
  // There is one mount at a time, so the old one goes first. Disposal is tested after that,
  // because removing a mount can reach other code.
  DelParentModel();
  if (IsDisposed()) return nullptr;
  const bool isAdded = Guarded([&] {
    _parentModel = Model::CreateModel(path, false, ModelLoadMask());
    _parentModelScale = modelScale;
    _parentModel->SetVisible(IsShown());
    Listen(*_parentModel, _OnParentModelLoadedCallback, &Actor::_OnParentModelLoaded);
    SetQueryInfo(*_parentModel, id, type);
    MarkSoundOwner(*_parentModel);
    // If the main model is still loading, `_OnModelLoaded` places the mount instead.
    if (IsModelLoaded()) PlaceParentModel();
  });
  // A mount that failed half way is put back in the pool, not handed out half set up.
  if (!isAdded) DelParentModel();
  return _parentModel;
}

// Emptied first, so a nested call returns false instead of pooling the same mount twice. The query
// info is reset before pooling, as the model may next serve another actor.
bool Actor::DelParentModel() {
  const Ref<Model> mount = std::exchange(_parentModel, nullptr);
  if (!mount) return false;
  _parentModelScale = 1;
  Guarded([&] {
    SetQueryInfo(*mount, -1, -1);
    // Reverted before the pool takes it back: a model that the pool does not keep is disposed there.
    mount->RevertMaterial(RevertType::ExceptResident);
    DestroyModel(*mount);
    if (_model) Dismount(*_model);
  });
  return true;
}

// Needs `_parentModel` to be set. It can run twice for one mount, once when the main model is
// ready and again when the mount itself has loaded.
void Actor::PlaceParentModel() {
  const Ref<Node> node = _parentModel->GetNode();
  AttachChild(*node);
  node->SetScale(_parentModelScale);
}

// Ignores a mount that was replaced meanwhile. While the main model is not loaded there is nothing
// to do yet.
void Actor::_OnParentModelLoaded(Model& model) {
  if (!IsModelLoaded() || _parentModel != &model) return;
  model.SetVisible(IsShown());
  PlaceParentModel();
}

// Children

bool Actor::AddChildModel(Name path, Name boneName, int& modelIndex, const std::vector<float>& offset,
                          Name followBone) {
  // The index stays -1 on every path that returns false.
  modelIndex = -1;
  if (IsDisposed()) return false;
  ChildModelInfo child{.attachBone = std::string(boneName), .Offset = offset};
  const bool isAdded = Guarded([&] {
    child.model = Model::CreateModel(path, false, ModelLoadMask());
    child.model->SetVisible(IsShown());
    child.model->SetLodParent(this);
    Listen(*child.model, _OnChildModelLoadedCallback, &Actor::_OnChildModelLoaded);
    if (_model) _model->CopyMaterialEffectCatch(*child.model);
    MarkSoundOwner(*child.model);
  });
  // A child that failed half way is put back in the pool rather than left hanging with no index.
  if (!isAdded) {
    if (child.model) Guarded([&] { DestroyModel(*child.model); });
    return false;
  }

  // Stored before it is hung, so that it is this actor's child while it is attached.
  modelIndex = _childModelIndex++;
  ChildModelInfo& stored = _childrenModel[modelIndex] = std::move(child);
  // A failure to hang the child still returns true with a valid index, and the child stays until
  // it is deleted.
  if (IsModelLoaded()) Guarded([&] { AttachToBone(stored); });
  // The followed bone is not tied to the index: `DelChildModel` leaves it in the list, and
  // `RemoveFollowChildBoneName` takes it out.
  if (!followBone.empty()) AddFollowChildBoneName(followBone);
  return true;
}

bool Actor::DelChildModel(int index) {
  const Ref<Model> model = TakeModel(_childrenModel, index);
  if (model) Guarded([&] { DestroyModel(*model); });
  return static_cast<bool>(model);
}

// Unlike `DelChildModel`, this does not pool the model; the caller receives it and decides what
// becomes of it.
Ref<Model> Actor::DetachChildModel(int index) {
  const Ref<Model> model = TakeModel(_childrenModel, index);
  if (model) Guarded([&] { DetachModel(*model); });
  return model;
}

// The map is swapped out first, so code reached while destroying sees no children. Numbering
// restarts at 0, so an index kept from before may name a new child. Each model has its own guard,
// so one failure does not stop the rest.
void Actor::ClearChildModels() {
  const AttachedModels children = std::exchange(_childrenModel, {});
  _followChildBoneNameList.clear();
  _childModelIndex = 0;
  for (const auto& entry : children) Guarded([&] { DestroyModel(*entry.second.model); });
}

Ref<Model> Actor::GetChildModel(int index) const { return FindModel(_childrenModel, index); }

// With children 0 and 3 on the same bone, child 0 is returned. When none matches, `bone` is left
// as it was.
Ref<Model> Actor::GetChildModel(Name part, std::string& bone) const {
  for (const auto& [index, child] : _childrenModel) {
    if (child.attachBone != part) continue;
    bone = child.attachBone;
    return child.model;
  }
  return nullptr;
}

std::vector<Ref<Model>> Actor::ChildModels() const {
  std::vector<Ref<Model>> models;
  for (const auto& [index, child] : _childrenModel) models.push_back(child.model);
  return models;
}

// True when there are no children.
bool Actor::IsChildModelsLoaded() const {
  return std::ranges::all_of(_childrenModel, [](const auto& entry) { return entry.second.model->IsLoaded(); });
}

// Takes out one entry only, so a bone added twice needs two removals.
void Actor::RemoveFollowChildBoneName(Name boneName) {
  const auto found = std::ranges::find(_followChildBoneNameList, boneName);
  if (found != _followChildBoneNameList.end()) _followChildBoneNameList.erase(found);
}

// Before the main model is loaded the child keeps waiting for `AttachWaitingModels`. A child hung
// before it finished loading gets its colliders here, as its manifest was not there earlier.
void Actor::_OnChildModelLoaded(Model& model) {
  if (!IsModelLoaded()) return;
  for (auto& [index, child] : _childrenModel) {
    if (child.model == &model && child.NeedAttach) {
      AttachToBone(child);
      return model.SetVisible(IsShown());
    }
    _SetSwingBoneCollider(child);
  }
}

// Needs a main model. The body's colliders replace those on each swing bone of the child; a body
// without any leaves the child's own in place.
void Actor::_SetSwingBoneCollider(const ChildModelInfo& child) const {
  const Handle<NodeManifest> body = _model->Manifest;
  if (!body || body->swingBoneCollider.empty() || !child.model->Manifest) return;
  for (const Handle<SwingBone>& bone : child.model->Manifest->swingBones) {
    if (bone) bone->m_Colliders = body->swingBoneCollider;
  }
}

// Models of other owners

bool Actor::AttachOthersModel(const Ref<Model>& othersModel, Name boneName, int& modelIndex) {
  // These indices have a counter of their own, so the same number can also name a child. The index
  // is set only once listening has succeeded.
  modelIndex = -1;
  if (!othersModel || IsDisposed()) return false;
  if (!Guarded([&] { Listen(*othersModel, _OnOthersModelLoadedCallback, &Actor::_OnOthersModelLoaded); })) {
    return false;
  }
  modelIndex = _otherModelIndex++;
  ChildModelInfo& other = _othersModel[modelIndex] = {.model = othersModel, .attachBone = std::string(boneName)};
  // Once stored, a failure to hang it is logged and the model stays this actor's, as with a child.
  if (IsModelLoaded()) Guarded([&] { AttachToBone(other); });
  return true;
}

// Links the two actors both ways: the entry names its lender, and the lender lists the borrower.
// `DestroyMainModel` and `ClearOtherModels` rely on this so that neither keeps a model the other
// has pooled.
bool Actor::MoveModelTo(IActor& actor, Name boneName, int& modelIndex) {
  if (!actor.AttachOthersModel(DetachSelfModel(), boneName, modelIndex)) return false;
  if (auto* borrower = dynamic_cast<Actor*>(&actor)) {
    borrower->_othersModel.at(modelIndex).lender = this;
    // Drops expired borrowers and an earlier entry for the same one, so each is listed once.
    std::erase_if(_borrowers, [&](const Weak<Actor>& earlier) { return !earlier || earlier == borrower; });
    _borrowers.emplace_back(borrower);
  }
  return true;
}

Ref<Model> Actor::DetachOthersModel(int index) {
  const Ref<Model> model = TakeModel(_othersModel, index);
  if (model) Guarded([&] { DetachModel(*model); });
  return model;
}

Ref<Model> Actor::GetOthersModel(int index) const { return FindModel(_othersModel, index); }

void Actor::ClearOtherModels() {
  // Takes entries out one by one instead of iterating, because destroying a lender's main model
  // erases matching entries from this same map. The local copy keeps the model alive meanwhile.
  while (!_othersModel.empty()) {
    const ChildModelInfo other = std::move(_othersModel.extract(_othersModel.begin()).mapped());
    // The lender must let go too: once pooled, the model may be handed to a third actor.
    const bool isLent = other.lender && other.lender->_model == other.model;
    // A lent model goes through its lender, which also clears it from any other borrower.
    Guarded([&] { isLent ? other.lender->DestroyMainModel() : DestroyModel(*other.model); });
  }
}

// An entry that is hung already stays where it is.
void Actor::_OnOthersModelLoaded(Model& model) {
  for (auto& [index, other] : _othersModel) {
    if (other.model == &model && other.NeedAttach) return AttachToBone(other);
  }
}

}  // namespace quorvel
