#pragma once

#include "engine/animation/motion_clip.h"

namespace quorvel {

class Component;
class Transform;

/// Limits a clip or a layer to some bones. The nearest listed bone at or above a bone decides; with none, the bone
/// is in only if nothing is included.
class BoneMask {
 public:
  void Include(const Handle<Transform>& bone) { Add(bone, true); }
  void Exclude(const Handle<Transform>& bone) { Add(bone, false); }
  void Remove(const Handle<Transform>& bone);
  void Clear();
  bool IsEmpty() const { return _rules.empty(); }

 private:
  friend class Rig;

  struct Rule {
    Handle<Transform> bone;
    bool included = true;
  };

  void Add(const Handle<Transform>& bone, bool included);
  bool Admits(Handle<Transform> bone) const;

  std::vector<Rule> _rules;
  /// `Admits` for each bone of the rig, as far as it has been asked.
  std::vector<uint8_t> _admitted;
};

/// The bones that clips have asked for below one object, and the pose being mixed for them.
///
/// Layers are mixed from the top down: `Mix` a layer's clips, `EndLayer`, and so on, then `Apply`. What a layer does
/// not take of a channel is left to those below.
class Rig {
 public:
  Rig();
  /// The pose held back is written to the bones that are left.
  ~Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  /// What becomes of the weight that no layer took.
  enum class Remainder {
    /// It goes to the pose that the bone had when it was first bound.
    RestPose,
    /// The layers share it, and a channel that none drives stays as it is.
    Shared
  };

  /// `animated` is the component whose object the clip's paths start from; it is asked for its transform only while a
  /// clip is bound. `withRoot` false leaves out the tracks of that object itself.
  void Mix(const Component& animated, const MotionClip& clip, float time, float weight, BoneMask& mask,
           bool withRoot = true);
  void EndLayer(float weight);
  /// The bones take the pose when they, or transforms below them, are next read or set.
  void Apply(Remainder remainder);

  /// Call before turning `bone` by hand: the next `Apply` undoes the turn even if no clip drives the bone.
  void Disturb(Transform& bone);
  /// Asks for the memory of the pose being mixed, ahead of `Mix`.
  void FetchAhead() const;
  /// Asks for the memory of the bones, ahead of an `Apply` that writes to them at once; what `FetchAhead` asked for is
  /// read.
  void FetchBones() const;
  /// Forgets which bone each track drives.
  void Rebind() { _bindings.clear(); }

 private:
  /// One channel of one bone that a clip drives or that was disturbed; a crowd steps every frame, so only those are
  /// kept, two to a cache line.
  struct Channel {
    /// What `Apply` worked out, while `isHeld`.
    Vec4 held;
    int bone = 0;
    BoneChannel kind = BoneChannel::Position;
    bool isAwayFromRest = false;
    bool isHeld = false;
  };
  /// What the layers have given a channel so far, from the first `Mix` to `Apply`. Rigs mix one after another, so they
  /// share these sums, and a crowd's rigs keep only what outlasts a step.
  struct Sum {
    Vec4 layerSum, sum;
    float layerWeight = 0, weight = 0;
  };
  class SharedSums;
  class HeldPose;
  /// The pose a bone had when it was bound, by channel; read only when the layers leave some weight.
  using RestPose = std::array<Vec4, 3>;
  struct Binding {
    Weak<const MotionClip> clip;
    uint32_t version = 0;
    /// For each track, its channel; -1 without a bone.
    std::vector<int> channels;
  };

  int IndexOf(Transform& bone);
  int ChannelOf(Transform& bone, BoneChannel kind);
  const Binding& Bind(const Component& animated, const MotionClip& clip);
  /// The sums of this rig's channels, which start at 0 with its first `Mix` after an `Apply`.
  Sum* Sums();
  /// Gives back the sums, which are all 0 again.
  void EndSums();
  /// Writes the channels that are held back to their bones, if there are any. For a `reader`, the first writes only
  /// the bones on its way up, which is all that a particle effect hung on a bone needs; any other writes the rest.
  void FlushHeld(const Transform* reader = nullptr);
  void WriteHeld();
  void WriteHeldAbove(const Transform& reader);

  // What a step reads comes first: a crowd's rigs do not stay in the cache.
  std::vector<Channel> _channels;
  std::vector<Binding> _bindings;
  /// Where the sums of the channels start among those shared, from the first `Mix` to `Apply`; otherwise -1.
  int _sumsAt = -1;
  /// Whether some channels are held back; the held pose keeps the same for the bones.
  bool _holds = false;
  /// The read for which the bones above it were written, while the others are still held back.
  Handle<const Transform> _writtenFor;
  /// Whether each pose is written as soon as it is held.
  bool _isImmediate = false;
  /// What the bones see; made with the first bone.
  Ref<HeldPose> _held;
  std::vector<Handle<Transform>> _bones;
  /// Where each bone lay when it was bound, only to fetch it ahead of use.
  std::vector<const Transform*> _boneAddresses;
  std::vector<RestPose> _rests;
  /// For each bone and kind, its channel; -1 when nothing drives it.
  std::vector<std::array<int, 3>> _channelOf;
};

/// Sets one channel of a bone's local pose; a rotation need not be of unit length.
void SetChannel(Transform& bone, BoneChannel channel, Vec4 value);

}  // namespace quorvel
