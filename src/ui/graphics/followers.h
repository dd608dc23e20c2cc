#pragma once

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "foundation/singleton_component.h"

namespace quorvel {

class Camera;
class IActor;
class IEntity;
class Transform;

/// Keeps name boards, experience bars and hit labels over their actors, and tells the scripts which of them to show.
/// It rests while there is no UI camera, main camera or host player.
class CullFollowManager : public SingletonComponent<CullFollowManager> {
 public:
  /// By entity id: whether it is visible now.
  using Changes = OrderedMap<int64_t, bool>;

  /// Followers shrink by up to `SCALE` between these distances from the host player, and hide at twice `MAX_DIS`.
  static inline int SCALE_DIS = 4, MAX_DIS = 28;
  static inline float SCALE = 0.3f;
  /// Kept for the scripts.
  static inline int HALF_MAX_DIS = 14;
  /// The corner of the view in which nothing is shown.
  static inline float JOYSTICK_HIDE_AREA_X = 0.3f, JOYSTICK_HIDE_AREA_Y = 0.6f;

  /// (x, y, z) places the name point on the actor's model or, with `mount`, on the one that it rides.
  void AddEntity(IEntity& entity, float offset_2d_name, float offset_3d_hit, bool mount, float x, float y, float z);
  /// The same for an entity already added; nothing for one that is not.
  void UpdateEntity(const Ref<IEntity>& entity, float offset_2d_name, float offset_3d_hit, bool mount, float x, float y,
                    float z);
  /// `typeIndex` is 0 for the name, 1 for the experience and 2 for the hit follower.
  void AddTransform(int64_t entity_id, Handle<Transform> uiTransform, int typeIndex);
  /// Both take effect at the end of the frame.
  void RemoveEntity(int64_t entity_id);
  void RemoveTransform(int64_t entity_id, Handle<Transform> uiTransform);
  /// Forgets the cameras, and carries out the removals now.
  void Reset();
  /// Turns every follower back to no rotation.
  void ResetAllRot();

  /// Called at most once a frame.
  Callback<void(const Changes&)> onCullChangeFun;
  /// Off leaves only the test of distance.
  bool cullBackward = true;

 private:
  struct FollowGroup {
    /// The visibility that was last told.
    bool state = false;
    Weak<IActor> actor;
    bool mount = false;
    float offset_2d_name = 0, offset_3d_hit = 0;
    Handle<Transform> nameFollower, hitFollower, expFollower;
  };

  void OnSingletonRelease() override { Reset(); }
  void OnLateFrame() override;
  /// The host player's position; none while something is missing.
  std::optional<Vec3> LookUp();
  bool IsVisible(const FollowGroup& group, Vec3 hostPos) const;
  /// Name and experience followers shrink with distance; hit followers stay at their size.
  void Place(const FollowGroup& group, const Handle<Transform>& follower, bool isHit, Vec3 hostPos) const;
  void CarryOutRemovals();

  OrderedMap<int64_t, FollowGroup> _groups;
  Handle<Camera> _uiCamera, _mainCamera;
  std::vector<int64_t> cache_update_group;
  Changes cache_state;
  std::unordered_set<int64_t> cache_remove_entity;
  std::unordered_map<Handle<Transform>, int64_t> cache_remove_transform;
};

/// Keeps UI elements at a fixed height over entities.
class UILookDownFollowManager : public Component {
 public:
  /// An entity has one follower; a second is ignored.
  void AddFollow(const Ref<IEntity>& target, Transform& trans);
  void RemoveFollow(int64_t id);
  void Clear() { allFollows.clear(); }

  Vec3 up = kUp;
  float offsetHeight = 0;

 private:
  struct Follow {
    Weak<IEntity> target;
    Handle<Transform> follower;
  };
  void OnFrame() override;

  std::vector<Follow> allFollows;
};

void DescribeFollowers(reflect::Registry& types);

}  // namespace quorvel
