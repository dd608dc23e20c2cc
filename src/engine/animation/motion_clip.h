#pragma once

#include <optional>

#include "engine/assets/asset.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class SceneObject;

/// What a clip does at its end. `Once` stops a `ClipPlayer`'s state; `Hold` keeps playing the last frame.
enum class ClipWrap { Once = 1, Loop = 2, PingPong = 4, Hold = 8 };

enum class BoneChannel { Position, Rotation, Scale };

/// The keys of one channel of one bone's local pose.
struct BoneTrack {
  /// From the animated object down, as "hips/spine"; empty for that object itself.
  std::string path;
  BoneChannel channel = BoneChannel::Position;
  /// In seconds, rising.
  std::vector<float> times;
  /// One for each time: a vector in xyz, or a rotation.
  std::vector<Vec4> values;
  /// Holds each key until the next in place of blending.
  bool stepped = false;

  /// The track must have keys.
  Vec4 Sample(float time) const;
};

/// Calls the described method `function` on the components of the animated object as the clip passes `time`.
struct ClipEvent {
  float time = 0;
  std::string function;
  /// Handed to a method that takes an argument.
  std::string argument;
};

template <class T>
struct TimedValue {
  float time = 0;
  T value;
};

/// Bone motion over time, with events; stored as ".anim", or inside a glTF file.
class MotionClip : public Asset {
 public:
  MotionClip() = default;
  explicit MotionClip(std::string_view name, ClipWrap wrapping = ClipWrap::Once);

  /// In seconds: the time of the last key, or the length that was set if that is longer.
  float Length() const { return _length; }
  void SetLength(float seconds);
  bool IsLooping() const { return wrap == ClipWrap::Loop || wrap == ClipWrap::PingPong; }

  const std::vector<BoneTrack>& Tracks() const { return _tracks; }
  /// These throw for a track without keys, with times that fall, or with numbers that are not finite.
  void SetTracks(std::vector<BoneTrack> tracks);
  MotionClip& AddTrack(BoneTrack track);
  MotionClip& Move(std::string_view path, const std::vector<TimedValue<Vec3>>& positions);
  MotionClip& Turn(std::string_view path, const std::vector<TimedValue<Quat>>& rotations);
  MotionClip& Scale(std::string_view path, const std::vector<TimedValue<Vec3>>& scales);
  /// Changes with the tracks.
  uint32_t Version() const { return _version; }

  /// In order of time. Everything that plays this clip sends them.
  const std::vector<ClipEvent>& Events() const { return _events; }
  void SetEvents(std::vector<ClipEvent> events);
  MotionClip& AddEvent(ClipEvent event);

  /// Poses `object` and its bones as at `time` seconds, wrapped as `wrap` says. Sends no event.
  void SampleOnto(SceneObject& object, float time) const;

  ClipWrap wrap = ClipWrap::Once;
  /// A mark for tools: the clip is meant for a `ClipPlayer`. Either player takes any clip.
  bool isLegacy = false;

 private:
  std::vector<BoneTrack> _tracks;
  std::vector<ClipEvent> _events;
  float _length = 0;
  uint32_t _version = 0;
};

/// The place in a clip of `length` seconds that is shown once `time` seconds have been played.
float WrapClipTime(float time, float length, ClipWrap wrap);

void DescribeMotionClip(reflect::Registry& types);

}  // namespace quorvel
