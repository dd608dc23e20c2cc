/*
 * Keeps a model's bones in a table by name and hangs child nodes under them. Both attaching
 * methods go through `Hang`, which finds the bone and moves the child under it, and then differ in
 * the local pose they write. Once the table is disposed, lookups find nothing and attaching fails
 * until a table is set again.
 */
#include "world/skins/skeleton.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "world/nodes/node.h"

namespace quorvel {

void Skeleton::RebuildFrom(std::span<const Handle<Transform>> bones) {
  Clear();
  // `Clear` empties a table but does not make one, so after `Dispose` it has to be created here.
  if (!Bones) Bones.emplace();
  for (const Handle<Transform>& bone : bones) {
    if (bone) Bones->Set(bone->Name(), bone);
  }
}

Handle<Transform> Skeleton::Hang(const Ref<Node>& child, std::string_view name) const {
  if (!child) Log::Warning("Skeleton::AttachChildToBone child is null");
  const Handle<Transform> bone = GetBone(name);
  if (!child || !bone) return nullptr;
  child->SetParent(bone, false);
  return child->ProtectedTransform();
}

bool Skeleton::AttachChildToBone(const Ref<Node>& child, std::string_view name, std::span<const float> offset) {
  const Handle<Transform> hung = Hang(child, name);
  if (!hung) return false;
  // Reads the entries from `first` to `first + 2`, so it may run only under the size test below:
  // starts 0, 3 and 6 cover indices 0 to 8.
  const auto triple = [&](size_t first) { return Vec3(offset[first], offset[first + 1], offset[first + 2]); };
  // Child models that scripts add without an offset keep the pose of their node; for the bone's own pose callers pass
  // `default_offset`.
  if (offset.size() == default_offset.size()) hung->SetLocalPose(triple(0), FromEuler(triple(3)), triple(6));
  return true;
}

bool Skeleton::AttachChildToBone(const Ref<Node>& child, std::string_view name, Vec3 offset) {
  const Handle<Transform> hung = Hang(child, name);
  // The child's scale is passed back in because the call sets the whole local pose.
  if (hung) hung->SetLocalPose(offset, kNoRotation, hung->LocalScale());
  return static_cast<bool>(hung);
}

void DescribeSkeleton(reflect::Registry& types) {
  using Child = const Ref<Node>&;
  // The form without an offset needs a lambda, as a pointer to a member function does not carry
  // its default arguments.
  types.Class<Skeleton>("Skeleton")
      .Field("Bones", &Skeleton::Bones, reflect::kUnstored)
      .Property("BonesCount", &Skeleton::BonesCount)
      .Method("HasBone", &Skeleton::HasBone)
      .Method("GetBone", &Skeleton::GetBone)
      .Method("Dispose", &Skeleton::Dispose)
      .Method("AttachChildToBone",
              [](Skeleton& self, Child child, std::string_view name) { return self.AttachChildToBone(child, name); })
      .Method("AttachChildToBone",
              Overload<Child, std::string_view, std::span<const float>>(&Skeleton::AttachChildToBone))
      .Method("AttachChildToBone", Overload<Child, std::string_view, Vec3>(&Skeleton::AttachChildToBone));
}

}  // namespace quorvel
