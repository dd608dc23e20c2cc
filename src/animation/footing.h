#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "foundation/singleton.h"

namespace quorvel {

class Actor;
class Transform;

/// A character, as its footsteps need it.
class IWalker {
 public:
  virtual ~IWalker() = default;

  /// The actor as `FootingHooks::walker` makes it; none without the hook or the actor.
  static Ref<IWalker> Of(const Weak<Actor>& actor);

  /// None once the character is gone.
  virtual Handle<Transform> Root() const = 0;
  virtual void SetModelSwitch(std::string_view group, std::string_view state) = 0;
  virtual void PlayModelSound(std::string_view event) = 0;
  virtual void PlayRootSound(std::string_view event) = 0;
  /// A negative time is endless.
  virtual void AttachEffect(std::string_view path, std::string_view bone, float effectiveTime) = 0;
  virtual void MoveEffect(std::string_view path, std::string_view bone, Vec3 localPosition) = 0;
  virtual void RemoveEffect(std::string_view path, std::string_view bone) = 0;
};

/// How a kind of water sounds and looks to someone who walks in it.
struct WaterFooting {
  enum class Depth { None = -1, Ocean, Lower, Middle };

  std::string effectPath;
  std::string jumpEffectPath;
  std::string standSound;
  std::string nearSound;
  std::string jumpSound;
  Depth waterHeight = Depth::None;
};

/// The loaded stage, as footsteps need it. The records that it answers are good until the next call.
class IFootingGround {
 public:
  struct Cell {
    /// Of the quadtree, at its full depth.
    int nodeID = 0;
    int x = 0;
    int z = 0;
    bool isWater = false;

    bool operator==(const Cell&) const = default;
  };
  struct Surface {
    std::string_view music_index;
    std::string_view effect_path;
  };
  struct NearWater {
    float distance = 0;
    std::string_view nearSound;
  };

  virtual ~IFootingGround() = default;

  virtual Cell CellAt(Vec3 position) const = 0;
  /// What the terrain texture of a dry cell asks for.
  virtual std::optional<Surface> SurfaceOf(const Cell& cell) const = 0;
  /// Both are null where the stage has no record.
  virtual const WaterFooting* WaterOf(const Cell& cell) const = 0;
  virtual const WaterFooting* WaterOfType(int cellType) const = 0;
  /// Negative below the surface; the largest float where there is none.
  virtual float HeightAboveWater(Vec3 position) const = 0;
  virtual std::optional<NearWater> FindNearWater(Vec3 position) const = 0;
};

/// What footsteps need of the game's other services. The application fills them as the engine starts; any may be
/// unset.
struct FootingHooks : Singleton<FootingHooks> {
  /// Null while no stage is loaded.
  Callback<const IFootingGround*()> ground;
  /// The quality setting; on without the hook.
  Callback<bool()> moveEventEnable;
  /// The surface key that a collider's object is tagged with, if any.
  Callback<std::optional<std::string>(Transform&)> surfaceKey;
  /// The start times of the sound key frames of a model's action, where footsteps fall; none when there is no such
  /// action, and then a clip's steps fall at its default times.
  Callback<std::optional<std::vector<float>>(std::string_view model, std::string_view action)> actionSoundTimes;
  /// An actor as a walker; none for one that is gone. Unset, an actor's footsteps make no sound and show nothing.
  Callback<Ref<IWalker>(const Weak<Actor>& actor)> walker;
  /// Plays a pooled effect for that many seconds; false when there is no such effect.
  Callback<bool(std::string_view path, Vec3 position, float effectiveTime)> playEffect;
};

}  // namespace quorvel
