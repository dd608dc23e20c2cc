/*
 * Stores keyed bone motion and events, and samples them at a given time. Tracks pass through Check
 * on their way in, which lets Sample and the length code rely on every track having keys in order.
 * Vectors and rotations share one Vec4 form, and the channel tells Sample how to blend it. Track
 * changes raise the version and keep the length at or beyond the last key.
 */
#include "engine/animation/motion_clip.h"

#include "engine/animation/rig.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

Vec4 Pack(Vec3 vector) { return {vector, 0}; }
Vec4 Pack(Quat rotation) { return {rotation.x, rotation.y, rotation.z, rotation.w}; }

template <class T>
BoneTrack MakeTrack(std::string_view path, BoneChannel channel, const std::vector<TimedValue<T>>& keys) {
  BoneTrack track{std::string(path), channel};
  for (const TimedValue<T>& key : keys) {
    track.times.push_back(key.time);
    track.values.push_back(Pack(key.value));
  }
  return track;
}

// Equal times are allowed and make a sudden jump. The squared length also turns away components so
// large that their square overflows.
void Check(const BoneTrack& track) {
  const bool sound = track.channel >= BoneChannel::Position && track.channel <= BoneChannel::Scale &&
                     !track.times.empty() && track.times.size() == track.values.size() &&
                     std::ranges::all_of(track.times, [](float time) { return std::isfinite(time); }) &&
                     std::ranges::all_of(track.values, [](Vec4 value) { return std::isfinite(SqrLength(value)); }) &&
                     std::ranges::is_sorted(track.times);
  if (!sound) Fail<FormatFailure>("a track of '{}' needs rising times, each with a finite value", track.path);
}

}  // namespace

// Finds the last key at or before `time`; outside the keys the first or last value holds. Of keys
// at the same time the last one counts, so the division below never meets a zero gap. Between keys
// at 1 and 3 seconds, 1.5 gives a share of 0.25.
Vec4 BoneTrack::Sample(float time) const {
  const size_t next = std::upper_bound(times.begin(), times.end(), time) - times.begin();
  if (next == 0) return values.front();
  const Vec4 from = values[next - 1];
  if (next == times.size() || stepped) return from;
  const float share = (time - times[next - 1]) / (times[next] - times[next - 1]);
  if (channel != BoneChannel::Rotation) return LerpUnclamped(from, values[next], share);
  // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
  // the shorter way.
  const Vec4 to = Dot(from, values[next]) < 0 ? -values[next] : values[next];
  // A straight blend is exact enough between near keys; far ones need the arc to turn at an even pace.
  constexpr float kNear = 0.99f;
  // A dot product of 0.99 is a turn of about 16 degrees. The straight blend is not normalized
  // here.
  if (Dot(from, to) > kNear) return LerpUnclamped(from, to, share);
  return Pack(SlerpUnclamped(MakeQuat(from.x, from.y, from.z, from.w), MakeQuat(to.x, to.y, to.z, to.w), share));
}

MotionClip::MotionClip(std::string_view name, ClipWrap wrapping) : wrap(wrapping) { SetName(name); }

// A negative or non-finite length counts as 0, and the last key of any track can raise the result:
// asking for 1 second with a key at 2.5 gives 2.5.
void MotionClip::SetLength(float seconds) {
  _length = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0;
  for (const BoneTrack& track : _tracks) _length = std::max(_length, track.times.back());
}

// Every track is checked before any is replaced, so a failure leaves the clip as it was. The
// length starts again from the keys, so a longer one must be set afterwards.
void MotionClip::SetTracks(std::vector<BoneTrack> tracks) {
  std::ranges::for_each(tracks, Check);
  _tracks = std::move(tracks);
  ++_version;
  SetLength(0);
}

// Unlike SetTracks, this keeps a longer length that was set before. The last time is read before
// the track is moved away.
MotionClip& MotionClip::AddTrack(BoneTrack track) {
  Check(track);
  _length = std::max(_length, track.times.back());
  _tracks.push_back(std::move(track));
  ++_version;
  return *this;
}

MotionClip& MotionClip::Move(std::string_view path, const std::vector<TimedValue<Vec3>>& positions) {
  return AddTrack(MakeTrack(path, BoneChannel::Position, positions));
}

MotionClip& MotionClip::Turn(std::string_view path, const std::vector<TimedValue<Quat>>& rotations) {
  return AddTrack(MakeTrack(path, BoneChannel::Rotation, rotations));
}

MotionClip& MotionClip::Scale(std::string_view path, const std::vector<TimedValue<Vec3>>& scales) {
  return AddTrack(MakeTrack(path, BoneChannel::Scale, scales));
}

void MotionClip::SetEvents(std::vector<ClipEvent> events) {
  _events.clear();
  for (ClipEvent& event : events) AddEvent(std::move(event));
}

// Goes behind events of the same time, so those keep the order in which they were added. The
// version stays, as it follows the tracks alone.
MotionClip& MotionClip::AddEvent(ClipEvent event) {
  if (!std::isfinite(event.time)) Fail<RangeFailure>("the event '{}' has no valid time", event.function);
  const auto place = std::ranges::upper_bound(_events, event.time, {}, &ClipEvent::time);
  _events.insert(place, std::move(event));
  return *this;
}

void MotionClip::SampleOnto(SceneObject& object, float time) const {
  // The very end of a loop shows its last frame, not its first.
  const float shown = time == _length ? time : WrapClipTime(time, _length, wrap);
  // Bones are looked up by path on each call, and a track whose bone is not found is skipped.
  for (const BoneTrack& track : _tracks) {
    if (const Handle<Transform> bone = object.GetTransform()->Find(track.path)) {
      SetChannel(*bone, track.channel, track.Sample(shown));
    }
  }
}

// With a length of 2, a time of 2.5 gives 0.5 for Loop, 1.5 for PingPong and 2 for Once and Hold.
// A clip without length stays at 0.
float WrapClipTime(float time, float length, ClipWrap wrap) {
  if (length <= 0) return 0;
  if (wrap == ClipWrap::Loop) return Wrap(time, length);
  return wrap == ClipWrap::PingPong ? PingPong(time, length) : Clamp(time, 0, length);
}

void DescribeMotionClip(reflect::Registry& types) {
  types.Enum<ClipWrap::Once, ClipWrap::Loop, ClipWrap::PingPong, ClipWrap::Hold>("ClipWrap");
  types.Enum<BoneChannel::Position, BoneChannel::Rotation, BoneChannel::Scale>("BoneChannel");
  types.Struct<BoneTrack>("BoneTrack")
      .Field("path", &BoneTrack::path)
      .Field("channel", &BoneTrack::channel)
      .Field("times", &BoneTrack::times)
      .Field("values", &BoneTrack::values)
      .Field("stepped", &BoneTrack::stepped);
  types.Struct<ClipEvent>("ClipEvent")
      .Constructor<>()
      .Field("time", &ClipEvent::time)
      .Field("function", &ClipEvent::function)
      .Field("argument", &ClipEvent::argument);
  // Tracks stands before Length because setting the tracks resets the length. IsLooping has no
  // setter, as it follows from `wrap`.
  types.Class<MotionClip, Asset>("MotionClip")
      .Field("wrap", &MotionClip::wrap)
      .Field("isLegacy", &MotionClip::isLegacy)
      .Property("Tracks", &MotionClip::Tracks, &MotionClip::SetTracks, reflect::kStored | reflect::kHidden)
      .Property("Length", &MotionClip::Length, &MotionClip::SetLength, reflect::kStored)
      .Property("Events", &MotionClip::Events, &MotionClip::SetEvents, reflect::kStored)
      .Property("IsLooping", &MotionClip::IsLooping)
      .Method("AddEvent", &MotionClip::AddEvent)
      .Method("SampleOnto", &MotionClip::SampleOnto);
}

}  // namespace quorvel
