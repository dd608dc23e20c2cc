#include "engine/animation/rig.h"

#include "engine/scene/transform.h"

namespace quorvel {
namespace {

constexpr float kNoWeight = 1e-5f;
/// How many bones ahead `Apply` fetches a bone's memory.
constexpr size_t kFetchAhead = 4;

/// A rotation and its negative are the same turn, and must not cancel out.
void Accumulate(Vec4& sum, Vec4 value, float weight, BoneChannel kind) {
  sum += value * (kind == BoneChannel::Rotation && Dot(sum, value) < 0 ? -weight : weight);
}

}  // namespace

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

const Rig::Binding& Rig::Bind(Transform& root, const MotionClip& clip) {
  const ObjectId id = clip.Identity();
  for (const Binding& binding : _bindings) {
    if (binding.clip.Identity() == id && binding.version == clip.Version()) return binding;
  }
  std::erase_if(_bindings, [&](const Binding& binding) { return !binding.clip || binding.clip.Identity() == id; });
  Binding& binding = _bindings.emplace_back(Binding{&clip, clip.Version()});
  for (const BoneTrack& track : clip.Tracks()) {
    const Handle<Transform> bone = root.Find(track.path);
    binding.channels.push_back(bone ? ChannelOf(*bone, track.channel) : -1);
  }
  return binding;
}

void Rig::Mix(Transform& root, const MotionClip& clip, float time, float weight, BoneMask& mask, bool withRoot) {
  if (!(weight > kNoWeight)) return;
  const Binding& binding = Bind(root, clip);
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
  const auto fetch = [&](size_t index) {
    if (index < _channels.size()) Transform::FetchPose(_boneAddresses[static_cast<size_t>(_channels[index].bone)]);
  };
  for (size_t index = 0; index < kFetchAhead; ++index) fetch(index);
  // The channels of a bone lie together as they were bound, so a bone is mostly looked up once for them.
  int lookedUp = -1;
  Transform* transform = nullptr;
  for (size_t index = 0; index < _channels.size(); ++index) {
    fetch(index + kFetchAhead);
    Channel& channel = _channels[index];
    const bool isDriven = channel.weight > 0;
    const bool returnsToRest = std::exchange(channel.isAwayFromRest, isDriven) && remainder == Remainder::RestPose;
    if (!isDriven && !returnsToRest) continue;
    if (remainder == Remainder::Shared) {
      channel.sum /= channel.weight;
    } else if (channel.weight < 1) {
      Accumulate(channel.sum, _rests[static_cast<size_t>(channel.bone)][static_cast<size_t>(channel.kind)],
                 1 - channel.weight, channel.kind);
    }
    if (std::exchange(lookedUp, channel.bone) != channel.bone)
      transform = _bones[static_cast<size_t>(channel.bone)].Get();
    if (transform) SetChannel(*transform, channel.kind, channel.sum);
    channel.sum = {};
    channel.weight = 0;
  }
}

void Rig::FetchAhead() const {
  const auto* channels = reinterpret_cast<const char*>(_channels.data());
  for (size_t offset = 0; offset < _channels.size() * sizeof(Channel); offset += 64)
    __builtin_prefetch(channels + offset);
  for (const void* part : {static_cast<const void*>(_bindings.data()), static_cast<const void*>(_boneAddresses.data()),
                           static_cast<const void*>(_bones.data())}) {
    __builtin_prefetch(part);
  }
}

void Rig::FetchBones() const { std::ranges::for_each(_boneAddresses, &Transform::FetchPose); }

void Rig::Disturb(Transform& bone) {
  _channels[static_cast<size_t>(ChannelOf(bone, BoneChannel::Rotation))].isAwayFromRest = true;
}

}  // namespace quorvel
