#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Node;
class Transform;

/// The bones of one loaded model, by name.
class Skeleton final : public Object {
 public:
  /// Local position, Euler angles and scale.
  static constexpr std::array<float, 9> default_offset{0, 0, 0, 0, 0, 0, 1, 1, 1};

  explicit Skeleton(std::span<const Handle<Transform>> bones) { RebuildFrom(bones); }

  /// Of two bones with one name the later counts.
  void RebuildFrom(std::span<const Handle<Transform>> bones);
  void Clear() {
    if (Bones) Bones->Clear();
  }
  /// Leaves no table: scripts read `Bones` as nil.
  void Dispose() { Bones.reset(); }

  int BonesCount() const { return Bones ? Bones->Count() : 0; }
  bool HasBone(std::string_view name) const { return Bones && !name.empty() && Bones->Contains(name); }
  Handle<Transform> GetBone(std::string_view name) const { return HasBone(name) ? Bones->GetOr(name) : nullptr; }

  /// False, with the child left where it is, when there is no such bone. An offset that does not have nine numbers
  /// leaves the child's local pose as it was.
  bool AttachChildToBone(const Ref<Node>& child, std::string_view name, std::span<const float> offset = default_offset);
  /// Unturned at `offset`; the scale stays.
  bool AttachChildToBone(const Ref<Node>& child, std::string_view name, Vec3 offset);

  /// None once disposed; scripts may read and replace it.
  std::optional<StringMap<Handle<Transform>>> Bones;

 private:
  /// The child's transform under the bone, or none.
  Handle<Transform> Hang(const Ref<Node>& child, std::string_view name) const;
};

void DescribeSkeleton(reflect::Registry& types);

}  // namespace quorvel
