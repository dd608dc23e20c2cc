#pragma once

#include <typeindex>

#include "cutscene/core/player/notify.h"
#include "engine/base/lifetime/global.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace quorvel::cinema {

class CinemaUnit;
class TrackData;

/// A component that takes part in a cutscene. Binding and enabling it both ask to register its commands and events;
/// only the first does, so one that is bound while hidden and then shown holds each once.
class CinemaBehaviour : public Component {
 public:
  virtual void Init(const Ref<CinemaUnit>& cinemaUnit);
  const Ref<CinemaUnit>& cinemaUnit() const { return mCinemaUnit; }
  /// Scripts may run the enable, disable and destroy handlers themselves.
  void RunOnEnable() { OnEnable(); }
  void RunOnDisable() { OnDisable(); }
  void RunOnDestroy() { OnDestroy(); }

 protected:
  virtual void OnInternalInit() {}
  virtual void OnInternalFini() {}
  virtual void OnCmdReg() {}
  virtual void OnCmdUnReg() {}
  virtual void OnEvtReg() {}
  virtual void OnEvtUnreg() {}

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Register();
  void Unregister();

  // Owning, because the component is destroyed at the end of the frame in which the game lets go of the unit.
  Ref<CinemaUnit> mCinemaUnit;
  /// Whether the commands and events are registered now, so that a second request registers nothing.
  bool _registered = false;
};

/// The controllers of every cutscene, by unit and exact class.
class CinemaBehaviourManager {
 public:
  static CinemaBehaviourManager& Inst() { return Global<CinemaBehaviourManager>(); }

  void Add(const Weak<CinemaUnit>& unit, CinemaBehaviour& cmb);
  void Remove(const Weak<CinemaUnit>& unit, CinemaBehaviour& cmb);
  /// Without callbacks.
  void Remove(const Weak<CinemaUnit>& unit) { _cinemaBehaviourDict.Remove(unit); }
  void Release() { *this = {}; }

  /// The first one; a second is reported.
  template <class T>
  bool TryGet(const Weak<CinemaUnit>& unit, Handle<T>& result) const {
    std::vector<Handle<T>> all;
    result = TryGet(unit, all) ? all.front() : nullptr;
    if (all.size() > 1)
      Log::Error("[CinemaBehaviourManager]TryGetAndRemove: find multi result, type={}",
                 reflect::TypeOf<T>().FullName());
    return !all.empty();
  }

  template <class T>
  bool TryGet(const Weak<CinemaUnit>& unit, std::vector<Handle<T>>& result) const {
    result.clear();
    if (const Controllers* controllers = _cinemaBehaviourDict.Find(unit)) Collect(*controllers, result);
    return !result.empty();
  }

  /// Those of every unit.
  template <class T>
  bool TryGet(std::vector<Handle<T>>& result) const {
    result.clear();
    for (const auto& [unit, controllers] : _cinemaBehaviourDict) Collect(controllers, result);
    return !result.empty();
  }

  Event<CinemaBehaviour&> OnAddBehaviour;
  Event<CinemaBehaviour&> OnRemoveBehaviour;

 private:
  using Controllers = std::vector<Handle<CinemaBehaviour>>;

  template <class T>
  static void Collect(const Controllers& controllers, std::vector<Handle<T>>& result) {
    for (const Handle<CinemaBehaviour>& controller : controllers) {
      if (controller && typeid(*controller.Get()) == typeid(T)) result.push_back(controller.As<T>());
    }
  }

  OrderedMap<Weak<CinemaUnit>, Controllers> _cinemaBehaviourDict;
};

/// Lets a cutscene's own tracks jump and raise events. The keys of its "TagName" track are the places that the
/// command "GotoTag" jumps to.
class CinemaController : public CinemaBehaviour {
 public:
  /// Setting these two acts; they hold no value.
  int GotoFrame() const { return 0; }
  void SetGotoFrame(int frameIdx) { ChangeFrameIdx(frameIdx); }
  /// Moves the cutscene to the frame, only while it plays.
  void ChangeFrameIdx(int frameIdx);
  std::string EvtName() const { return {}; }
  void SetEvtName(const std::string& name);

  std::string mTagName;
  Event<const std::string&> OnGotoTag;

 private:
  void OnCmdReg() override;
  void OnCmdUnReg() override;
  void CmdGotoTag(const CommandArguments& args);

  Ref<TrackData> _tagTrack;
};

void DescribeCinemaBehaviours(reflect::Registry& types);

}  // namespace quorvel::cinema
