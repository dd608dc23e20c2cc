#pragma once

#include "cutscene/core/player/cinema_behaviour.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

/// The base of the plug-ins' controllers: the component on an actor that tracks hand their keys to.
class MBCinemaBehaviour : public CinemaBehaviour {
 public:
  /// Of the unit that bound a controller last.
  static bool IsEditor() { return _isEditor; }
  /// "actor/object".
  const std::string& FullName() const { return _fullName; }
  Handle<Transform> GetActorTransform() const;

 protected:
  virtual void _OnDispatcherReg() {}
  virtual void _OnDispatcherUnReg() {}
  virtual void _OnAwake() {}
  /// `_OnInit` and `_OnDestroy` run only for a controller that a unit has bound.
  virtual void _OnInit() {}
  virtual void _OnUpdate() {}
  virtual void _OnDestroy() {}

  void OnInternalInit() override;
  void OnInternalFini() override;

  std::string _actorName;

 private:
  void OnCreate() override { _OnAwake(); }
  void OnFrame() override { _OnUpdate(); }

  static inline bool _isEditor = false;
  std::string _fullName;
};

/// A controller that follows its cutscene's events, enabled or not.
class MBCinemaEventBehaviour : public MBCinemaBehaviour {
 protected:
  /// Each frame in which the unit plays; in an editor, each frame.
  virtual void _OnPlayingUpdate() {}
  virtual void _OnLoadFinish() {}
  virtual void _OnPlayStart() {}
  virtual void _OnPlayEnd() {}
  /// These two only in an editor.
  virtual void _OnCinemaPause() {}
  virtual void _OnCinemaContinue() {}

  void _OnDispatcherReg() override { Listen(true); }
  void _OnDispatcherUnReg() override { Listen(false); }
  void _OnUpdate() override;

 private:
  void Listen(bool listens);
};

void DescribeControllerBases(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
