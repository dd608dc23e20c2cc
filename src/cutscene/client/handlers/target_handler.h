/*
 * Declares the handler that plays several roles for one client target, and two small objects that
 * forward changes to callbacks. The handler is at once the controller's target handler, the
 * animation controller and the animation target, so these interfaces share one set of fields. Most
 * of that state stays at its defaults until the scripts answer an attach request under the
 * handler's id.
 */
#pragma once

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/plugins/actors/animation/animation.h"
#include "cutscene/plugins/actors/looks/material_effector.h"
#include "cutscene/plugins/actors/placement/client_target.h"

namespace quorvel {
class Actor;
}

namespace quorvel::cinema::handlers {

/// Stands in a cutscene for a game object such as the host player: the scripts attach the object, report whether it
/// shows, and the animation plug-in plays the cutscene's clips on it.
class ClientTargetBehaviour final : public CinemaBehaviourHandler,
                                    public plugins::IClientTargetHandler,
                                    public plugins::IVisibleClientTargetHandler,
                                    public plugins::IAnimationClientTargetHandler,
                                    public plugins::IAnimationController,
                                    public plugins::IAnimationTarget {
 public:
  explicit ClientTargetBehaviour(const Handle<plugins::ClientTargetController>& controller);

  void OnCinemaPlayEnd() override;
  void Destroy() override;

  void OnChangeTarget(const plugins::ClientTargetInfo& target) override;
  bool GetTargetVisible(const plugins::ClientTargetInfo& target) override;
  void OnChangeVisible(const plugins::ClientTargetInfo& target,
                       const plugins::ClientTargetVisibleParams& visible) override;

  Weak<plugins::IAnimationController> AnimationController() const override;
  Weak<plugins::IAnimationTarget> AnimationTarget() const override;

  bool HasResourceInPath(const std::string& path) override;
  void RegisterTargetDestroyEvent(const Callback<void()>& callback) override;
  void UnregisterTargetDestroyEvent(const Callback<void()>& callback) override;
  int PlayerGender() const override { return _playerGender; }
  // Follows the requested target, not the attached object, so it can be true while TargetGO is
  // still null.
  bool IsPlayer() const override { return _targetInfo.type == plugins::ClientTargetType::HostPlayer; }
  int PlayerGrowStage() const override { return _playerGrowstage; }
  std::string AnimClipPath() const override { return _animClipPath; }
  plugins::HumanoidBodyTypes HumanoidBodyType() const override;
  Handle<SceneObject> TargetGO() const override { return _targetGo; }

  /// The scripts' answer to an attach request.
  void DoAttachedTargetFromLua(int dynamicId, const Ref<Actor>& actor, int playerGender, int playerGrowStage,
                               bool isRiding);

  int DynamicId() const { return _dynamicId; }
  const plugins::ClientTargetInfo& TargetInfo() const { return _targetInfo; }

 private:
  // True for targets that the scripts are not told about; target changes and visibility changes
  // both pass through this test.
  static bool Ignored(const plugins::ClientTargetInfo& target);
  void Detach();

  // Fixed for the handler's life and sent with attach, visibility and detach calls, so the scripts
  // can tell handlers apart.
  int _dynamicId;
  std::vector<Callback<void()>> _onTargetDestroy;
  // The last target that was not ignored, kept to drop a repeated request for the same one.
  plugins::ClientTargetInfo _targetInfo;
  // This field and the player data, riding flag and clip path below are written together when the
  // scripts attach an actor.
  Handle<SceneObject> _targetGo;
  int _playerGender = 0;
  int _playerGrowstage = 0;
  bool _isRiding = false;
  std::string _animClipPath;
  // Null when the handler was built without a controller; the target then counts as not visible in
  // attach requests.
  Handle<plugins::ClientTargetController> _controller;
};

/// Hands a material-effect controller's target changes to the scripts.
class ClientTargetInfoLuaProxy : public Object {
 public:
  // A change that comes before a callback is set is dropped, not kept for later.
  void OnTargetChange(plugins::ClientTargetType type, const std::string& param) {
    if (onTargetChange) onTargetChange(type, param);
  }

  Callback<void(plugins::ClientTargetType, std::string)> onTargetChange;
};

/// And its effector changes: name, priority and whether it stops.
class MaterialEffectorInfoLuaProxy final : public ClientTargetInfoLuaProxy {
 public:
  void OnEffectorChange(const std::string& name, const std::string& priority, bool stop) {
    if (onEffectorChange) onEffectorChange(name, priority, stop);
  }

  // Independent of the inherited target callback: either can be set without the other.
  Callback<void(std::string, std::string, bool)> onEffectorChange;
};

}  // namespace quorvel::cinema::handlers
