#pragma once

#include <vector>

#include "animation/footing.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "foundation/helpers/layer_util.h"

namespace quorvel {

class StateAnimator;

/// Turns the step and jump events of the movement clips into sounds and effects that suit the ground: a tagged
/// collider under the feet, else the trigger volume entered last, else the stage's cell. For the host player it also
/// sounds the water that is near.
class MoveAnimatorEvent : public Component {
 public:
  static inline int LAYER_MASK = 1 << LayerUtil::LAYER_SCENE | 1 << LayerUtil::LAYER_ENTITY;
  static inline bool ENABLE_RAYCAST = true;
  /// From one unit above the feet.
  static inline float RAYCAST_DISTANCE = 1.5f;

  void SetActor(const Weak<Actor>& actor, bool isHostPlayer, bool isDemoPlayer);
  void SetWalker(Ref<IWalker> walker, bool isHostPlayer, bool isDemoPlayer);
  /// Starts afresh, so that the surface is posted again.
  void OnEnterScene();

  // Clip events. Blended clips all send theirs, so the parameter "speed" decides which of them is heard.
  void OnWalkForwardEvent();
  void OnWalkBackEvent();
  void OnWalkLeftEvent();
  void OnWalkRightEvent();
  void OnRunForwardEvent();
  void OnJumpStartEvent();
  void OnJumpEndEvent();

  void OnPlayerTriggerEnter(Collider& collider, const std::string& musicKey);
  void OnPlayerTriggerExit(Collider& collider, const std::string& musicKey);

  bool IsInMiddleWater() const;

  /// Extra height of the effect that is shown in deep water.
  float effectOffsetEx = 0;

 protected:
  void OnCreate() override;
  void OnEnable() override { OnEnterScene(); }
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  /// What an evaluation has found underfoot.
  struct Footing {
    std::string surface;
    std::string effectPath;
    float effectiveTime = -1;
  };

  void OnLateFrame() override;
  void ListenToTriggers(bool listen);
  Handle<Transform> ActorRoot() const { return _actor ? _actor->Root() : nullptr; }
  float Speed() const;
  void PlayStep(std::string_view event);

  void EvaluateSurface(Vec3 position);
  bool FindTaggedSurface(Footing& found);
  void FindCellSurface(Vec3 position, Footing& found);
  void Wade(const WaterFooting& water, Vec3 position, float heightAboveWater, Footing& found);
  void Post(const Footing& found);
  void ResetSurface();
  void RemoveWadingEffect();
  void UpdateNearWater(Vec3 position);
  void StopNearWater();

  Ref<IWalker> _actor;
  bool _isHostPlayer = false;
  Handle<StateAnimator> _animator;
  /// The transform of the collider that trigger volumes report for this character.
  Handle<Transform> nodeRoot;
  std::vector<std::string> _triggerList;
  /// The surface that was posted last.
  std::string _musicIndex;
  std::string _effectPath;
  std::string _effectPathWaitToRemove;
  Vec3 _effectOffset;
  std::optional<WaterFooting> _waterInfo;
  std::optional<IFootingGround::Cell> _cell;
  /// None while no water is near.
  std::optional<float> _lastWaterDistance;
};

void DescribeMoveAnimatorEvent(reflect::Registry& types);

}  // namespace quorvel
