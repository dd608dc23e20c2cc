#pragma once

#include "actions/attacks/att_line_caster.h"
#include "actions/attacks/att_sub_caster.h"
#include "foundation/console.h"
#include "foundation/singleton.h"

namespace quorvel {

/// Owns every flying attack and line, and disposes each in the tick in which it disappears.
class ATTCasterManager final : public Singleton<ATTCasterManager> {
 public:
  ATTCasterManager() {
    _casters.reserve(128);
    _castersRemove.reserve(128);
  }

  /// None, and the failure logged, when the caster cannot be made.
  Ref<ATTSubCaster> CreateSubCaster(std::shared_ptr<const ATTKeyFrame> keyFrame, const Ref<Node>& attCaster,
                                    const Ref<Node>& attReceiver, bool otherAttReceiver) {
    return Make<ATTSubCaster>(std::move(keyFrame), attCaster, attReceiver, otherAttReceiver);
  }
  Ref<ATTLineCaster> CreateLineCaster(std::shared_ptr<const LFXKeyFrame> keyFrame, const Ref<Node>& attCaster,
                                      const Ref<Node>& attReceiver) {
    return Make<ATTLineCaster>(std::move(keyFrame), attCaster, attReceiver);
  }

  /// A caster that a hit callback makes is ticked in the same walk.
  void Tick(float deltaTime) {
    _castersRemove.clear();
    for (size_t i = 0; i < _casters.size(); ++i) {
      const Ref<IATTCaster> caster = _casters[i];
      Guarded([&] { caster->Tick(deltaTime); });
      // One that was disposed from outside goes too.
      if (!caster->IsDisapper() && caster->IsNotDisposed()) continue;
      caster->Dispose();
      _castersRemove.push_back(caster);
    }
    for (const Ref<IATTCaster>& caster : _castersRemove) std::erase(_casters, caster);
    _castersRemove.clear();
  }
  /// Disposes every caster at once; `Dispose` does the same.
  void DestroyAllCaster() {
    _castersRemove.clear();
    Guarded([&] {
      for (const Ref<IATTCaster>& caster : std::exchange(_casters, {})) caster->Dispose();
    });
  }
  void Dispose() { DestroyAllCaster(); }
  /// The editor's debug drawing of every caster still in flight.
  void OnDrawGizmos() const {
    for (const Ref<IATTCaster>& caster : _casters) {
      if (!caster->IsDisapper()) caster->OnDrawGizmos();
    }
  }
  /// Casters in flight.
  int Count() const { return static_cast<int>(_casters.size()); }

 private:
  template <class Caster, class... Args>
  Ref<Caster> Make(Args&&... args) {
    try {
      const Ref<Caster> caster = MakeRef<Caster>(std::forward<Args>(args)...);
      _casters.push_back(caster);
      return caster;
    } catch (const std::exception& failure) {
      Console::Error::WriteLine(failure.what());
      return nullptr;
    }
  }

  /// In the order of their making.
  std::vector<Ref<IATTCaster>> _casters;
  /// Those that the present tick lets go.
  std::vector<Ref<IATTCaster>> _castersRemove;
};

}  // namespace quorvel
