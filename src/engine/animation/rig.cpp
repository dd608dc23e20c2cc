#include "engine/animation/rig.h"

#include "engine/scene/transform.h"

namespace quorvel {
namespace {

constexpr float kNoWeight = 1e-5f;

/// A rotation and its negative are the same turn, and must not cancel out.
void Accumulate(Vec4& sum, Vec4 value, float weight, BoneChannel kind) {
  sum += value * (kind == BoneChannel::Rotation && Dot(sum, value) < 0 ? -weight : weight);
}

}  // namespace

/// The rig's pose, as its bones see it; it outlives the rig, which it then no longer writes.
class Rig::HeldPose final : public DeferredPose {
 public:
  explicit HeldPose(Rig& rig) : rig(&rig) {}

  void Flush() override {
    if (rig) rig->FlushHeld();
  }
  void MakeImmediate() override {
    if (rig) rig->_isImmediate = true;
  }

  Rig* rig;
};

Rig::Rig() = default;

Rig::~Rig() {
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
  }
  return channel;
}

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
  for (size_t i = 0; i < binding.channels.size(); ++i) {
    const int index = binding.channels[i];
    const BoneTrack& track = clip.Tracks()[i];
    if (index < 0) continue;
    Channel& channel = _channels[index];
    if ((isMasked && !mask._admitted[channel.bone]) || channel.weight >= 1 || (!withRoot && track.path.empty()))
      continue;
    if (channel.layerWeight == 0) _inLayer.push_back(index);
    Accumulate(channel.layerSum, track.Sample(time), weight, track.channel);
    channel.layerWeight += weight;
  }
}

void Rig::EndLayer(float weight) {
  for (int index : _inLayer) {
    Channel& channel = _channels[index];
    const float taken = std::min(channel.layerWeight, 1.0f) * weight * (1 - channel.weight);
    Accumulate(channel.sum, channel.layerSum, taken / channel.layerWeight, channel.kind);
    channel.weight += taken;
    channel.layerSum = {};
    channel.layerWeight = 0;
  }
  _inLayer.clear();
}

void Rig::Apply(Remainder remainder) {
  bool holds = false;
  for (Channel& channel : _channels) {
    const bool isDriven = channel.weight > 0;
    const bool returnsToRest = std::exchange(channel.isAwayFromRest, isDriven) && remainder == Remainder::RestPose;
    if (!isDriven && !returnsToRest) continue;
    if (remainder == Remainder::Shared) {
      channel.sum /= channel.weight;
    } else if (channel.weight < 1) {
      Accumulate(channel.sum, _rests[static_cast<size_t>(channel.bone)][static_cast<size_t>(channel.kind)],
                 1 - channel.weight, channel.kind);
    }
    channel.held = channel.sum;
    channel.isHeld = holds = true;
    channel.sum = {};
    channel.weight = 0;
  }
  if (!holds) return;
  _holds = true;
  if (_isImmediate) FlushHeld();
}

void Rig::FlushHeld() {
  if (std::exchange(_holds, false)) WriteHeld();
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
  const auto* channels = reinterpret_cast<const char*>(_channels.data());
  for (size_t offset = 0; offset < _channels.size() * sizeof(Channel); offset += 64)
    __builtin_prefetch(channels + offset);
  __builtin_prefetch(_bindings.data());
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
