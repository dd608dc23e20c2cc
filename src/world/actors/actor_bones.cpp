// What an actor keeps aligned in every late tick: synchronised models, the rider on its mount, and followed bones.

#include "core/scripting/script_manager.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/scene/scene_object.h"
#include "world/actors/actor.h"
#include "world/models/model.h"
#include "world/nodes/node.h"

namespace quorvel {
namespace {

// A half turn. SyncSlaveModelByBone multiplies it in on the right, so it is applied in the driven
// node's own axes.
const Quat kBackDirection = MakeQuat(0, -1, 0, 0);

std::string LuaTrace() { return ScriptManager::Instance().GetLuaStackTrace().value_or(""); }

// Gives an empty name when there is no scene object, so the error messages can use it without a
// test.
std::string NodeName(const IActor& actor) {
  const Handle<SceneObject> object = actor.ProtectedInstance();
  return object ? object->Name() : std::string();
}

// Positive indices count children from one, as in IActor::ModelAt, so 1 becomes "ChildModel:0".
std::string ModelLabel(int model_index) {
  if (model_index == IActor::kMainModel) return "MainModel";
  if (model_index == IActor::kParentModel) return "ParentModel";
  return model_index > 0 ? fmt::format("ChildModel:{}", model_index - 1) : std::string("ChildModel:");
}

/// Gives `bone` the pitch and roll of `mount` and leaves its heading.
void TiltLike(Transform& bone, const Transform& mount) {
  // Only the middle angle stays the bone's own: a mount at (10, 90, 5) turns a bone at (0, 30, 0)
  // into (10, 30, 5).
  const Vec3 tilt = mount.EulerAngles();
  bone.SetEulerAngles({tilt.x, bone.EulerAngles().y, tilt.z});
}

}  // namespace

// Compares the model stored at registration with the one the partner has now at that index. After
// a swap the entry stays in the list but is passed over.
bool Actor::BoneInfo::IsInForce() const {
  return partner && partnerModel && partnerModel == partner->ModelAt(model_index) && slave_model &&
         slave_model->GetNode();
}

std::string Actor::BoneInfo::ToString() const {
  const auto named = [](const std::string& name) { return name.empty() ? std::string("null") : name; };
  const Ref<Node> driven = slave_model ? slave_model->GetNode() : nullptr;
  return text::Format("self_bone_name={0},slave_bone_name={1},self_bone={2},slave_bone={3},slave_model={4}",
                      names.self_bone_name, names.slave_bone_name, named(self_bone ? self_bone->Name() : ""),
                      named(slave_bone ? slave_bone->Name() : ""), named(driven ? driven->Name() : ""));
}

void Actor::AddSyncModelBone(Name self_bone_name, const Ref<IActor>& slave, int model_index, Name slave_bone_name,
                             bool reverse_slave) {
  if (!slave.As<Actor>() || IsDisposed()) return;
  const Ref<Model> slaveModel = slave->ModelAt(model_index);
  if (!slaveModel) {
    return Log::Error("\"{0}\" slave Actor has not model \"{1}\"\n{2}", NodeName(*slave), ModelLabel(model_index),
                      LuaTrace());
  }

  BoneNames names{std::string(self_bone_name), std::string(slave_bone_name)};
  // Bones can be looked up only once both models are loaded. Until then the request waits, and
  // SyncSlaveModelByBone calls this method again with it.
  if (!IsModelLoaded() || !slaveModel->IsLoaded()) {
    return _delayAddBoneInfo.push_back({std::move(names), slave, model_index, reverse_slave});
  }

  Handle<Transform> leading = GetBoneTransform(self_bone_name);
  if (!leading)
    return Log::Error("\"{0}\" Actor has not bone \"{1}\"\n{2}", NodeName(*this), self_bone_name, LuaTrace());
  Handle<Transform> following = slaveModel->GetBoneTransform(slave_bone_name);
  if (!following) {
    return Log::Error("\"{0}\" slave Actor has not bone \"{1}\"\n{2}", NodeName(*slave), slave_bone_name, LuaTrace());
  }
  // In reverse, the slave's bone leads and this actor's own model is moved. The names keep their
  // order, so RemoveSyncModelBone takes the same arguments in both cases.
  if (reverse_slave) std::swap(leading, following);
  _syncBones.push_back(
      {std::move(names), leading, following, reverse_slave ? _model : slaveModel, slave, slaveModel, model_index});
}

void Actor::RemoveSyncModelBone(Name self_bone_name, Name slave_bone_name) {
  const BoneNames names{std::string(self_bone_name), std::string(slave_bone_name)};
  // Waiting requests go first, so a removed pair cannot be set up by a later tick.
  std::erase_if(_delayAddBoneInfo, [&](const DelayAddBoneInfo& request) { return request.names == names; });
  if (_syncBones.empty()) return;

  const auto found = std::ranges::find(_syncBones, names, &BoneInfo::names);
  if (found == _syncBones.end()) {
    return Log::Error("RemoveSyncModelBone(self bone: \"{0}\", slave bone: \"{1}\"), but not found in list!\n{2}",
                      self_bone_name, slave_bone_name, LuaTrace());
  }
  // A model that its partner has since given up may already serve another actor, whose node stays where it is.
  if (found->IsInForce() || (_model && found->slave_model == _model)) {
    const Ref<Node> driven = found->slave_model->GetNode();
    // Undoes the offset that the ticks built up, putting the node back at the origin of its
    // parent.
    driven->SetPosition(kZero, Space::Self);
    driven->SetRotation(kNoRotation, Space::Self);
  }
  _syncBones.erase(found);
}

void Actor::ClearSyncBoneInfo() {
  _delayAddBoneInfo.clear();
  while (!_syncBones.empty()) {
    // Copied because the call erases an entry with these names. Each pass removes one entry, even
    // among duplicates, so the loop ends.
    const BoneNames names = _syncBones.back().names;
    RemoveSyncModelBone(names.self_bone_name, names.slave_bone_name);
  }
}

void Actor::SyncSlaveModelByBone() {
  if (!_delayAddBoneInfo.empty()) {
    const DelayAddBoneInfo request = std::move(_delayAddBoneInfo.back());
    // Taken off the list before the call, since AddSyncModelBone may push the request back onto
    // the same vector. One request is tried per tick, and it is dropped if the slave or its
    // movable object is gone.
    _delayAddBoneInfo.pop_back();
    if (request.slave && request.slave->GetMovableObject()) {
      AddSyncModelBone(request.names.self_bone_name, request.slave.Lock(), request.model_index,
                       request.names.slave_bone_name, request.reverse_slave);
    }
  }

  for (const BoneInfo& sync : _syncBones) {
    if (!sync.self_bone || !sync.slave_bone || !sync.IsInForce()) continue;
    const Ref<Node> driven = sync.slave_model->GetNode();
    // Moves the node by the gap between the bones: with the node at x = 5, its bone at 6 and the
    // leading bone at 10, the node goes to 5 - (6 - 10) = 9.
    driven->SetPosition(driven->GetPosition() - (sync.slave_bone->Position() - sync.self_bone->Position()));
    // The bracket is the node's rotation as seen from its bone, which is then carried over to the
    // leading bone. For plain yaw, a bone at 40, a node at 30 and a leading bone at 90 give 80.
    const Quat aligned = sync.self_bone->Rotation() * (Inverse(sync.slave_bone->Rotation()) * driven->GetRotation());
    driven->SetRotation(_rotationSign < 0 ? aligned * kBackDirection : aligned);
  }
}

// The rider's root takes the mount's position and tilt but keeps its own heading. The upper root
// takes the tilt alone, and either bone may be missing without stopping the other.
void Actor::SyncBiprootToParent() {
  if (!_parentModel || !_model) return;
  const Handle<Transform> saddle = _parentModel->GetBoneTransform(Model::BIP_ROOT_BONE);
  if (!saddle) return;
  if (const Handle<Transform> root = _model->GetBoneTransform(Model::BIP_ROOT_BONE)) {
    root->SetPosition(saddle->Position());
    TiltLike(*root, *saddle);
  }
  if (const Handle<Transform> upper = _model->GetBoneTransform(Model::UP_ROOT_BONE, true)) TiltLike(*upper, *saddle);
}

// Bones are paired by having the same name in the first child and in the main model. Only
// positions are copied, and a name missing on either side is skipped.
void Actor::SyncBoneFollowChild() {
  if (_followChildBoneNameList.empty() || !_model) return;
  const Ref<Model> child = GetChildModel(0);
  if (!child) return;
  for (const std::string& name : _followChildBoneNameList) {
    const Handle<Transform> leading = child->GetBoneTransform(name);
    const Handle<Transform> following = _model->GetBoneTransform(name);
    if (leading && following) following->SetPosition(leading->Position());
  }
}

}  // namespace quorvel
