#include "engine/animation/rig.h"

#include <algorithm>

#include "engine/base/cache_lines.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

constexpr float kNoWeight = 1e-5f;

/// A rotation and its negative are the same turn, and must not cancel out.
void Accumulate(Vec4& sum, Vec4 value, float weight, BoneChannel kind) {
  sum += value * (kind == BoneChannel::Rotation && Dot(sum, value) < 0 ? -weight : weight);
}

}  // namespace

/// The sums of the rigs that are mixing, each in a block of its own. A rig mixes and applies without calling out, so
/// there is mostly one block, and the crowd's rigs take turns in the same memory.
class Rig::SharedSums {
 public:
  static SharedSums& OfThisThread() {
    thread_local SharedSums sums;
    return sums;
  }

  /// Opens a block of `count` sums at 0, and answers where it starts.
  int Open(size_t count) {
    ++_open;
    const size_t at = _sums.size();
    _sums.resize(at + count);
    return static_cast<int>(at);
  }
  /// Makes the block at `at` hold `count` sums; new ones are 0. It may move, and answers where it now starts.
  int Grow(int at, size_t from, size_t count) {
    if (static_cast<size_t>(at) + from != _sums.size()) {
      // Another rig opened a block above this one: this one moves to the top, and its old place waits for the end.
      const size_t moved = _sums.size();
      _sums.resize(moved + from);
      std::copy_n(_sums.begin() + at, from, _sums.begin() + static_cast<std::ptrdiff_t>(moved));
      at = static_cast<int>(moved);
    }
    _sums.resize(static_cast<size_t>(at) + count);
    return at;
  }
  void Close(int at, size_t count) {
    if (--_open == 0) {
      _sums.clear();
    } else if (static_cast<size_t>(at) + count == _sums.size()) {
      _sums.resize(static_cast<size_t>(at));
    }
  }
  Sum* At(int at) { return _sums.data() + at; }

 private:
  std::vector<Sum> _sums;
  int _open = 0;
};

/// The rig's pose, as its bones see it; it outlives the rig, which it then no longer writes.
class Rig::HeldPose final : public DeferredPose {
 public:
  explicit HeldPose(Rig& rig) : rig(&rig) {}

  void MakeImmediate() override {
    if (rig) rig->_isImmediate = true;
  }

  using DeferredPose::holds;
  Rig* rig;

 protected:
  void Flush(const Transform* reader) override {
    if (rig) rig->FlushHeld(reader);
  }

 private:
  friend class Rig;
  using DeferredPose::ForHoldersAbove;
};

Rig::Rig() = default;

Rig::~Rig() {
  if (_sumsAt >= 0) EndSums();
  if (!_held) return;
  FlushHeld();
  _held->rig = nullptr;
  for (const Handle<Transform>& bone : _bones) {
    if (bone) bone->ReleasePoseFrom(*_held);
  }
}

void SetChannel(Transform& bone, BoneChannel channel, Vec4 value) {
  switch (channel) {
    case BoneChannel::Position:
      return bone.SetLocalPosition(value);
    case BoneChannel::Rotation:
      return bone.SetLocalRotation(MakeQuat(value.x, value.y, value.z, value.w));
    case BoneChannel::Scale:
      return bone.SetLocalScale(value);
  }
}

void BoneMask::Add(const Handle<Transform>& bone, bool included) {
  Remove(bone);
  _rules.push_back({bone, included});
}

void BoneMask::Remove(const Handle<Transform>& bone) {
  std::erase_if(_rules, [&](const Rule& rule) { return rule.bone == bone; });
  _admitted.clear();
}

void BoneMask::Clear() {
  _rules.clear();
  _admitted.clear();
}

bool BoneMask::Admits(Handle<Transform> bone) const {
  for (; bone; bone = bone->Parent()) {
    for (const Rule& rule : _rules) {
      if (rule.bone == bone) return rule.included;
    }
  }
  return std::ranges::none_of(_rules, &Rule::included);
}

int Rig::IndexOf(Transform& bone) {
  const Handle handle(&bone);
  const auto found = std::find(_bones.begin(), _bones.end(), handle);
  if (found != _bones.end()) return static_cast<int>(found - _bones.begin());
  const Quat turn = bone.LocalRotation();
  _rests.push_back({Vec4(bone.LocalPosition(), 0), Vec4(turn.x, turn.y, turn.z, turn.w), Vec4(bone.LocalScale(), 0)});
  _channelOf.push_back({-1, -1, -1});
  _bones.push_back(handle);
  _boneAddresses.push_back(&bone);
  if (!_held) _held = Ref<HeldPose>::Adopt(new HeldPose(*this));
  bone.HoldPoseIn(*_held);
  return static_cast<int>(_bones.size()) - 1;
}

int Rig::ChannelOf(Transform& bone, BoneChannel kind) {
  const int index = IndexOf(bone);
  int& channel = _channelOf[index][static_cast<size_t>(kind)];
  if (channel < 0) {
    channel = static_cast<int>(_channels.size());
    _channels.push_back({.bone = index, .kind = kind});
    if (_sumsAt >= 0) _sumsAt = SharedSums::OfThisThread().Grow(_sumsAt, _channels.size() - 1, _channels.size());
  }
  return channel;
}

Rig::Sum* Rig::Sums() {
  SharedSums& shared = SharedSums::OfThisThread();
  if (_sumsAt < 0) _sumsAt = shared.Open(_channels.size());
  return shared.At(_sumsAt);
}

void Rig::EndSums() { SharedSums::OfThisThread().Close(std::exchange(_sumsAt, -1), _channels.size()); }

const Rig::Binding& Rig::Bind(const Component& animated, const MotionClip& clip) {
  const ObjectId id = clip.Identity();
  for (const Binding& binding : _bindings) {
    if (binding.clip.Identity() == id && binding.version == clip.Version()) return binding;
  }
  std::erase_if(_bindings, [&](const Binding& binding) { return !binding.clip || binding.clip.Identity() == id; });
  Binding& binding = _bindings.emplace_back(Binding{&clip, clip.Version()});
  Transform& root = *animated.GetTransform();
  for (const BoneTrack& track : clip.Tracks()) {
    const Handle<Transform> bone = root.Find(track.path);
    binding.channels.push_back(bone ? ChannelOf(*bone, track.channel) : -1);
  }
  return binding;
}

void Rig::Mix(const Component& animated, const MotionClip& clip, float time, float weight, BoneMask& mask,
              bool withRoot) {
  if (!(weight > kNoWeight)) return;
  const Binding& binding = Bind(animated, clip);
  const bool isMasked = !mask.IsEmpty();
  while (isMasked && mask._admitted.size() < _bones.size()) {
    mask._admitted.push_back(mask.Admits(_bones[mask._admitted.size()]));
  }
  Sum* const sums = Sums();
  for (size_t i = 0; i < binding.channels.size(); ++i) {
    const int index = binding.channels[i];
    const BoneTrack& track = clip.Tracks()[i];
    if (index < 0) continue;
    Sum& sum = sums[index];
    if ((isMasked && !mask._admitted[_channels[index].bone]) || sum.weight >= 1 || (!withRoot && track.path.empty()))
      continue;
    Accumulate(sum.layerSum, track.Sample(time), weight, track.channel);
    sum.layerWeight += weight;
  }
}

void Rig::EndLayer(float weight) {
  if (_sumsAt < 0) return;
  Sum* const sums = Sums();
  for (size_t index = 0; index < _channels.size(); ++index) {
    Sum& sum = sums[index];
    if (sum.layerWeight == 0) continue;
    const float taken = std::min(sum.layerWeight, 1.0f) * weight * (1 - sum.weight);
    Accumulate(sum.sum, sum.layerSum, taken / sum.layerWeight, _channels[index].kind);
    sum.weight += taken;
    sum.layerSum = {};
    sum.layerWeight = 0;
  }
}

void Rig::Apply(Remainder remainder) {
  static const Sum kNothing;
  const Sum* const sums = _sumsAt >= 0 ? Sums() : nullptr;
  bool holds = false;
  for (size_t index = 0; index < _channels.size(); ++index) {
    Channel& channel = _channels[index];
    Sum sum = sums ? sums[index] : kNothing;
    const bool isDriven = sum.weight > 0;
    const bool returnsToRest = std::exchange(channel.isAwayFromRest, isDriven) && remainder == Remainder::RestPose;
    if (!isDriven && !returnsToRest) continue;
    if (remainder == Remainder::Shared) {
      sum.sum /= sum.weight;
    } else if (sum.weight < 1) {
      Accumulate(sum.sum, _rests[static_cast<size_t>(channel.bone)][static_cast<size_t>(channel.kind)], 1 - sum.weight,
                 channel.kind);
    }
    channel.held = sum.sum;
    channel.isHeld = holds = true;
  }
  if (sums) EndSums();
  if (!holds) return;
  _writtenFor = nullptr;
  if (!std::exchange(_holds, true)) _held->holds = true;
  if (_isImmediate) FlushHeld();
}

void Rig::FlushHeld(const Transform* reader) {
  if (!_holds) return;
  if (reader && _writtenFor == reader) return;
  if (reader && !_writtenFor) return WriteHeldAbove(*reader);
  _holds = false;
  _held->holds = false;
  _writtenFor = nullptr;
  WriteHeld();
}

// The bones are written with the pose marked as holding nothing, so that their own syncs do not flush it again.
void Rig::WriteHeldAbove(const Transform& reader) {
  _writtenFor = &reader;
  _held->holds = false;
  _held->ForHoldersAbove(reader, [&](Transform& bone) {
    const auto found = std::ranges::find(_boneAddresses, &bone);
    if (found == _boneAddresses.end()) return;
    const auto index = static_cast<size_t>(found - _boneAddresses.begin());
    if (_bones[index] != &bone) return FlushHeld();
    for (const int channel : _channelOf[index]) {
      if (channel < 0 || !std::exchange(_channels[static_cast<size_t>(channel)].isHeld, false)) continue;
      SetChannel(bone, _channels[static_cast<size_t>(channel)].kind, _channels[static_cast<size_t>(channel)].held);
    }
  });
  _held->holds = _holds;
}

// A bone's move may call out, and whatever is called may mix and apply again, so the channels are looked up afresh.
void Rig::WriteHeld() {
  // The channels of a bone lie together as they were bound, so a bone is mostly looked up once for them.
  int lookedUp = -1;
  Transform* transform = nullptr;
  for (size_t index = 0; index < _channels.size(); ++index) {
    if (!std::exchange(_channels[index].isHeld, false)) continue;
    const Channel channel = _channels[index];
    if (std::exchange(lookedUp, channel.bone) != channel.bone)
      transform = _bones[static_cast<size_t>(channel.bone)].Get();
    if (transform) SetChannel(*transform, channel.kind, channel.held);
  }
}

void Rig::FetchAhead() const {
  FetchLines(_channels.data(), _channels.size() * sizeof(Channel));
  FetchLines(_bindings.data(), sizeof(Binding));
  // The bones are looked up only to write a pose at once.
  if (!_isImmediate) return;
  __builtin_prefetch(_boneAddresses.data());
  __builtin_prefetch(_bones.data());
}

void Rig::FetchBones() const {
  if (_isImmediate) std::ranges::for_each(_boneAddresses, &Transform::FetchPose);
}

void Rig::Disturb(Transform& bone) {
  _channels[static_cast<size_t>(ChannelOf(bone, BoneChannel::Rotation))].isAwayFromRest = true;
}

}  // namespace quorvel
