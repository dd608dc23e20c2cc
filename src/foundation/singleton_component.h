#pragma once

#include <string>
#include <typeinfo>

#include "engine/scene/scene_object.h"

namespace quorvel {

/// The part of `SingletonComponent` that does not depend on its class.
class SingletonComponentBase : public Component {
 public:
  bool IsRelease() const { return _isRelease; }

 protected:
  /// Runs once, when the component becomes the instance.
  virtual void OnSingletonInit() {}
  virtual void OnSingletonRelease() {}
  void OnDestroy() override;

  static std::string InstanceNameOf(const std::type_info& type);
  static Handle<SceneObject> MakeHost(const std::type_info& type);
  static void OnInstanceMade(Component& instance);
  void ReleaseHost(bool hasInstance);

 private:
  bool _isRelease = false;
};

/// The base of a process-wide manager `T` that needs frame callbacks or routines. The first `T` that is created becomes
/// the instance; `Instance` makes one when there is none. An override of `OnCreate` or `OnDestroy` must call this one.
template <class T>
class SingletonComponent : public SingletonComponentBase {
 public:
  /// The reference is good until the end of the frame; keep a `Handle` for longer.
  static T& Instance() {
    if (!_instance) {
      MakeHost(typeid(T))->template AddComponent<T>();
      OnInstanceMade(*_instance);
    }
    return *_instance;
  }
  static bool HasInstance() { return static_cast<bool>(_instance); }
  /// The name of the scene object that `Instance` makes.
  static std::string InstanceName() { return InstanceNameOf(typeid(T)); }

  /// Ends this instance; its scene object goes at the end of the frame, and the next `Instance` makes a new one.
  void Release() {
    OnSingletonRelease();
    const bool hadInstance = HasInstance();
    if (GetSceneObject()) _instance = nullptr;
    ReleaseHost(hadInstance);
  }

 protected:
  void OnCreate() override {
    if (_instance) return;
    _instance = static_cast<T*>(this);
    OnSingletonInit();
  }
  void OnDestroy() override {
    SingletonComponentBase::OnDestroy();
    if (_instance == this) _instance = nullptr;
  }

 private:
  static inline Handle<T> _instance;
};

}  // namespace quorvel
