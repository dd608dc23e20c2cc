#pragma once

#include "cutscene/core/tracks/track_node.h"
#include "cutscene/core/tracks/type_mngr.h"
#include "engine/base/log.h"
#include "engine/platform/folders.h"

namespace quorvel::cinema::plugins {

/// Hands keys of kind `T` to the controller on the track's object. Without a controller it plays, but applies nothing.
inline bool IsOnPhone() {
  const PlatformKind platform = Folders::Platform();
  return platform == PlatformKind::Android || platform == PlatformKind::Ios;
}

template <class T, class TContorller>
class TypedTrackNode : public TrackNode {
 public:
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override {
    if (!TrackNode::Init(cinemaUnit, data)) {
      // A record's text is the name of its class; phones keep quiet.
      if (!IsOnPhone()) Log::Warning("[{}]初始化失败！！！", DemangledName(typeid(*data)));
      return false;
    }
    mClassInfo = TypeMngr::Instance().FindClassInfo(reflect::TypeOf<TContorller>());
    mController = mDependNode->GetComponent<TContorller>();
    return true;
  }

  Handle<Component> compInst() const override { return mController; }

  /// After a key has been applied, this overwrites that key's own record.
  Ref<ParamData> GetNodeParam() override {
    if (mController) _GetNodeParam(*mTempData);
    return mTempData;
  }

  void SetNodeParam(const Ref<ParamData>& data) override {
    if (!mController) return;
    const Ref<T> key = data.Cast<T>();
    mTempData = key;
    _SetNodeParam(*key);
  }

  void SetNodeElapse(float elapseSecond) override { _SetNodeElapse(elapseSecond, *mTempData); }

 protected:
  virtual void _GetNodeParam(T& param) = 0;
  virtual void _SetNodeParam(T& param) = 0;
  /// Runs without a controller too.
  virtual void _SetNodeElapse(float /*elapseSecond*/, T& /*param*/) {}
  /// Hooks for a pause and its end that a node may override; the player calls neither.
  virtual void _OnPause(T& /*param*/) {}
  virtual void _OnContinue(T& /*param*/) {}

  /// The record that was applied last.
  Ref<T> mTempData = MakeRef<T>();
  Handle<TContorller> mController;
};

template <class T, class... Bases>
concept DerivedFromAny = (std::derived_from<T, Bases> || ...);

/// Also blends: numbers, vectors, rotations and colours by itself, with the rate clamped, the rest through
/// `_OnBetween`.
template <class T, class TMB>
class BetweenTrackNode : public TypedTrackNode<T, TMB>, public ICinemaBetween {
 public:
  Ref<ParamData> Between(const ParamData& first, const ParamData& second, float rate) override {
    const T& from = KeyAs<T>(first);
    const T& to = KeyAs<T>(second);
    if constexpr (std::derived_from<T, IntParamData>) {
      mBetweenTempData->mVal = _Lerp(from.mVal, to.mVal, rate);
    } else if constexpr (DerivedFromAny<T, FloatParamData, Vector2ParamData, Vector3ParamData, VectorParamData,
                                        QuaternionParamData, ColorParamData>) {
      mBetweenTempData->mVal = Lerp(from.mVal, to.mVal, rate);
    } else {
      _OnBetween(from, to, rate, *mBetweenTempData);
    }
    return mBetweenTempData;
  }

 protected:
  virtual void _OnBetween(const T& /*first*/, const T& /*second*/, float /*rate*/, T& /*result*/) {}

 private:
  static int _Lerp(int a, int b, float rate) {
    return static_cast<int>(a + ToInt<int64_t>(Clamp01(rate) * static_cast<float>(int64_t{b} - a)));
  }

  Ref<T> mBetweenTempData = MakeRef<T>();
};

}  // namespace quorvel::cinema::plugins
